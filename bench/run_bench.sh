#!/usr/bin/env bash
# Times `quillon-cli file` against `grep -oP | awk` and `rg -o | awk` (each
# piped into an order-keeping dedup) and against quillon-throwaway-scanner (a
# bare streaming scanner for this one pattern, which shows what the machine
# allows) on three generated corpora, in one run, alternating them, and checks
# that all of them print the same addresses.
#
#   bench/run_bench.sh [ROUNDS]      (default 5)
#
# Prints the median wall time and peak resident memory of each, and the ratio
# of the fastest peer's median to quillon-cli's, and of quillon-cli's median
# to the scanner's. With BEFORE=PATH (another build of quillon-cli, e.g. of an
# earlier commit) that one takes its turn in every round too, so before and
# after are measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
before=${BEFORE:-}
tools=(quillon grep rg scanner)
[ -z "$before" ] || tools=(quillon before grep rg scanner)

QUILLON_BENCH_DEPS=1 scripts/install-deps.sh
scripts/build.sh >/dev/null

cli=build/quillon-cli
gen=build/bench/quillon-gen-corpus
scanner=build/bench/quillon-throwaway-scanner
corpora=bench/corpora
out=bench/out
mkdir -p "$corpora" "$out"

declare -A sizes=([log]=200 [prose]=200 [dense]=50)
for kind in log prose dense; do
  f="$corpora/$kind.txt"
  [ -s "$f" ] || "$gen" "$kind" "${sizes[$kind]}" "$f"
done

pattern='(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)'

# run NAME OUTFILE CMD...: appends "seconds peak_kb" of one run to $out/NAME.times
run() {
  local name=$1 result=$2
  shift 2
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$out/$name.mem" "$@" >"$result"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(cat "$out/$name.mem")" >>"$out/$name.times"
}

median() { sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f", m}'; }

printf '%-6s %-8s %10s %10s %10s\n' corpus tool median_s peak_MB lines
for kind in log prose dense; do
  f="$corpora/$kind.txt"
  cat "$f" >/dev/null # into the page cache, so no tool pays the disk
  for tool in "${tools[@]}"; do rm -f "$out/$kind.$tool.times"; done
  for ((i = 0; i < rounds; i++)); do
    run "$kind.quillon" "$out/$kind.quillon.txt" "$cli" file "$f"
    [ -z "$before" ] || run "$kind.before" "$out/$kind.before.txt" "$before" file "$f"
    run "$kind.grep" "$out/$kind.grep.txt" sh -c "grep -oP '$pattern' '$f' | awk '!seen[\$0]++'"
    run "$kind.rg" "$out/$kind.rg.txt" sh -c "rg -o '$pattern' '$f' | awk '!seen[\$0]++'"
    run "$kind.scanner" "$out/$kind.scanner.txt" "$scanner" "$f"
  done
  declare -A med=()
  for tool in "${tools[@]}"; do
    t="$out/$kind.$tool.times"
    med[$tool]=$(awk '{print $1/1e6}' "$t" | median)
    mem=$(awk '{print $2/1024}' "$t" | sort -n | tail -1)
    printf '%-6s %-8s %10s %10.1f %10d\n' "$kind" "$tool" "${med[$tool]}" "$mem" "$(wc -l <"$out/$kind.$tool.txt")"
  done
  same=yes
  cmp -s "$out/$kind.quillon.txt" "$out/$kind.grep.txt" || same=NO
  cmp -s "$out/$kind.quillon.txt" "$out/$kind.rg.txt" || same=NO
  cmp -s "$out/$kind.quillon.txt" "$out/$kind.scanner.txt" || same=NO
  fastest=$(printf '%s\n%s\n' "${med[grep]}" "${med[rg]}" | sort -n | head -1)
  ratio=$(awk -v p="$fastest" -v q="${med[quillon]}" 'BEGIN {printf "%.2f", p / q}')
  [ -z "$before" ] || cmp -s "$out/$kind.quillon.txt" "$out/$kind.before.txt" || same=NO
  echo "$kind: fastest peer / quillon = ${ratio}x; identical output: $same"
  echo "$kind: quillon / scanner = $(awk -v q="${med[quillon]}" -v s="${med[scanner]}" 'BEGIN {printf "%.2f", q / s}')x"
  [ -z "$before" ] || echo "$kind: fastest peer / before = $(awk -v p="$fastest" -v q="${med[before]}" 'BEGIN {printf "%.2f", p / q}')x"
  [ "$same" = yes ] || exit 1
done
