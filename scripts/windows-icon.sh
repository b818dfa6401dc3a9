#!/usr/bin/env bash
# Makes app/win32/orvane.ico, the program's icon for Windows, from the icon's pictures in
# packaging/icons: every size the title bar, the task bar and Explorer ask for at 96 to 192 dpi,
# each a full-colour image with an alpha channel (sizes without a picture of their own are taken
# pixel for pixel from a larger one, so the modules stay sharp).
set -euo pipefail
cd "$(dirname "$0")/.."
icons=packaging/icons
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
convert "$icons/orvane-64.png" -sample 20x20 "$stage/orvane-20.png"
convert "$icons/orvane-48.png" -sample 24x24 "$stage/orvane-24.png"
convert "$icons/orvane-64.png" -sample 40x40 "$stage/orvane-40.png"
convert "$icons/orvane-16.png" "$stage/orvane-20.png" "$stage/orvane-24.png" "$icons/orvane-32.png" \
  "$stage/orvane-40.png" "$icons/orvane-48.png" "$icons/orvane-64.png" "$icons/orvane-256.png" \
  -alpha on -depth 8 -type TrueColorAlpha -define png:color-type=6 -define png:bit-depth=8 app/win32/orvane.ico
echo app/win32/orvane.ico
