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
. bench/lib.sh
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

make_corpora log prose dense

pattern='(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)'

printf '%-6s %-8s %10s %10s %10s\n' corpus tool median_s peak_MB lines
for kind in log prose dense; do
  f="$corpora/$kind.txt"
  cat "$f" >/dev/null # into the page cache, so no tool pays the disk
  for tool in "${tools[@]}"; do rm -f "$out/$kind.$tool.times"; done
  for ((i = 0; i < rounds; i++)); do
    run "$kind.quillon" "$cli" file "$f"
    [ -z "$before" ] || run "$kind.before" "$before" file "$f"
    run "$kind.grep" sh -c "grep -oP '$pattern' '$f' | awk '!seen[\$0]++'"
    run "$kind.rg" sh -c "rg -o '$pattern' '$f' | awk '!seen[\$0]++'"
    run "$kind.scanner" "$scanner" "$f"
  done
  declare -A med=()
  for tool in "${tools[@]}"; do
    t="$out/$kind.$tool.times"
    med[$tool]=$(median_s 1 "$t")
    printf '%-6s %-8s %10s %10.1f %10d\n' "$kind" "$tool" "${med[$tool]}" "$(peak_mb "$t")" "$(wc -l <"$out/$kind.$tool.txt")"
  done
  same=yes
  cmp -s "$out/$kind.quillon.txt" "$out/$kind.grep.txt" || same=NO
  cmp -s "$out/$kind.quillon.txt" "$out/$kind.rg.txt" || same=NO
  cmp -s "$out/$kind.quillon.txt" "$out/$kind.scanner.txt" || same=NO
  fastest=$(printf '%s\n%s\n' "${med[grep]}" "${med[rg]}" | sort -n | head -1)
  [ -z "$before" ] || cmp -s "$out/$kind.quillon.txt" "$out/$kind.before.txt" || same=NO
  echo "$kind: fastest peer / quillon = $(quotient "$fastest" "${med[quillon]}")x; identical output: $same"
  echo "$kind: quillon / scanner = $(ratio quillon scanner)x"
  [ -z "$before" ] || echo "$kind: fastest peer / before = $(quotient "$fastest" "${med[before]}")x"
  [ "$same" = yes ] || exit 1
done
