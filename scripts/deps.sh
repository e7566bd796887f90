#!/usr/bin/env bash
# Installs what building and testing need, when it is missing (Debian).
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  fonts-wqy-microhei
  # The fuzz targets (scripts/fuzz.sh): clang and its runtime with libFuzzer.
  clang libclang-rt-dev
  # The group check of scripts/test.sh reads the names with clang-query.
  clang-tools
  # The format check of scripts/test.sh.
  clang-format git
  # The RDM parameter preview's database (platform/db).
  libsqlite3-dev
  # A virtual display for the screenshot programs and the start-up benchmark.
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
