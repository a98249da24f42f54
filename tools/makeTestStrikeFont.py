#!/usr/bin/python3
"""tools/makeTestStrikeFont.py OUTDIR: writes the bitmap-only faces of the
font tests (tests/support/fonts/strikeSample12.pcf and strikeSample20.pcf),
one family, "Strike Sample", in two PCF files of one pixel size each, as the
X fonts of xfonts-base come. Each printable ASCII character is a solid block
on a cell wider than any outline face's glyph of that size, so a test can
tell from a text's width which face drew it:

| file | line height (ascent + descent) | advance | block |
|---|---|---|---|
| strikeSample12.pcf | 12 (10 + 2) | 7 | 5 x 8, on the baseline |
| strikeSample20.pcf | 20 (16 + 4) | 13 | 11 x 14, on the baseline |

It writes each strike as BDF text and converts it with bdftopcf (Debian's
xfonts-utils)."""
import os
import subprocess
import sys
import tempfile


def bdf(pixels, ascent, descent, advance, block_w, block_h):
    row = ("1" * block_w + "0" * (-block_w % 8))
    hex_row = "%0*X" % (len(row) // 4, int(row, 2))
    lines = [
        "STARTFONT 2.1",
        "FONT -quessa-Strike Sample-medium-r-normal--%d-%d-75-75-c-%d-iso10646-1" % (pixels, pixels * 10, advance * 10),
        "SIZE %d 75 75" % pixels,
        "FONTBOUNDINGBOX %d %d 0 %d" % (advance, ascent + descent, -descent),
        "STARTPROPERTIES 11",
        'FOUNDRY "quessa"',
        'FAMILY_NAME "Strike Sample"',
        'WEIGHT_NAME "Medium"',
        'SLANT "R"',
        "PIXEL_SIZE %d" % pixels,
        "POINT_SIZE %d" % (pixels * 10),
        "FONT_ASCENT %d" % ascent,
        "FONT_DESCENT %d" % descent,
        'SPACING "C"',
        'CHARSET_REGISTRY "ISO10646"',
        'CHARSET_ENCODING "1"',
        "ENDPROPERTIES",
        "CHARS %d" % (127 - 32),
    ]
    for code in range(32, 127):
        lines += ["STARTCHAR U+%04X" % code, "ENCODING %d" % code, "SWIDTH %d 0" % (advance * 1000 // pixels),
                  "DWIDTH %d 0" % advance]
        if code == 32:
            lines += ["BBX 0 0 0 0", "BITMAP"]
        else:
            lines += ["BBX %d %d 1 0" % (block_w, block_h), "BITMAP"] + [hex_row] * block_h
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1]
    strikes = {12: (10, 2, 7, 5, 8), 20: (16, 4, 13, 11, 14)}
    with tempfile.TemporaryDirectory() as tmp:
        for pixels, shape in strikes.items():
            source = os.path.join(tmp, "strike.bdf")
            with open(source, "w") as f:
                f.write(bdf(pixels, *shape))
            subprocess.run(["bdftopcf", "-o", os.path.join(out, "strikeSample%d.pcf" % pixels), source], check=True)


if __name__ == "__main__":
    main()
