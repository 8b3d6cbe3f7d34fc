#!/usr/bin/python3
"""Cuts a face down to the characters of the string literals in some sources.

    cut_face.py FACE OUT SOURCE...

The browser's download is the game's: every glyph left out is bytes saved.
The text the game prints is all in string literals of its drawing code, so
their characters (and the space, the fallback for a missing glyph's width)
are the ones kept. Glyph outlines, hinting and metrics stay as they were.
Needs fontTools (Debian's python3-fonttools).
"""
import logging
import re
import sys

from fontTools import subset

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def printed_text(paths):
    text = set(" ")
    for path in paths:
        with open(path, encoding="utf-8") as source:
            for line in source:
                if line.lstrip().startswith("#include"):
                    continue
                for literal in LITERAL.findall(line):
                    text.update(literal)
    return "".join(sorted(text))


def main():
    face, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    # Tables it cannot cut it drops, saying so each time: not news here.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ["*"]
    font = subset.load_font(face, options)
    cutter = subset.Subsetter(options)
    cutter.populate(text=printed_text(sources))
    cutter.subset(font)
    subset.save_font(font, out, options)


if __name__ == "__main__":
    main()
