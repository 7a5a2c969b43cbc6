#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillon need,
# but only those that are missing. Needs root (or sudo) when anything is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools
  libpcre2-dev libcurl4-openssl-dev
  zlib1g-dev libbz2-dev liblzma-dev libzstd-dev  # compressed logs for quillon-cli -z
  libbenchmark-dev
  fonts-dejavu-core ca-certificates
  dpkg-dev desktop-file-utils appstream libglib2.0-bin  # the package, the install test and the desktop entry checks
)
if [ "${QUILLON_BENCH_DEPS:-0}" = 1 ]; then
  packages+=(ripgrep grep mawk time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" qt6-qpa-plugins >/dev/null
