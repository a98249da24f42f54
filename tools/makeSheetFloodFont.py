#!/usr/bin/python3
"""tools/makeSheetFloodFont.py OUT.uft [GLYPHS [SIDE [drawn]]]: writes a font
cache file (".uft", version 3) whose glyphs are SIDE x SIDE pixels each (1
when not given), every one on a 256 x 256 RGBA sheet of its own that is clear
but for one white pixel at the top left, or, with "drawn", white all over
(tests/scripts/xgl/fonts/sheetFlood.uft: 16 glyphs of one pixel;
sheetClaims.uft: 16 glyphs that claim 255 x 255; tests/script/fontStop.py
makes drawn ones, whose reading takes a while).
A blank sheet packs into a few hundred bytes of PNG but takes 256 KB once
read, so such a file asks for far more memory than its glyphs draw: 2,000
glyphs make 0.7 MB of file that asked for 500 MB; 1,000 glyphs that claim
their whole sheet make 368 KB that asked for 584 MB."""
import struct
import sys
import zlib

SHEET = 256


def png_sheet(drawn=False):
    """A 256 x 256 RGBA PNG, clear but for one white pixel at the top left,
    or white all over."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = []
    for y in range(SHEET):
        row = bytearray(1 + 4 * SHEET)
        if drawn:
            row[1:] = b"\xff" * (4 * SHEET)
        elif y == 0:
            row[1:5] = b"\xff\xff\xff\xff"
        rows.append(bytes(row))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SHEET, SHEET, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def font_file(count, side=1, drawn=False):
    face = b"Sheet Flood"
    out = struct.pack("<I", 3) + bytes([len(face)]) + face
    out += struct.pack("<6I", 14, 0, 16, 12, 12, 4)  # size, charset, height, baseline, ascent, descent
    out += struct.pack("<I", count)
    for i in range(count):
        # sheet, x, y, width, height, originX, originY, advance
        out += struct.pack("<H7i", i, 0, 0, side, side, 0, side, side + 1)
    sheet = png_sheet(drawn)
    out += struct.pack("<I", count) + sheet * count
    out += struct.pack("<3i", 1, 0, count - 1)  # the packing cursor, on the last sheet
    # Code points from "!" on map to the glyphs in turn.
    first = 0x21
    table = b"".join(struct.pack(">i", i) for i in range(count))
    packed = zlib.compress(table, 9)
    out += struct.pack("<II", first, first + count - 1) + struct.pack("<I", len(packed)) + packed
    return out


def main():
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 16
    side = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    drawn = len(sys.argv) > 4 and sys.argv[4] == "drawn"
    with open(sys.argv[1], "wb") as out:
        out.write(font_file(count, side, drawn))


if __name__ == "__main__":
    main()
