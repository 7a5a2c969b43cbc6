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
rounds=${1:-5}
before=${BEFORE:-}

cli=build/quillon-cli
gen=build/bench/quillon-gen-corpus
corpora=bench/corpora
out=bench/out/refang
mkdir -p "$corpora" "$out"
cmake --build build -j2 --target quillon-cli quillon-gen-corpus >/dev/null

declare -A sizes=([log]=200 [prose]=200 [dense]=50)
for kind in log prose dense; do
  f="$corpora/$kind.txt"
  [ -s "$f" ] || "$gen" "$kind" "${sizes[$kind]}" "$f"
done
defanged="$corpora/dense-defanged.txt"
[ -s "$defanged" ] && [ "$defanged" -nt "$corpora/dense.txt" ] || sed 's/\./[.]/g' "$corpora/dense.txt" >"$defanged"

command -v /usr/bin/time >/dev/null || { echo "refang_bench: needs GNU time (/usr/bin/time)" >&2; exit 2; }

# run NAME CMD...: appends the wall and CPU microseconds of one run to $out/NAME.times
run() {
  local name=$1
  shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S' -o "$out/$name.cpu" "$@" >"$out/$name.txt"
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(awk '{printf "%d", ($1 + $2) * 1e6}' "$out/$name.cpu")" >>"$out/$name.times"
}
# median COLUMN < times: in seconds
median() { awk -v c="$1" '{print $c}' | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f", m / 1e6}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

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
    wall[$way]=$(median 1 <"$out/$kind.$way.times")
    cpu[$way]=$(median 2 <"$out/$kind.$way.times")
    printf '%-15s %-7s %7s %7s %9d\n' "$kind" "$way" "${wall[$way]}" "${cpu[$way]}" "$(wc -l <"$out/$kind.$way.txt")"
  done
  base=$kind
  [ "$kind" != dense-defanged ] || base=dense # the plain run finds nothing there: compare with the dense corpus's
  baseWall=$(median 1 <"$out/$base.plain.times")
  baseCpu=$(median 2 <"$out/$base.plain.times")
  reference="$out/$base.plain.txt"
  echo "$kind: refang / plain = $(ratio "${wall[refang]}" "$baseWall")x wall, $(ratio "${cpu[refang]}" "$baseCpu")x cpu;" \
    "refang --strict / plain = $(ratio "${wall[strict]}" "$baseWall")x wall, $(ratio "${cpu[strict]}" "$baseCpu")x cpu"
  [ -z "$before" ] ||
    echo "$kind: plain / before = $(ratio "${wall[plain]}" "${wall[before]}")x wall, $(ratio "${cpu[plain]}" "${cpu[before]}")x cpu"
  cmp -s "$out/$kind.refang.txt" "$reference" || { echo "$kind: refang lists other addresses" >&2; status=1; }
  [ -z "$before" ] || cmp -s "$out/$kind.plain.txt" "$out/$kind.before.txt" ||
    { echo "$kind: before and after differ" >&2; status=1; }
done
exit $status
