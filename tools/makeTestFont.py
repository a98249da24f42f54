#!/usr/bin/python3
"""tools/makeTestFont.py OUT.ttf: writes the small TrueType face the font tests
fall back to (tests/support/fonts/fallbackSample.ttf). It holds a few CJK
and Hangul characters no DejaVu face has, each drawn as a solid bar of its own
shape and advance, so a test can tell a glyph taken from it from the box a
face draws for a character it lacks. Needs python3-fonttools (Debian)."""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS = 1000
ASCENT, DESCENT = 800, -200

# name: (code point, advance, bar as x0, y0, x1, y1 in font units)
GLYPHS = {
    "uni4E2D": (0x4E2D, 1500, (650, -100, 850, 700)),   # a tall bar
    "uniD55C": (0xD55C, 1200, (100, 250, 1100, 450)),   # a wide bar
    "uni6587": (0x6587, 1000, (100, 0, 900, 700)),      # a block
}


def bar(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def main(out):
    order = [".notdef", "space"] + list(GLYPHS)
    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", **{cp: name for name, (cp, _, _) in GLYPHS.items()}})
    glyphs = {".notdef": bar(100, 0, 500, 700), "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (600, 100), "space": (500, 0)}
    for name, (_, advance, box) in GLYPHS.items():
        glyphs[name] = bar(*box)
        metrics[name] = (advance, box[0])
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({"familyName": "Fallback Sample", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT,
                     ulUnicodeRange1=0, ulUnicodeRange2=(1 << (59 - 32)) | (1 << (56 - 32)))
    builder.setupPost()
    builder.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
