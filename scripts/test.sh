#!/usr/bin/env bash
# Builds everything and runs every test: a release build, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the Windows program with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake --preset windows
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"
