#!/usr/bin/env bash
# Configures and builds Quillon into ./build (Release). Arguments go to CMake's
# configure step, e.g. -DQUILLON_WARNINGS_AS_ERRORS=ON (test.sh passes that).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$(nproc)"
