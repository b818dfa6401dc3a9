#!/usr/bin/env bash
# Builds everything and runs every test, stage by stage:
#   release   the release build and its tests
#   sanitize  the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      each fuzz target for 30 seconds
#   windows   orvane.exe cross-compiled with MinGW-w64 and its tests under Wine
#   packages  the Debian package and the Windows zip and installer, installed, run and removed
#             again as a user would
# Without arguments all of them, in that order; with stage names only those (still in that
# order): `bash scripts/test.sh sanitize` runs one.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(release sanitize fuzz windows packages)
for stage in "$@"; do
  case " ${all[*]} " in
    *" $stage "*) ;;
    *) echo "test.sh: unknown stage '$stage' (the stages: ${all[*]})" >&2; exit 2 ;;
  esac
done
requested=" $* "
# True when the stage runs: every stage when none is named.
runs() {
  [ "$requested" = "  " ] && return 0
  case "$requested" in *" $1 "*) return 0 ;; esac
  return 1
}

# Only the packages the chosen stages need.
deps=()
runs windows && deps+=(--windows)
runs fuzz && deps+=(--fuzz)
runs packages && deps+=(--windows --packages)
bash scripts/install-deps.sh "${deps[@]}"

# The builds are the workflow presets of CMakePresets.json (configure, build, test): release
# (build), sanitize (build-asan) and windows (build-win); the fuzz targets build-fuzz.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

if runs release; then
  cmake --workflow --preset release
fi

if runs sanitize; then
  cmake --workflow --preset sanitize
fi

if runs fuzz; then
  bash scripts/fuzz.sh 30
fi

if runs windows; then
  # The Wine prefix is made once, before the tests start side by side, and its server stopped
  # again; then all Windows tests run inside one virtual display, so the one Wine server they
  # share has a display for the windows they open.
  scripts/wine-run.sh --stop
  scripts/wine-run.sh wineboot --init > /dev/null 2>&1 || true
  scripts/wine-run.sh --stop
  xvfb-run -a cmake --workflow --preset windows
fi

if runs packages; then
  # The Debian package and the Windows zip and installer, built as scripts/packages.sh builds
  # them for a release, then installed, run and removed (apt-get as root; the installer under
  # Wine).
  bash scripts/packages.sh
  bash scripts/test-packages.sh
fi
