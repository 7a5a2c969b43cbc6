#!/usr/bin/env bash
# quillon-cli merge of many --count lists against sort | uniq on the same
# lines, in one run:
#
#   merge    quillon-cli merge shard*.txt          (counts added, first-found order)
#   sortuniq cat shard*.txt | LC_ALL=C sort | uniq (the lines only made unique)
#   merge10  quillon-cli merge of the first tenth of the shards: its memory
#            against merge's shows that memory follows the distinct addresses
#            (the same for both), not the input
#
#   bench/merge_bench.sh [SHARDS] [LINES]     (default 100 shards of 1,000,000 lines)
#
# Each shard is a --count list of LINES distinct addresses drawn from four
# million, so the shards overlap. Prints wall time and peak resident memory,
# the ratio sort | uniq / merge (goal: at least 1), and checks the merged
# counts against an awk sum.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
shards=${1:-100}
lines=${2:-1000000}

cli=build/quillon-cli
out=bench/out/merge
mkdir -p "$out"
need_built merge_bench "$cli"

universe=4000000
stamp="$out/shards-$shards-$lines"
if [ ! -e "$stamp" ]; then
  rm -f "$out"/shard*.txt "$out"/shards-*
  for ((k = 0; k < shards; k++)); do
    # i * 2654437 runs through every value below 4,000,000 once (the two share no factor).
    awk -v k="$k" -v U="$universe" -v n="$lines" 'BEGIN {
      for (i = 0; i < n; i++) {
        v = (k * 7919 + i * 2654437) % U
        printf "10.%d.%d.%d\t%d\n", int(v / 65536) % 256, int(v / 256) % 256, v % 256, 1 + (i * 7 + k) % 13
      }
    }' >"$(printf '%s/shard%04d.txt' "$out" "$k")"
  done
  touch "$stamp"
fi
files=("$out"/shard*.txt)
tenth=("${files[@]:0:$(((shards + 9) / 10))}")
cat "${files[@]}" >/dev/null # into the page cache

names=(merge sortuniq merge10)
for name in "${names[@]}"; do rm -f "$out/$name.times"; done
run merge "$cli" merge "${files[@]}"
run sortuniq sh -c 'cat "$@" | LC_ALL=C sort | uniq' sh "${files[@]}"
run merge10 "$cli" merge "${tenth[@]}"
# Seconds and peak MB of the one run of each.
declare -A secs=() mem=()
for name in "${names[@]}"; do
  read -r us kb _ <"$out/$name.times"
  secs[$name]=$(quotient "$us" 1e6)
  mem[$name]=$(quotient "$kb" 1024 1)
done

input_mb=$(du -cm "${files[@]}" | tail -1 | cut -f1)
printf '%-9s %10s %10s %12s\n' run seconds peak_MB lines_out
for name in "${names[@]}"; do
  printf '%-9s %10s %10s %12d\n' "$name" "${secs[$name]}" "${mem[$name]}" "$(wc -l <"$out/$name.txt")"
done
echo "input: $shards lists of $lines lines, $input_mb MB"
echo "sort|uniq / merge = $(quotient "${secs[sortuniq]}" "${secs[merge]}")x (goal: at least 1)"
echo "merge memory / merge of a tenth = $(quotient "${mem[merge]}" "${mem[merge10]}")x (the same distinct addresses: about 1)"

# The sums, by another road.
status=0
awk -F'\t' '{s[$1] += $2} END {for (a in s) print a "\t" s[a]}' "${files[@]}" | LC_ALL=C sort >"$out/sums.txt"
LC_ALL=C sort "$out/merge.txt" | cmp -s - "$out/sums.txt" || { echo "merge: the counts differ from awk's sums" >&2; status=1; }
exit $status
