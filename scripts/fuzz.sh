#!/usr/bin/env bash
# Builds one fuzz target (fuzz/NAME.cpp) with libFuzzer and the sanitizers in
# ./build-fuzz and runs it for SECONDS (default 600). New inputs that reach
# new code go to fuzz-work/NAME/corpus; a crash or failed check leaves its
# input in fuzz-work/NAME/. Further arguments go to libFuzzer (-jobs=2,
# -max_len=...). HACKING.md says how to keep what a run finds.
#   scripts/fuzz.sh scanner 1800
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 1 ]]; then
  echo "usage: $0 TARGET [SECONDS] [libFuzzer options...]" >&2
  echo "targets: $(cd fuzz && ls -1 ./*.cpp | sed 's|./||; s|\.cpp$||' | grep -v ReplayMain | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
[[ -f fuzz/$target.cpp ]] || { echo "no fuzz target fuzz/$target.cpp" >&2; exit 2; }

cxx=$(command -v clang++-14 || command -v clang++)
cc=$(command -v clang-14 || command -v clang)
if [[ ! -f build-fuzz/CMakeCache.txt ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=$cc CXX=$cxx cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON \
    -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target"

work=fuzz-work/$target
mkdir -p "$work/corpus"
options=(-max_total_time="$seconds" -artifact_prefix="$work/" -print_final_stats=1)
[[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")
case $target in
  # The reader's memory bounds: a stream may not make it allocate much.
  decompress) options+=(-malloc_limit_mb=256 -rss_limit_mb=1024) ;;
esac
# New inputs are written to the first folder; the checked-in corpus seeds the run.
exec "build-fuzz/fuzz_$target" "${options[@]}" "$@" "$work/corpus" "fuzz/corpus/$target"
