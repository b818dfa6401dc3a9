#!/usr/bin/env bash
# Makes a sheet of codes from a small Excel CSV (code page 932) with orvane-qr --table and saves
# ezdxf's drawing of it as docs/sheet.png. MS Gothic, the labels' font in the CADs, is no Linux
# font, so the picture shows the labels in Noto Sans CJK JP (fonts-noto-cjk) instead.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build build -j"$(nproc)" --target orvane-qr

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
printf '機器番号,ラベル\r\nP-101 ポンプ,ポンプ P-101\r\nV-202 バルブ,バルブ V-202\r\nhttps://example.com/dwg/42,図面 42\r\nDWG-42 改訂B,改訂 B\r\nDOOR A7,Door A7\r\nT-303 タンク,タンク T-303\r\n' |
  iconv -f UTF-8 -t CP932 > "$stage/parts.csv"
./build/tools/orvane-qr --table "$stage/parts.csv" --header --across 3 --same-version --merge -o "$stage/parts.dxf"
/usr/bin/python3 - "$stage/parts.dxf" docs/sheet.png <<'PYTHON'
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.addons.drawing.properties import LayoutProperties

doc = ezdxf.readfile(sys.argv[1])
# ezdxf asks matplotlib for the font file's name as a family, and this one is a family.
doc.styles.get("ORVANE").dxf.font = "Noto Sans CJK JP"
(x0, y0, _), (x1, y1, _) = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
figure = plt.figure(figsize=((x1 - x0) / 25, (y1 - y0) / 25), dpi=100)
axes = figure.add_axes([0, 0, 1, 1])
msp = doc.modelspace()
properties = LayoutProperties.from_layout(msp)
properties.set_colors("#ffffff")
Frontend(RenderContext(doc), MatplotlibBackend(axes, adjust_figure=False)).draw_layout(
    msp, finalize=True, layout_properties=properties)
axes.set_xlim(x0, x1)
axes.set_ylim(y0, y1)
axes.set_axis_off()
figure.savefig(sys.argv[2], dpi=100)
PYTHON
echo "docs/sheet.png"
