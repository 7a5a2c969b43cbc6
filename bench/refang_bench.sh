#!/usr/bin/env bash
# --refang against the plain run on the generated log, prose and dense
# corpora, in one run, alternating, and the plain run of an earlier build
# (BEFORE) in the same rounds, so that the cost of the option when it is off
# shows too. A fourth corpus, the dense one with every dot written [.],
# gives the option the most to rewrite (compared with the plain run on the
# dense corpus, which finds the same addresses):
#
#   plain    quillon-cli file CORPUS
#   before   BEFORE file CORPUS                          (when BEFORE is given)
#   refang   quillon-cli file CORPUS --refang
#   strict   quillon-cli file CORPUS --refang --strict
#
#   BEFORE=PATH bench/refang_bench.sh [ROUNDS]      (default 5)
#
# Prints the median wall and CPU time (user + system: less disturbed by
# other work on a shared machine) of each and the ratios of both, and checks
# that the outputs agree (refang on a corpus without separators, and on the defanged
# dense corpus, lists what the plain run lists).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
rounds=${1:-5}
before=${BEFORE:-}

cli=build/quillon-cli
gen=build/bench/quillon-gen-corpus
corpora=bench/corpora
out=bench/out/refang
mkdir -p "$corpora" "$out"
cmake --build build -j2 --target quillon-cli quillon-gen-corpus >/dev/null

make_corpora log prose dense
defanged="$corpora/dense-defanged.txt"
[ -s "$defanged" ] && [ "$defanged" -nt "$corpora/dense.txt" ] || sed 's/\./[.]/g' "$corpora/dense.txt" >"$defanged"

command -v /usr/bin/time >/dev/null || { echo "refang_bench: needs GNU time (/usr/bin/time)" >&2; exit 2; }

kinds=(log prose dense dense-defanged)
ways=(plain refang strict)
[ -z "$before" ] || ways=(plain before refang strict)
for kind in "${kinds[@]}"; do
  for way in "${ways[@]}"; do rm -f "$out/$kind.$way.times"; done
  cat "$corpora/$kind.txt" >/dev/null # into the page cache
done
for ((i = 0; i < rounds; i++)); do
  for kind in "${kinds[@]}"; do
    f="$corpora/$kind.txt"
    run "$kind.plain" "$cli" file "$f"
    [ -z "$before" ] || run "$kind.before" "$before" file "$f"
    run "$kind.refang" "$cli" file "$f" --refang
    run "$kind.strict" "$cli" file "$f" --refang --strict
  done
done

printf '%-15s %-7s %7s %7s %9s\n' corpus run wall_s cpu_s lines
status=0
for kind in "${kinds[@]}"; do
  declare -A wall=() cpu=()
  for way in "${ways[@]}"; do
    wall[$way]=$(median_s 1 "$out/$kind.$way.times")
    cpu[$way]=$(median_s 3 "$out/$kind.$way.times")
    printf '%-15s %-7s %7s %7s %9d\n' "$kind" "$way" "${wall[$way]}" "${cpu[$way]}" "$(wc -l <"$out/$kind.$way.txt")"
  done
  base=$kind
  [ "$kind" != dense-defanged ] || base=dense # the plain run finds nothing there: compare with the dense corpus's
  baseWall=$(median_s 1 "$out/$base.plain.times")
  baseCpu=$(median_s 3 "$out/$base.plain.times")
  reference="$out/$base.plain.txt"
  echo "$kind: refang / plain = $(quotient "${wall[refang]}" "$baseWall" 3)x wall, $(quotient "${cpu[refang]}" "$baseCpu" 3)x cpu;" \
    "refang --strict / plain = $(quotient "${wall[strict]}" "$baseWall" 3)x wall, $(quotient "${cpu[strict]}" "$baseCpu" 3)x cpu"
  [ -z "$before" ] ||
    echo "$kind: plain / before = $(quotient "${wall[plain]}" "${wall[before]}" 3)x wall, $(quotient "${cpu[plain]}" "${cpu[before]}" 3)x cpu"
  cmp -s "$out/$kind.refang.txt" "$reference" || { echo "$kind: refang lists other addresses" >&2; status=1; }
  [ -z "$before" ] || cmp -s "$out/$kind.plain.txt" "$out/$kind.before.txt" ||
    { echo "$kind: before and after differ" >&2; status=1; }
done
exit $status
