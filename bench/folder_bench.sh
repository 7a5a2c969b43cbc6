#!/usr/bin/env bash
# Times `quillon-cli folder` against the usual shell pipelines that list the
# distinct addresses of a folder tree, on a generated tree of 20,000 text files
# (about 500 MB), in one run:
#   grep -rhoP PATTERN DIR | awk '!seen[$0]++'
#   rg -oI --no-ignore --hidden PATTERN DIR | awk '!seen[$0]++'
# The commands take turns in every round; the script reports medians, ratios
# and peak memory (/usr/bin/time), checks that all three find the same SET of
# addresses (their orders differ: each walks the tree in its own order), times
# runs the real
# window's Scan Folders run against quillon-cli (quillon-window-scan-bench --folder:
# at most twice its time, the same lines in the same order), and checks that
# the walk's memory does not grow with the number of files.
#
# Environment: ROUNDS (default 5), FILES and TOTAL_MB (the timed tree; default
# 20000 and 500), BEFORE (another build of quillon-cli, timed in the same
# rounds and checked to list the same lines in the same order), TIMES_ONLY=1
# (stop after the timed rounds: no memory trees, no window), QUILLON_BENCH_DIR (default /tmp/quillon-folder-bench,
# where the trees are written; never inside the repository), BUILD (default build).
# Needs ripgrep, GNU grep, awk and GNU time (QUILLON_BENCH_DEPS=1 scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

ROUNDS=${ROUNDS:-5}
WORK=${QUILLON_BENCH_DIR:-/tmp/quillon-folder-bench}
BUILD=${BUILD:-build}
export LC_ALL=C
OCTET='(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)'
PATTERN="$OCTET\\.$OCTET\\.$OCTET\\.$OCTET"

for tool in rg grep awk /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "folder_bench: $tool is missing (QUILLON_BENCH_DEPS=1 scripts/install-deps.sh)" >&2; exit 2; }
done

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target quillon-cli quillon-make-folder-tree quillon-window-scan-bench >/dev/null
CLI=$BUILD/quillon-cli
mkdir -p "$WORK"
out=$WORK # where run (bench/lib.sh) writes NAME.txt and NAME.times

# make_tree NAME ARGS...: (re)writes the tree when the generator or its arguments changed.
make_tree() {
  local name=$1; shift
  local tree=$WORK/$name
  local stamp
  stamp="$(sha1sum bench/make_folder_tree.cpp | cut -c1-40) $*"
  if [ ! -f "$tree.stamp" ] || [ "$(cat "$tree.stamp")" != "$stamp" ]; then
    rm -rf "$tree" "$tree.stamp"
    "$BUILD/quillon-make-folder-tree" "$tree" "$@" >&2
    echo "$stamp" > "$tree.stamp"
  fi
  echo "$tree"
}

FILES=${FILES:-20000}
TOTAL_MB=${TOTAL_MB:-500}
TREE=$(make_tree "tree-$FILES-$TOTAL_MB" --files "$FILES" --total-mb "$TOTAL_MB")
BEFORE=${BEFORE:-}

run_quillon() { "$CLI" folder "$TREE"; }
run_grep()    { grep -rhoP "$PATTERN" "$TREE" | awk '!seen[$0]++'; }
run_rg()      { rg -oI --no-ignore --hidden "$PATTERN" "$TREE" | awk '!seen[$0]++'; }
run_before()  { "$BEFORE" folder "$TREE"; }
export -f run_quillon run_grep run_rg run_before
export CLI TREE PATTERN BEFORE

# measure NAME: one timed run of run_NAME (bench/lib.sh's run).
measure() { run "$1" bash -c "run_$1"; }

NAMES=(quillon grep rg)
[ -z "$BEFORE" ] || NAMES=(quillon before grep rg)
echo "Tree: $(find "$TREE" -type f | wc -l) files, $(du -sm --apparent-size "$TREE" | cut -f1) MB; $ROUNDS rounds" >&2

# Warm the page cache and check what each finds.
for name in "${NAMES[@]}"; do rm -f "$WORK/$name.times"; measure "$name"; done
for name in "${NAMES[@]}"; do sort "$WORK/$name.txt" > "$WORK/$name.sorted"; done
same=yes
for name in grep rg; do
  if ! cmp -s "$WORK/quillon.sorted" "$WORK/$name.sorted"; then
    echo "MISMATCH: quillon-cli and $name found different sets of addresses" >&2
    same=no
  fi
