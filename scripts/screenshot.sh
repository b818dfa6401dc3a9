#!/usr/bin/env bash
# Starts the real program under Xvfb with a sample memo text and saves a picture of its window
# as docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --screenshot
cmake --preset release
cmake --build build -j"$(nproc)" --target orvane

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp build/app/qt/orvane "$stage/"
printf 'DWG-42 改訂B\r\n図面番号 A-1024' > "$stage/QRCodeTextTemp.txt"
cat > "$stage/capture.sh" <<'INNER'
#!/usr/bin/env bash
cd "$(dirname "$0")"
./orvane &
pid=$!
sleep 3
import -window "Orvane 1.22" screenshot.png
kill "$pid"
INNER
chmod +x "$stage/capture.sh"
xvfb-run -a -s "-screen 0 520x800x24 -dpi 96" "$stage/capture.sh"
mkdir -p docs
cp "$stage/screenshot.png" docs/screenshot.png
echo "docs/screenshot.png"
