#!/usr/bin/env bash
# Installs the packages as a user would and checks what lands where, then removes them again:
#   the Windows installer under Wine (silent install, files, Start menu shortcut, uninstall entry,
#   the installed window, orvane-qr.exe -V, silent uninstall that keeps the user's files), and
#   the Debian package (lintian, desktop-file-validate, appstreamcli, apt-get install, orvane-qr
#   -V, man -w, the window run by an unprivileged user writing into ~/.config/orvane, removal).
# Needs root for apt-get (CI runs as root on a throwaway machine) and the packages built by
# scripts/packages.sh (build/ and build-win/).
#   test-packages.sh [--windows] [--debian]   (default both)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -n 's/^#define ORVANE_VERSION "\(.*\)"$/\1/p' build/include/version/orvane_version.h)
expected_version="orvane-qr (Orvane) $version"
work=$(mktemp -d)
# The programs this script starts, stopped should a check fail while they run.
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "test-packages.sh: FAILED: $*" >&2
  exit 1
}
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

# Waits up to Seconds for the command to succeed.
wait_for() {
  local seconds=$1
  shift
  for ((i = 0; i < seconds * 4; i++)); do
    if "$@"; then return 0; fi
    sleep 0.25
  done
  return 1
}

test_windows() {
  local setup="$root/build-win/Orvane-$version-setup.exe"
  [ -f "$setup" ] || fail "no $setup"
  [ -f "$root/build-win/Orvane-$version-win64.zip" ] || fail "no Orvane-$version-win64.zip"
  # The zip: both programs, the Japanese read-me and the licences in one folder.
  local listing
  listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
    "$root/build-win/Orvane-$version-win64.zip")
  for name in orvane.exe orvane-qr.exe お読みください.txt licenses/gcc-runtime.txt licenses/mingw-w64.txt; do
    check "the zip holds $name" grep -qx "Orvane-$version-win64/$name" <<< "$listing"
  done

  local wine="$root/scripts/wine-run.sh"
  export WINEPREFIX="${ORVANE_WINEPREFIX:-${TMPDIR:-/tmp}/orvane-wine-$(id -u)}"
  "$wine" --stop
  local localappdata appdata
  localappdata=$("$wine" cmd /c echo %LOCALAPPDATA% 2> /dev/null | tr -d '\r')
  appdata=$("$wine" cmd /c echo %APPDATA% 2> /dev/null | tr -d '\r')
  local dir shortcut
  dir="$("$wine" winepath -u "$localappdata" 2> /dev/null)/Programs/Orvane"
  shortcut="$("$wine" winepath -u "$appdata" 2> /dev/null)/Microsoft/Windows/Start Menu/Programs/Orvane QRコード挿入.lnk"
  local key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane'
  rm -rf "$dir"

  "$wine" "$setup" /S
  for name in orvane.exe orvane-qr.exe uninstall.exe お読みください.txt licenses/gcc-runtime.txt; do
    check "the installer puts $name into %LOCALAPPDATA%\\Programs\\Orvane" test -f "$dir/$name"
  done
  check "the Start menu shortcut has the Japanese name" test -f "$shortcut"
  local entry
  entry=$("$wine" reg query "$key" 2> /dev/null | tr -d '\r')
  check "the uninstall entry is under the current user" grep -q "DisplayVersion.*$version" <<< "$entry"
  check "the uninstall entry names the uninstaller" grep -q 'UninstallString.*uninstall.exe' <<< "$entry"
  check "the version resource carries $version" \
    grep -q "\"FileVersion\", \"$version\"" <<< "$(x86_64-w64-mingw32-windres -i "$dir/orvane.exe" -O rc)"

  local qr_version
  qr_version=$("$wine" "$dir/orvane-qr.exe" -V | tr -d '\r' | head -n 1)
  check "orvane-qr.exe -V says '$expected_version'" test "$qr_version" = "$expected_version"

  # The installed window opens, and closed it saves its settings beside itself: the install
  # folder is the user's to write.
  "$wine" "$dir/orvane.exe" &
  local window_pid=$!
  started+=("$window_pid")
  check "the installed orvane.exe shows its window" \
    wait_for 60 sh -c 'xwininfo -root -tree | grep -q "\"Orvane 1.22\""'
  "$wine" taskkill /im orvane.exe > /dev/null 2>&1 || true
  wait_for 30 sh -c "! kill -0 $window_pid 2> /dev/null" || kill "$window_pid" 2> /dev/null || true
  check "the installed program wrote orvane.ini beside itself" test -f "$dir/orvane.ini"
  printf '(princ)' > "$dir/makeQRCode.lsp"
  printf 'memo' > "$dir/QRCodeTextTemp.txt"

  # The uninstaller copies itself away and returns at once: the Wine server's end is its end.
  "$wine" "$dir/uninstall.exe" /S
  /usr/lib/wine/wineserver64 -w
  for name in orvane.exe orvane-qr.exe uninstall.exe お読みください.txt licenses; do
    check "the uninstaller removes $name" test ! -e "$dir/$name"
  done
  for name in orvane.ini QRCodeTextTemp.txt makeQRCode.lsp; do
    check "the uninstaller leaves the user's $name" test -f "$dir/$name"
  done
  check "the uninstaller removes the shortcut" test ! -e "$shortcut"
  check "the uninstaller removes the uninstall entry" sh -c "! '$wine' reg query '$key' > /dev/null 2>&1"
  "$wine" --stop
  rm -rf "$dir"
}

