#!/usr/bin/env python3
"""Turns the HATCH of a block file into a DXF entity, in a drawing a DXF reader opens.

    entmake_hatch.py BLOCK_FILE DRAWING OUTPUT

BLOCK_FILE is an AutoLISP block file (orvane-qr -t lsp --hatch); DRAWING a release 2000 drawing
with one HATCH (orvane-qr -t dxf --hatch). OUTPUT is DRAWING with its HATCH replaced by the
block file's: each (cons CODE VALUE) of the entmake list becomes the group code and its value,
in the list's order, a point (list X Y [Z]) the codes CODE, CODE + 10 [, CODE + 20], and the
variables the block file sets with setq their values; the quoted -3 list that may end the
entmake list becomes the entity's extended data, each application's (1001 . name) and its
(code . value) pairs in order. The counts of paths and vertices must
agree with what follows, which ezdxf does not check. The handle and owner of DRAWING's HATCH
go after the entity type, since entmake gives them itself. The drawing is marked release 2004
(AC1018) when the list holds a true colour (code 420), which release 2000 lacks; its structure
is the same.
"""
import re
import sys


def tokens(text):
    """The strings, parentheses and atoms of the text; a comment runs from ; to the line's end."""
    found = re.findall(r'"(?:[^"\\]|\\.)*"|;[^\n]*|[()\']|[^\s()";\']+', text)
    return [token for token in found if not token.startswith(";")]


def parse(stream):
    """One expression from the token iterator: a list, a string or an atom."""
    token = next(stream)
    if token == "(":
        items = []
        while True:
            if (item := parse(stream)) == ")":
                return items
            items.append(item)
    return token


def expressions(text):
    stream = iter(tokens(text))
    while True:
        try:
            yield parse(stream)
        except StopIteration:
            return


def value(atom, variables):
    if isinstance(atom, list):
        if atom[0] != "list":
            sys.exit(f"not a point: {atom}")
        return [value(item, variables) for item in atom[1:]]
    if atom.startswith('"'):
        return atom[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return variables.get(atom, atom)


def extended_data(quoted):
    """The groups of a -3 list: (-3 ("APP" (CODE . VALUE) ...) ...)."""
    if not (isinstance(quoted, list) and quoted and quoted[0] == "-3"):
        sys.exit(f"not a -3 list: {quoted}")
    groups = []
    for application in quoted[1:]:
        groups.append((1001, value(application[0], {})))
        for pair in application[1:]:
            if not (isinstance(pair, list) and len(pair) == 3 and pair[1] == "."):
                sys.exit(f"not a (CODE . VALUE): {pair}")
            groups.append((int(pair[0]), value(pair[2], {})))
    return groups


def find_hatch(expression, variables):
    """The pairs of the entmake list whose type is HATCH, or None; records the setq values."""
    if not isinstance(expression, list) or not expression:
        return None
    if expression[0] == "setq":
        for name, atom in zip(expression[1::2], expression[2::2]):
            variables[name] = value(atom, variables)
        return None
    if expression[0] == "entmake" and isinstance(expression[1], list) and expression[1][0] == "list":
        pairs = []
        items = expression[1][1:]
        if len(items) >= 2 and items[-2] == "'":
            pairs_xdata = extended_data(items[-1])
            items = items[:-2]
        else:
            pairs_xdata = []
        for cons in items:
            if not (isinstance(cons, list) and len(cons) == 3 and cons[0] == "cons"):
                sys.exit(f"not a (cons CODE VALUE): {cons}")
            pairs.append((int(cons[1]), value(cons[2], variables)))
        return pairs + pairs_xdata if pairs and pairs[0] == (0, "HATCH") else None
    for item in expression:
        found = find_hatch(item, variables)
        if found:
            return found
    return None


def check_counts(pairs):
    """Exits when the count of paths (91) or of a path's vertices (93) disagrees with what
    follows: ezdxf reads the paths by their group codes and would not notice."""
    codes = [code for code, _ in pairs]
    paths = codes.count(92)
    if codes.count(91) != 1 or int(pairs[codes.index(91)][1]) != paths:
        sys.exit(f"91 announces {pairs[codes.index(91)][1] if 91 in codes else 'nothing'}, {paths} paths follow")
    for index, code in enumerate(codes):
        if code == 93:
            vertices = 0
            while index + 1 + vertices < len(codes) and codes[index + 1 + vertices] == 10:
                vertices += 1
            if int(pairs[index][1]) != vertices:
                sys.exit(f"93 announces {pairs[index][1]} vertices, {vertices} follow")


def dxf_tags(pairs, handle, owner):
    tags = []
    for index, (code, item) in enumerate(pairs):
        if isinstance(item, list):
            for offset, coordinate in enumerate(item):
                tags.append((code + 10 * offset, coordinate))
        else:
            tags.append((code, item))
        if index == 0:
            tags += [(5, handle), (330, owner)]
    return tags


def main():
    block_file = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    variables = {}
    pairs = None
    for expression in expressions(block_file):
        pairs = pairs or find_hatch(expression, variables)
    if not pairs:
        sys.exit("no entmake of a HATCH in the block file")
    check_counts(pairs)

    lines = open(sys.argv[2], newline="").read().split("\r\n")
    tags = list(zip(lines[0::2], lines[1::2]))
    start = tags.index(("0", "HATCH"))
    end = next(i for i in range(start + 1, len(tags)) if tags[i][0] == "0")
    handle = next(v for c, v in tags[start:end] if c == "5")
    owner = next(v for c, v in tags[start:end] if c == "330")
    hatch = [(str(c), str(v)) for c, v in dxf_tags(pairs, handle, owner)]
    tags = tags[:start] + hatch + tags[end:]
    if any(code == 420 for code, _ in pairs):
        tags = [("1", "AC1018") if tag == ("1", "AC1015") else tag for tag in tags]
    with open(sys.argv[3], "w", newline="") as output:
        output.write("".join(f"{code}\r\n{text}\r\n" for code, text in tags))


if __name__ == "__main__":
    main()
