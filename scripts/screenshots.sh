#!/usr/bin/env bash
# Builds both programs and saves pictures of their windows side by side (the Qt window left,
# orvane.exe under Wine right) at 96 and 144 dpi, with the system in light and in dark mode:
# docs/windows-<dpi>-<mode>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows --screenshot
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target orvane
cmake --preset windows
cmake --build --preset windows --target orvane

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/qt" "$stage/win" docs
cp build/app/qt/orvane "$stage/qt/"
cp build-win/app/win32/orvane.exe "$stage/win/"
export ORVANE_WINEPREFIX="${TMPDIR:-/tmp}/orvane-screenshots-$(id -u)"
wine() { scripts/wine-run.sh "$@" > /dev/null 2>&1; }
# Windows links Tahoma to a Japanese face by itself; a fresh Wine prefix needs to be told.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v Tahoma /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f

cat > "$stage/capture.sh" <<'INNER'
#!/usr/bin/env bash
# Inside the virtual display: each program alone (both centre their window), its window cut
# from the black root.
set -u
stage=$1 repo=$2 scale=$3
(cd "$stage/qt" && QT_SCALE_FACTOR=$scale ./orvane) &
sleep 4
import -window root "$stage/qt-root.png"
kill $!
(cd "$stage/win" && "$repo/scripts/wine-run.sh" ./orvane.exe) &
sleep 16
import -window root "$stage/win-root.png"
"$repo/scripts/wine-run.sh" wineboot -k > /dev/null 2>&1 || true
INNER
chmod +x "$stage/capture.sh"

for dpi in 96 144; do
  for mode in light dark; do
    for program in qt win; do
      # UTF-8 with its byte-order mark: read alike whatever the system's ANSI code page.
      printf '\xEF\xBB\xBFDWG-42 改訂B\r\n図面番号 A-1024' > "$stage/$program/QRCodeTextTemp.txt"
      rm -f "$stage/$program/orvane.ini"
    done
    light=1 backdrop='#f3f3f3'
    if [ "$mode" = dark ]; then light=0 backdrop='#1c1c1c'; fi
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
      /v AppsUseLightTheme /t REG_DWORD /d "$light" /f
    # A Wine server started without a display would keep the window off the virtual one.
    scripts/wine-run.sh --stop
    scale=$(awk "BEGIN { print $dpi / 96 }")
    xvfb-run -a -s "-screen 0 1000x1100x24 -dpi $dpi -br" "$stage/capture.sh" "$stage" "$PWD" "$scale"
    for program in qt win; do convert "$stage/$program-root.png" -trim +repage "$stage/$program.png"; done
    convert -background "$backdrop" "$stage/qt.png" "$stage/win.png" -bordercolor "$backdrop" -border 12 +append \
      -strip +dither -colors 64 "docs/windows-$dpi-$mode.png"
    echo "docs/windows-$dpi-$mode.png"
  done
done
scripts/wine-run.sh --stop
