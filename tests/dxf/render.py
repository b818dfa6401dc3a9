#!/usr/bin/env python3
"""Draws a drawing's model space with ezdxf's drawing add-on and matplotlib, on a white
background, over the extents that the drawing's header gives, and writes the picture as a grey
PGM (P5) image.

    render.py DRAWING IMAGE PIXELS_PER_UNIT
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402

import ezdxf  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402


def main():
    doc = ezdxf.readfile(sys.argv[1])
    pixels_per_unit = float(sys.argv[3])
    (x0, y0, _), (x1, y1, _) = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    dpi = 100
    figure = plt.figure(figsize=((x1 - x0) * pixels_per_unit / dpi, (y1 - y0) * pixels_per_unit / dpi), dpi=dpi)
    axes = figure.add_axes([0, 0, 1, 1])
    msp = doc.modelspace()
    properties = LayoutProperties.from_layout(msp)
    properties.set_colors("#ffffff")
    Frontend(RenderContext(doc), MatplotlibBackend(axes, adjust_figure=False)).draw_layout(msp, finalize=True,
                                                                       layout_properties=properties)
    axes.set_xlim(x0, x1)
    axes.set_ylim(y0, y1)
    axes.set_axis_off()
    figure.canvas.draw()
    rgba = numpy.asarray(figure.canvas.buffer_rgba())
    grey = (0.299 * rgba[:, :, 0] + 0.587 * rgba[:, :, 1] + 0.114 * rgba[:, :, 2]).round().astype(numpy.uint8)
    with open(sys.argv[2], "wb") as image:
        image.write(b"P5\n%d %d\n255\n" % (grey.shape[1], grey.shape[0]))
        image.write(grey.tobytes())


if __name__ == "__main__":
    main()
