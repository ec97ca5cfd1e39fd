#!/usr/bin/env bash
# Installs the Debian packages the board needs to build, test and run. Quiet and quick when
# everything is already there; safe to run any number of times.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libncurses-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux
  libtelnet-dev libvterm-dev lrzsz
  unzip
  clang libclang-rt-dev  # the fuzz targets: clang and its libFuzzer runtime
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
