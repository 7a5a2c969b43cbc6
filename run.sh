#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillon with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
if [ -x build/quillon ]; then
  exec build/quillon "$@"
fi
# Until the window exists, the command-line front end stands in.
exec build/quillon-cli "$@"
