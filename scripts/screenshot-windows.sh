#!/usr/bin/env bash
# Builds orvane.exe, starts it under Wine inside Xvfb with a sample memo text and saves a picture
# of its window as docs/screenshot-windows.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows --screenshot
cmake --preset windows
cmake --build --preset windows --target orvane

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp build-win/app/win32/orvane.exe "$stage/"
printf 'DWG-42 REV-B\r\nA-1024' > "$stage/QRCodeTextTemp.txt"
# Windows links Tahoma to a Japanese face by itself; a fresh Wine prefix needs to be told.
export ORVANE_WINEPREFIX="${TMPDIR:-/tmp}/orvane-wine-$(id -u)"
scripts/wine-run.sh reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v Tahoma /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f > /dev/null
# A Wine server started without a display would keep the window off the virtual one.
scripts/wine-run.sh --stop
cat > "$stage/capture.sh" <<INNER
#!/usr/bin/env bash
cd "$stage"
"$PWD/scripts/wine-run.sh" ./orvane.exe &
sleep 15
import -window root full.png && convert full.png -trim +repage screenshot.png
"$PWD/scripts/wine-run.sh" wineboot -k > /dev/null 2>&1 || true
INNER
chmod +x "$stage/capture.sh"
xvfb-run -a -s "-screen 0 520x800x24 -dpi 96" "$stage/capture.sh"
mkdir -p docs
cp "$stage/screenshot.png" docs/screenshot-windows.png
echo "docs/screenshot-windows.png"
