#!/usr/bin/env bash
# Builds everything and runs every test: a release build, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, each fuzz target for 30 seconds, and the Windows program with
# its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows --fuzz
jobs=$(nproc)

# The builds are the presets of CMakePresets.json: release (build), sanitize (build-asan),
# fuzz (build-fuzz) and windows (build-win).
cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

bash scripts/fuzz.sh 30

cmake --preset windows
cmake --build --preset windows -j"$jobs"
# The Wine prefix is made once, before the tests start side by side, and its server stopped
# again; then all Windows tests run inside one virtual display, so the one Wine server they
# share has a display for the windows they open.
scripts/wine-run.sh --stop
scripts/wine-run.sh wineboot --init > /dev/null 2>&1 || true
scripts/wine-run.sh --stop
xvfb-run -a ctest --preset windows -j"$jobs"
