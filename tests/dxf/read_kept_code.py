#!/usr/bin/env python3
"""Reads the kept code of a drawing's QR block with ezdxf and prints what it found.

    read_kept_code.py DRAWING

Prints the counts of the audit's errors and fixes (each one after them on standard error),
whether the application ORVANE is registered, then for each entity of the block that the
first INSERT names its type and whether it carries ORVANE xdata, and last the first entity's
ORVANE xdata, one group a line: the code, a blank, the value.
"""
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    for entry in auditor.errors + auditor.fixes:
        print(entry.code, entry.message, file=sys.stderr)
    print(len(auditor.errors), len(auditor.fixes))
    print(1 if "ORVANE" in doc.appids else 0)
    block = doc.blocks[doc.modelspace().query("INSERT")[0].dxf.name]
    entities = list(block)
    for entity in entities:
        print(entity.dxftype(), 1 if entity.has_xdata("ORVANE") else 0)
    print("XDATA")
    for tag in entities[0].get_xdata("ORVANE"):
        value = tag.value
        if isinstance(value, float) and value.is_integer():
            value = "%.1f" % value
        print(tag.code, value)


if __name__ == "__main__":
    main()
