#!/usr/bin/env python3
"""Checks a screen shot against the pixels a script test expects there.

Usage: checkPixels.py <folder holding shot.png and pixels.txt>

Each line of pixels.txt is: what, TAB, "x y", TAB, "red green blue", TAB,
tolerance per channel, and optionally TAB and the shot's file name in the
folder (shot.png when absent). Prints a FAIL line for every pixel that
differs and "PIXELS PASSED" when none does.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngRows import read_png  # noqa: E402


def main():
    folder = sys.argv[1]
    shots = {}
    failures, count = [], 0
    with open(os.path.join(folder, "pixels.txt")) as f:
        for line in f:
            fields = line.rstrip("\r\n").split("\t")
            if len(fields) < 4:
                continue
            what = fields[0]
            x, y = (int(v) for v in fields[1].split())
            want = tuple(int(v) for v in fields[2].split())
            tolerance = int(fields[3])
            shot = fields[4] if len(fields) > 4 and fields[4] else "shot.png"
            if shot not in shots:
                shots[shot] = read_png(os.path.join(folder, shot))
            got = shots[shot][y][x]
            count += 1
            if any(abs(g - w) > tolerance for g, w in zip(got, want)):
                failures.append("%s at %d,%d of %s: got %s, want %s (+-%d)" % (what, x, y, shot, got, want, tolerance))
    for failure in failures:
        print("FAIL: " + failure)
    if count == 0:
        print("FAIL: no pixels to check")
    elif not failures:
        print("PIXELS PASSED (%d)" % count)
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
