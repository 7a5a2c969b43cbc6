#!/usr/bin/env bash
# The log options against the plain run and against a decompress-and-grep
# pipeline, on the generated 200 MB access log, in one run, alternating:
#
#   plain    quillon-cli file log.txt
#   count    quillon-cli file log.txt --count
#   z        quillon-cli file -z log.txt.gz
#   peer     gzip -dc log.txt.gz | rg -o PATTERN | awk '!seen[$0]++'
#            (grep -oP when rg is missing)
#   mask     quillon-cli file log.txt --exclude-file masks   (N.* for N from 0 to 127)
#   block    quillon-cli file log.txt --exclude-file blocks  (N.0.0.0/8, the same N)
#   mask1    quillon-cli file log.txt --exclude '10.*'
#   block1   quillon-cli file log.txt --exclude 10.0.0.0/8
#
#   bench/log_bench.sh [ROUNDS]      (default 5)
#
# Prints the median wall time and peak resident memory of each, the ratios the
# issue asks about, and checks that the outputs agree.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
rounds=${1:-5}

cli=build/quillon-cli
gen=build/bench/quillon-gen-corpus
corpora=bench/corpora
out=bench/out/logs
mkdir -p "$corpora" "$out"
need_built log_bench "$cli" "$gen"

log="$corpora/log.txt"
make_corpora log
[ -s "$log.gz" ] && [ "$log.gz" -nt "$log" ] || gzip -c "$log" >"$log.gz"
for ((n = 0; n < 128; n++)); do echo "$n.*"; done >"$out/masks.txt"
for ((n = 0; n < 128; n++)); do echo "$n.0.0.0/8"; done >"$out/blocks.txt"

pattern='(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)'
if command -v rg >/dev/null; then
  peer="gzip -dc '$log.gz' | rg -o '$pattern' | awk '!seen[\$0]++'"
else
  peer="gzip -dc '$log.gz' | grep -oP '$pattern' | awk '!seen[\$0]++'"
fi

names=(plain count z peer mask block mask1 block1)
for name in "${names[@]}"; do rm -f "$out/$name.times"; done
cat "$log" "$log.gz" >/dev/null # into the page cache
for ((i = 0; i < rounds; i++)); do
  run plain "$cli" file "$log"
  run count "$cli" file "$log" --count
  run z "$cli" file -z "$log.gz"
  run peer sh -c "$peer"
  run mask "$cli" file "$log" --exclude-file "$out/masks.txt"
  run block "$cli" file "$log" --exclude-file "$out/blocks.txt"
  run mask1 "$cli" file "$log" --exclude '10.*'
  run block1 "$cli" file "$log" --exclude 10.0.0.0/8
done

declare -A med=()
print_runs "" "${names[@]}"
echo "count / plain = $(ratio count plain)x (goal: at most 1.3)"
echo "peer / z = $(ratio peer z)x (goal: at least 2)"
echo "block / mask (128 words) = $(ratio block mask)x, block1 / mask1 = $(ratio block1 mask1)x (goal: at most 1)"

same=yes
cmp -s "$out/plain.txt" "$out/z.txt" || same=NO
cmp -s "$out/plain.txt" "$out/peer.txt" || same=NO
cut -f1 "$out/count.txt" | cmp -s - "$out/plain.txt" || same=NO
[ "$(awk -F'\t' '{n += $2} END {print n}' "$out/count.txt")" = "$(grep -oP "$pattern" "$log" | wc -l)" ] || same=NO
echo "outputs agree (z, peer and count's addresses with plain; count's sum with grep -o): $same"
[ "$same" = yes ]
