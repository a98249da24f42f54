#!/usr/bin/env python3
"""bench/platformer/contacts.py [--rounds N] [--build DIR] [--core C] [--frames F] [--offscreen] [CASE ...]

How deep a platformer character goes into solids, the engine against
love.physics: bench/platformer/contacts/contacts.cs and
bench/platformer/contacts/love, a 14 x 22 box with its corners cut, a CLAMP
response and a pull of 1100 units a second squared, whose controller sets
its x speed every frame, on a level of 20 x 20 tiles. CASE is "wall" (it
lands on a floor and walks at 150 into a one-tile wall, 16 ms frames),
"hitch" (the same with one frame of 200 ms as it walks up to the wall) or
"slope" (it walks at 100 down a 45 degree slope onto the floor); by default
all three. Each side measures after every frame how deep the box stands in
any solid (the least distance that parts the two shapes) and prints the
deepest over the F frames (default 90), where it happened and where the box
ends. Both processes and the X server run on one core (C, by default the
last one this runner may use), as bench/spriteCompare.py runs them; its
rounds run both sides once per case, interleaved. Prints per case both
sides' deepest penetration (the largest over the rounds) and where the box
ended in the last round.

Without `love` only the engine's side runs; with --offscreen only the
engine's side runs, once, in SDL's offscreen window without Xvfb."""
import argparse
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(here))
import spriteCompare  # noqa: E402

CASES = ("wall", "hitch", "slope")
RESULT = re.compile(r"contacts \w+: \d+ frames, deepest ([\d.e+-]+) at frame (\d+), box ends at right ([\d.e+-]+) "
                    r"bottom ([\d.e+-]+)")


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[0])
    spriteCompare.add_run_arguments(parser, os.path.join(here, "..", "..", "build"))
    parser.add_argument("--frames", type=int, default=90)
    parser.add_argument("cases", nargs="*", help="wall, hitch or slope; by default all three")
    args = parser.parse_args()
    cases = args.cases or list(CASES)
    for case in cases:
        if case not in CASES:
            sys.exit("unknown case %s: %s" % (case, ", ".join(CASES)))
    if args.offscreen:
        args.rounds = 1
    quessa, love = spriteCompare.sides_to_run(args)

    game = spriteCompare.Game(os.path.join("platformer", "contacts"), "contacts.cs",
                              [("tile.png", 16, spriteCompare.tile_pixel)], r"contacts \w+: counting$",
                              r"contacts \w+: \d+ frames,")
    results = spriteCompare.compare(args, game, cases, lambda case: [case, str(args.frames)], 120, quessa, love)
    names = ["engine", "love"] if love else ["engine"]
    print("%-6s %-6s %12s %9s %11s %9s" % ("case", "side", "deepest", "at frame", "right edge", "bottom"))
    for case in cases:
        for name in names:
            found = [RESULT.search(line) for line, _, _ in results[case][name]]
            if None in found:
                sys.exit("%s %s printed no depth" % (case, name))
            deepest = max(found, key=lambda m: float(m.group(1)))
            last = found[-1]
            print("%-6s %-6s %12.6f %9s %11.3f %9.3f" % (case, name, float(deepest.group(1)), deepest.group(2),
                                                         float(last.group(3)), float(last.group(4))))


if __name__ == "__main__":
    main()
