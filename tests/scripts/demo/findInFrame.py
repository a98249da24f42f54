#!/usr/bin/env python3
"""Finds the demo's basket and score in the frame demo/frame.cs read back.

Usage: findInFrame.py <folder holding game.png and places.txt>

The basket is found by its rim colour: the pixels of that colour must centre
on the place the scene gives the basket and stay inside its size. The score
is found by its text colour: enough pixels of it inside the score's control.
Prints "FRAME PASSED" when both are where they should be.
"""
import os
import struct
import sys
import zlib

BASKET = (90, 200, 230)
SCORE = (120, 255, 160)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unexpected PNG form %d/%d/%d" % (depth, colour, interlace))
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(cur[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = cur
    return rows


def near(pixel, colour, tolerance):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def main():
    folder = sys.argv[1]
    rows = read_png(os.path.join(folder, "game.png"))
    places = {}
    with open(os.path.join(folder, "places.txt")) as f:
        for line in f:
            words = line.split()
            if words:
                places[words[0]] = [float(w) for w in words[1:]]
    failures = []

    cx, cy, half = places["basket"]
    found = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if near(p, BASKET, 12)]
    if len(found) < 100:
        failures.append("the basket's colour shows in %d pixels" % len(found))
    else:
        xs = [x for x, _ in found]
        ys = [y for _, y in found]
        mid_x = (min(xs) + max(xs)) / 2
        if abs(mid_x - cx) > 3:
            failures.append("the basket centres on x %.1f, the scene puts it at %.1f" % (mid_x, cx))
        if min(xs) < cx - half - 2 or max(xs) > cx + half + 2 or min(ys) < cy - half - 2 or max(ys) > cy + half + 2:
            failures.append("the basket's colour spans %d..%d x %d..%d, outside %.0f %.0f +- %.0f"
                            % (min(xs), max(xs), min(ys), max(ys), cx, cy, half))

    for name in ("score", "time"):
        x, y, w, h = places[name]
        inside = sum(1 for yy in range(int(y), int(y + h)) for xx in range(int(x), int(x + w))
                     if near(rows[yy][xx], SCORE, 40))
        if inside < 30:
            failures.append("the %s text shows in %d pixels of its control" % (name, inside))

    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("FRAME PASSED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
