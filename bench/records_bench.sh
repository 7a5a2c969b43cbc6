#!/usr/bin/env bash
# --json and --csv against the plain run and --count, on the generated 200 MB
# access log and the 50 MB dense corpus (a million distinct addresses), in
# one run, alternating:
#
#   plain   quillon-cli file CORPUS
#   count   quillon-cli file CORPUS --count
#   json    quillon-cli file CORPUS --json
#   csv     quillon-cli file CORPUS --csv
#   base    BASE_CLI file CORPUS        (when BASE_CLI is given: an earlier build's plain run)
#
#   bench/records_bench.sh [ROUNDS] [BASE_CLI]      (default 3)
#
# Prints the median wall time and peak resident memory of each, the ratios the
# issue asks about (json and csv at most 1.5x the plain run; the plain run
# as fast as the earlier build's), and checks that the lists agree.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
rounds=${1:-3}
base=${2:-}

cli=build/quillon-cli
gen=build/bench/quillon-gen-corpus
corpora=bench/corpora
out=bench/out/records
mkdir -p "$corpora" "$out"
need_built records_bench "$cli" "$gen"
make_corpora log dense

status=0
for kind in log dense; do
  f="$corpora/$kind.txt"
  names=(plain count json csv)
  [ -z "$base" ] || names+=(base)
  for name in "${names[@]}"; do rm -f "$out/$kind-$name.times"; done
  cat "$f" >/dev/null # into the page cache
  for ((i = 0; i < rounds; i++)); do
    run "$kind-plain" "$cli" file "$f"
    run "$kind-count" "$cli" file "$f" --count
    run "$kind-json" "$cli" file "$f" --json
    run "$kind-csv" "$cli" file "$f" --csv
    [ -z "$base" ] || run "$kind-base" "$base" file "$f"
  done
  declare -A med=()
  echo "== $kind ($(du -m "$f" | cut -f1) MB)"
  print_runs "$kind-" "${names[@]}"
  echo "json / plain = $(ratio json plain)x, csv / plain = $(ratio csv plain)x (goal: at most 1.5), count / plain = $(ratio count plain)x"
  [ -z "$base" ] || echo "plain / base = $(ratio plain base)x (goal: about 1, places cost nothing unless asked for)"
  # The same addresses in the same order, with the same counts.
  cut -f1 "$out/$kind-count.txt" | cmp -s - "$out/$kind-plain.txt" || { echo "$kind: --count lists other addresses than the plain run" >&2; status=1; }
  sed 's/^{"address":"\([^"]*\)","count":\([0-9]*\),.*/\1\t\2/' "$out/$kind-json.txt" | cmp -s - "$out/$kind-count.txt" ||
    { echo "$kind: --json differs from --count" >&2; status=1; }
  tail -n +2 "$out/$kind-csv.txt" | cut -d, -f1,2 | tr , '\t' | cmp -s - "$out/$kind-count.txt" ||
    { echo "$kind: --csv differs from --count" >&2; status=1; }
  unset med
done
exit $status
