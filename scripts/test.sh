#!/usr/bin/env bash
# Builds everything and runs every test: a release build, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, each fuzz target for 30 seconds, and the Windows program with
# its tests under Wine; then the packages, installed and removed again as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows --fuzz --packages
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

# The Debian package and the Windows zip and installer, built as scripts/packages.sh builds them
# for a release, then installed, run and removed (apt-get as root; the installer under Wine).
bash scripts/packages.sh
bash scripts/test-packages.sh
