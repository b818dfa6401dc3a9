#!/usr/bin/env bash
# Builds the packages from this checkout and puts them into dist/: the Debian package
# orvane_<version>_amd64.deb, and for Windows Orvane-<version>-win64.zip and the installer
# Orvane-<version>-setup.exe (NSIS).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows --packages
jobs=$(nproc)

cmake --preset release
cmake --build --preset release -j"$jobs" --target package
cmake --preset windows
cmake --build --preset windows -j"$jobs" --target package

version=$(sed -n 's/^#define ORVANE_VERSION "\(.*\)"$/\1/p' build/include/version/orvane_version.h)
mkdir -p dist
cp "build/orvane_${version}_amd64.deb" "build-win/Orvane-${version}-win64.zip" \
   "build-win/Orvane-${version}-setup.exe" dist/
ls -l dist
