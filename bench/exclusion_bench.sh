#!/usr/bin/env bash
# Times `quillon-cli file` on the generated 200 MB access log (the corpus of
# run_bench.sh) without exclusion words and with the 50 words of
# exclusion_words.txt (masks and regular
# expressions, each matching only a few addresses, so every word is really
# tried). Prints the median of each and their ratio; the goal is a ratio of at
# most 2. Exit status 1 when the goal is missed.
#
# Usage: bench/exclusion_bench.sh [RUNS=5]
# Environment: BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

runs=${1:-5}
build=${BUILD_DIR:-build}
corpus=bench/corpora/log.txt
gen=$build/bench/quillon-gen-corpus

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target quillon-cli quillon-gen-corpus > /dev/null
mkdir -p bench/corpora bench/out
make_corpora log

words=()
while IFS= read -r word; do
    [[ -n $word ]] && words+=(--exclude "$word")
done < bench/exclusion_words.txt

# "wall cpu" seconds of one run (cpu = user + system); output kept for the counts.
time_run() {
    local out=$1
    shift
    local TIMEFORMAT='%R %U %S'
    { time "$build/quillon-cli" file "$corpus" "$@" > "$out"; } 2>&1 | awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }'
}

cat "$corpus" > /dev/null # into the page cache before the first timed run
plain=()
filtered=()
for ((i = 1; i <= runs; ++i)); do
    plain+=("$(time_run bench/out/plain.txt)")
    filtered+=("$(time_run bench/out/filtered.txt "${words[@]}")")
done

column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }'; }
plain_wall=$(column 1 "${plain[@]}" | median)
plain_cpu=$(column 2 "${plain[@]}" | median)
filtered_wall=$(column 1 "${filtered[@]}" | median)
filtered_cpu=$(column 2 "${filtered[@]}" | median)
ratio=$(quotient "$filtered_wall" "$plain_wall")
cpu_ratio=$(quotient "$filtered_cpu" "$plain_cpu")

echo "corpus: $corpus ($(stat -c %s "$corpus") bytes), $runs runs each, alternating"
echo "no words: wall $(column 1 "${plain[@]}" | xargs) s; median wall ${plain_wall} s, cpu ${plain_cpu} s;" \
    "$(wc -l < bench/out/plain.txt) addresses listed"
echo "$((${#words[@]} / 2)) words: wall $(column 1 "${filtered[@]}" | xargs) s; median wall ${filtered_wall} s," \
    "cpu ${filtered_cpu} s; $(wc -l < bench/out/filtered.txt) addresses listed"
echo "ratio of medians: wall $ratio, cpu $cpu_ratio (goal: at most 2)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }'
