#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Quillon window with the given
# arguments (a file or folder to open).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
exec build/quillon "$@"