done
if [ -n "$BEFORE" ] && ! cmp -s "$WORK/quillon.txt" "$WORK/before.txt"; then
  echo "MISMATCH: quillon-cli and BEFORE listed different lines or orders" >&2
  same=no
fi
if [ "$(sort -u "$WORK/quillon.txt" | wc -l)" != "$(wc -l < "$WORK/quillon.txt")" ]; then
  echo "MISMATCH: quillon-cli listed an address twice" >&2
  same=no
fi
echo "Distinct addresses: $(wc -l < "$WORK/quillon.txt") (quillon), $(wc -l < "$WORK/grep.txt") (grep), $(wc -l < "$WORK/rg.txt") (rg); same set: $same"

# Timed rounds; the order of the commands turns in every round.
for name in "${NAMES[@]}"; do rm -f "$WORK/$name.times"; done
for ((round = 0; round < ROUNDS; round++)); do
  for ((k = 0; k < ${#NAMES[@]}; k++)); do
    measure "${NAMES[$(( (round + k) % ${#NAMES[@]} ))]}"
  done
done

declare -A MS KB
for name in "${NAMES[@]}"; do
  MS[$name]=$(median_s 1 "$WORK/$name.times" | awk '{ printf "%.0f", $1 * 1000 }')
  KB[$name]=$(cut -d' ' -f2 "$WORK/$name.times" | sort -n | tail -n1)
done
printf '%-34s %10s %14s %10s\n' command "median ms" "peak RSS MB" "vs quillon"
printf '%-34s %10s %14s %10s\n' "quillon-cli folder" "${MS[quillon]}" "$(( KB[quillon] / 1024 ))" "1.00"
[ -z "$BEFORE" ] || printf '%-34s %10s %14s %10s\n' "BEFORE folder" "${MS[before]}" "$(( KB[before] / 1024 ))" "$(quotient "${MS[before]}" "${MS[quillon]}")"
printf '%-34s %10s %14s %10s\n' "grep -rhoP | awk" "${MS[grep]}" "$(( KB[grep] / 1024 ))" "$(quotient "${MS[grep]}" "${MS[quillon]}")"
printf '%-34s %10s %14s %10s\n' "rg -oI | awk" "${MS[rg]}" "$(( KB[rg] / 1024 ))" "$(quotient "${MS[rg]}" "${MS[quillon]}")"
echo "(peak RSS of a pipeline is that of its largest process)"
if [ "${TIMES_ONLY:-0}" = 1 ]; then
  [ "$same" = yes ] || exit 1
  exit 0
fi

# Memory against the number of files: two trees whose addresses come from one
# fixed pool, so only the number of files (and bytes) differs.
SMALL=$(make_tree pool-2000 --files 2000 --total-mb 50 --pool-only)
LARGE=$(make_tree pool-20000 --files 20000 --total-mb 500 --pool-only)
rss_of() { /usr/bin/time -f '%M' -o "$WORK/pool.rss" "$CLI" folder "$1" > /dev/null; tail -n1 "$WORK/pool.rss"; }
small_kb=$(rss_of "$SMALL")
large_kb=$(rss_of "$LARGE")
echo "Peak RSS, 2,000 files: $(( small_kb / 1024 )) MB; 20,000 files: $(( large_kb / 1024 )) MB"

# The real window, headless: its Scan Folders run against quillon-cli on the same tree.
window_status=0
"$BUILD/quillon-window-scan-bench" --folder "$TREE" --runs "$ROUNDS" || window_status=1

status=0
[ "$same" = yes ] || status=1
(( window_status == 0 )) || { echo "the window's Scan Folders run differs from quillon-cli's, takes more than twice its time, or a stopped run's box is no start of its list" >&2; status=1; }
(( MS[quillon] < MS[grep] && MS[quillon] < MS[rg] )) || { echo "quillon-cli is not faster than both peers" >&2; status=1; }
(( large_kb <= small_kb + 8192 )) || { echo "peak memory grows with the number of files" >&2; status=1; }
exit $status
