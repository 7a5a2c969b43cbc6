#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/quillon_<version>_<architecture>.deb; install it with
# `apt-get install ./build/quillon_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
cpack -G DEB