test_debian() {
  local deb="$root/build/orvane_${version}_amd64.deb"
  [ -f "$deb" ] || fail "no $deb"
  echo "lintian:"
  lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
  check "lintian reports no error" sh -c "lintian --fail-on error '$deb' > /dev/null 2>&1"
  check "the dependencies come from the binaries (dpkg-shlibdeps)" \
    sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
  dpkg-deb -x "$deb" "$work/deb"
  check "desktop-file-validate" desktop-file-validate "$work/deb/usr/share/applications/org.orvane.Orvane.desktop"
  check "the desktop entry has a Japanese name" grep -q '^Name\[ja\]=' "$work/deb/usr/share/applications/org.orvane.Orvane.desktop"
  check "appstreamcli validate" appstreamcli validate --no-net "$work/deb/usr/share/metainfo/org.orvane.Orvane.metainfo.xml"

  apt-get install -y -q --no-install-recommends "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
  check "orvane-qr -V says '$expected_version'" test "$(orvane-qr -V | head -n 1)" = "$expected_version"
  check "man -w orvane-qr" man -w orvane-qr
  check "man -w orvane" man -w orvane
  check "the icon is in the hicolor theme" test -f /usr/share/icons/hicolor/scalable/apps/orvane.svg
  check "orvane-qr has bash completion" \
    bash -c '. /usr/share/bash-completion/completions/orvane-qr 2> /dev/null; complete -p orvane-qr'
  check "the copyright file" test -f /usr/share/doc/orvane/copyright

  # The installed window as an unprivileged user: its files go to that user's ~/.config/orvane,
  # nothing beside /usr/bin/orvane. A stop signal closes the window, which saves.
  local home="$work/home"
  mkdir -p "$home"
  chown nobody:nogroup "$home"
  chmod 755 "$work"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen /usr/bin/orvane > "$work/orvane.log" 2>&1 &
  local orvane_pid=$!
  started+=("$orvane_pid")
  check "orvane made ~/.config/orvane" wait_for 20 test -d "$home/.config/orvane"
  sleep 2
  kill -TERM "$orvane_pid"
  wait "$orvane_pid" || { cat "$work/orvane.log"; fail "orvane ended with a failure"; }
  check "orvane wrote orvane.ini into ~/.config/orvane" test -f "$home/.config/orvane/orvane.ini"
  check "orvane wrote QRCodeTextTemp.txt into ~/.config/orvane" test -f "$home/.config/orvane/QRCodeTextTemp.txt"
  check "the files belong to the user" test "$(stat -c %U "$home/.config/orvane/orvane.ini")" = nobody
  check "nothing lands beside /usr/bin/orvane" test ! -e /usr/bin/orvane.ini -a ! -e /usr/bin/QRCodeTextTemp.txt

  apt-get remove -y -q orvane > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
  check "the package is removed" test ! -e /usr/bin/orvane -a ! -e /usr/bin/orvane-qr
}

windows=0
debian=0
[ $# -eq 0 ] && windows=1 && debian=1
for option in "$@"; do
  case "$option" in
    --windows) windows=1 ;;
    --debian) debian=1 ;;
    *) echo "test-packages.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
if [ "$debian" = 1 ]; then test_debian; fi
if [ "$windows" = 1 ]; then
  # The installed window needs a display.
  if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$root/scripts/test-packages.sh" --windows; fi
  test_windows
fi
echo "test-packages.sh: all package tests passed"
