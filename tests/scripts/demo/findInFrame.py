#!/usr/bin/env python3
"""Finds the demo's basket and score in the frame demo/frame.cs read back.

Usage: findInFrame.py <folder holding game.png and places.txt>

The basket is found by its rim colour: the pixels of that colour must centre
on the place the scene gives the basket and stay inside its size. The score
is found by its text colour: enough pixels of it inside the score's control.
Prints "FRAME PASSED" when both are where they should be.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pngRows import read_png  # noqa: E402

BASKET = (90, 200, 230)
SCORE = (120, 255, 160)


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
