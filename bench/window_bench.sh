#!/usr/bin/env bash
# The window benchmark (bench/WindowBench.cpp: Scan File and Scan Folders
# against quillon-cli, the event gaps during runs, Scan Text of a pasted text,
# Stop and close) for one or more builds, one after the other on one set of
# inputs, so that before and after a change are measured in one run:
#
#   bench/window_bench.sh [BUILD...] [-- BENCH-OPTIONS]
#   bench/window_bench.sh build                       # this build only
#   bench/window_bench.sh /tmp/before/build build -- --reps 5 --size-mb 256
#
# BUILD: build folders (default: build; a relative one is taken from the
# repository's top), each holding bench/quillon-window-bench
# and quillon-cli; each bench compares its window with its own quillon-cli.
# Builds nothing: build both first, e.g. for the commit before a change
#   git worktree add /tmp/before COMMIT
#   cmake -S /tmp/before -B /tmp/before/build -DCMAKE_BUILD_TYPE=Release
#   cmake --build /tmp/before/build -j2 --target quillon-cli quillon-window-bench
# The inputs are generated once into QUILLON_BENCH_DIR (default
# /tmp/quillon-window-bench, never inside the repository) and kept for the
# next run. Run it at normal priority on a machine as quiet as can be had:
# the load average before and after is printed with each table. ROUNDS=N
# (default 1) runs the builds in turn N times (A B A B ...), so that a change
# in the machine's load falls on both alike.
set -euo pipefail
cd "$(dirname "$0")/.."

builds=()
while (($#)) && [[ $1 != -- ]]; do
  builds+=("$1")
  shift
done
[[ ${1:-} == -- ]] && shift
((${#builds[@]})) || builds=(build)
INPUTS=${QUILLON_BENCH_DIR:-/tmp/quillon-window-bench}
mkdir -p "$INPUTS"

for build in "${builds[@]}"; do
  for program in "$build/bench/quillon-window-bench" "$build/quillon-cli"; do
    [[ -x $program ]] || { echo "window_bench: $program is missing (build it first)" >&2; exit 2; }
  done
done

status=0
for ((round = 1; round <= ${ROUNDS:-1}; round++)); do
  for build in "${builds[@]}"; do
    echo "== round $round: $build ($(git -C "$build/.." log -1 --format='%h %s' 2>/dev/null || echo 'no git'))"
    QT_QPA_PLATFORM=offscreen "$build/bench/quillon-window-bench" --cli "$build/quillon-cli" --inputs "$INPUTS" "$@" ||
      status=1
  done
done
exit $status
