#!/usr/bin/env python3
"""Reads a release 2000 drawing of a QR block with ezdxf and prints what it found.

    read_hatch.py DRAWING ROWS COLUMNS

Prints the release and the counts of the audit's errors and fixes (each one after them on
standard error), the INSERT's block name and scale, the centre and height of the first view
(the VPORT *ACTIVE), the block's HATCH and SOLID counts, the
HATCH's properties, its boundary paths with their vertices, and then the grid of ROWS x COLUMNS
cells that the paths cover when filled by the even-odd rule: one line per row, '#' for a
covered cell centre and '.' for another. Cell (r, c) spans x from c to c + 1 and y from -r to
-(r + 1), as the modules of the block do.
"""
import bisect
import sys

import ezdxf


def crossings(paths, y):
    """The x where the closed polylines cross the horizontal line at y, sorted."""
    xs = []
    for points in paths:
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 <= y) != (y2 <= y):
                xs.append(x1 + (y - y1) * (x2 - x1) / (y2 - y1))
    return sorted(xs)


def main():
    doc = ezdxf.readfile(sys.argv[1])
    rows, columns = int(sys.argv[2]), int(sys.argv[3])
    auditor = doc.audit()
    for entry in auditor.errors + auditor.fixes:
        print(entry.code, entry.message, file=sys.stderr)
    print(doc.dxfversion, len(auditor.errors), len(auditor.fixes))
    inserts = doc.modelspace().query("INSERT")
    insert = inserts[0]
    print(len(inserts), insert.dxf.name, insert.dxf.xscale, insert.dxf.yscale, insert.dxf.zscale)
    view = doc.viewports.get("*Active")[0]
    print(view.dxf.center[0], view.dxf.center[1], view.dxf.height)
    block = doc.blocks[insert.dxf.name]
    hatches, solids = block.query("HATCH"), block.query("SOLID")
    print(len(hatches), len(solids), len(block))
    hatch = hatches[0]
    print(hatch.dxf.layer, hatch.dxf.color, hatch.dxf.pattern_name, hatch.dxf.solid_fill, hatch.dxf.associative,
          hatch.dxf.hatch_style)
    paths = []
    for path in hatch.paths:
        if path.type != ezdxf.entities.BoundaryPathType.POLYLINE:
            sys.exit("a boundary path that is not a polyline")
        if not path.is_closed or any(bulge for _, _, bulge in path.vertices):
            sys.exit("an open boundary path, or one with arcs")
        paths.append([(x, y) for x, y, _ in path.vertices])
    print(len(paths), sum(len(points) for points in paths))
    for r in range(rows):
        xs = crossings(paths, -(r + 0.5))
        print("".join("#" if bisect.bisect_left(xs, c + 0.5) % 2 else "." for c in range(columns)))


if __name__ == "__main__":
    main()
