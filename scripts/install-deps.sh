#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the benchmark need; only the
# missing ones, and the package lists are refreshed only when something is missing.
#   --run         also the Japanese fonts the window shows its captions with
#   --screenshot  also Xvfb and ImageMagick, to run the window without a display and capture it
#   --windows     also MinGW-w64, GoogleTest's sources, Wine and Xvfb: orvane.exe and its tests
#   --fuzz        also clang and its libFuzzer runtime: the fuzz targets
#   --packages    also NSIS and the tools that make and check the Debian package (lintian,
#                 desktop-file-validate, appstreamcli, man, xwininfo for the installed window)
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  libgtest-dev libbenchmark-dev
  libzbar-dev libqrencode-dev libqrcodegencpp-dev libpng-dev
  qt6-base-dev qt6-translations-l10n
  python3-ezdxf python3-matplotlib librecad poppler-utils
)
for option in "$@"; do
  case "$option" in
    --run) packages+=(fonts-noto-cjk) ;;
    --screenshot) packages+=(fonts-noto-cjk xvfb xauth imagemagick) ;;
    --windows) packages+=(g++-mingw-w64-x86-64-posix googletest wine64 xvfb xauth) ;;
    --fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    --packages) packages+=(nsis dpkg-dev file lintian desktop-file-utils appstream man-db x11-utils xvfb xauth) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
