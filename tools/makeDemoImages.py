#!/usr/bin/env python3
"""Draws the demo game's pictures: the check box and radio button strips.

Each strip is a bitmap array as the GUI profiles read it: a separator colour
in the top-left pixel and the top row, four 16x16 pieces side by side (off,
on, off pressed, on pressed) with a separator column between them, and a
separator row below. Run it from anywhere; it writes demo/images/.
"""
import os
import struct
import sys
import zlib

SIZE = 16
SEPARATOR = (255, 0, 255, 255)
CLEAR = (0, 0, 0, 0)
EDGE = (230, 230, 230, 255)
FACE = (38, 50, 80, 255)
FACE_PRESSED = (80, 110, 180, 255)
MARK = (255, 214, 90, 255)


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def box(x, y, on, pressed):
    if x in (1, SIZE - 2) or y in (1, SIZE - 2):
        return EDGE if 1 <= x <= SIZE - 2 and 1 <= y <= SIZE - 2 else CLEAR
    if 2 <= x <= SIZE - 3 and 2 <= y <= SIZE - 3:
        if on and 4 <= x <= SIZE - 5 and 4 <= y <= SIZE - 5:
            return MARK
        return FACE_PRESSED if pressed else FACE
    return CLEAR


def radio(x, y, on, pressed):
    d2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d2 > 7 ** 2:
        return CLEAR
    if d2 > 5.6 ** 2:
        return EDGE
    if on and d2 <= 3.2 ** 2:
        return MARK
    return FACE_PRESSED if pressed else FACE


def strip(draw):
    states = [(False, False), (True, False), (False, True), (True, True)]
    width = len(states) * (SIZE + 1) - 1
    rows = [[SEPARATOR] * width]
    for y in range(SIZE):
        row = []
        for i, (on, pressed) in enumerate(states):
            if i:
                row.append(SEPARATOR)
            row.extend(draw(x, y, on, pressed) for x in range(SIZE))
        rows.append(row)
    rows.append([SEPARATOR] * width)
    return rows


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "demo", "images")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "checkBox.png"), strip(box))
    write_png(os.path.join(folder, "radio.png"), strip(radio))
    return 0


if __name__ == "__main__":
    sys.exit(main())
