#!/usr/bin/env python3
"""bench/coinsCompare.py [--rounds N] [--build DIR] [--core C] [--frames F] [--warmup W] [--coins K] [WIDTH ...]

The platformer's coin level, the engine against LOVE, whole process against
whole process as bench/spriteCompare.py runs its games (one Xvfb display,
both sides and the X server pinned to one core, Mesa drawing in the calling
thread, rounds interleaved, CPU time read from /proc between each game's
counting and result lines). bench/platformer/coins.cs and
bench/platformer/coinsLove: a level WIDTH tiles wide and 30 high (default
10,000) with K coins (default 10,000) along it, triggers on the engine's
side and sensors on LOVE's, and one player walking along the floor taking
those it passes, 16 ms of game time a frame, F frames (default 600)
counted after W (default 120). Prints per width both sides' median CPU ms a
frame, the ratio engine / LOVE, and the coins each side took while counting
and in all, so that the two are seen to do the same work.

Without `love` only the engine's side runs; with --offscreen only the
engine's side, once, in SDL's offscreen window (a check that it runs)."""
import argparse
import os
import re
import shutil

import spriteCompare as sc


class CoinLevel(sc.Game):
    """The coin level: its LOVE side is bench/platformer/coinsLove."""

    def sides(self, quessa, love, work, tail):
        sides = [sc.Side("engine", [quessa, self.script] + tail, self.counting, self.result)]
        if love:
            sides.append(sc.Side("love", [love, os.path.join(sc.here, self.folder, "coinsLove")] +
                                 [os.path.join(work, name) for name, _, _ in self.pictures] + tail,
                                 self.counting, self.result))
        return sides


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default=os.path.join(sc.here, "..", "build"))
    parser.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)),
                        help="the core both sides and the X server run on; -1 leaves them free")
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--warmup", type=int, default=120)
    parser.add_argument("--coins", type=int, default=10000)
    parser.add_argument("--offscreen", action="store_true",
                        help="the engine's side alone in an offscreen window, without Xvfb (a check that it runs)")
    parser.add_argument("widths", nargs="*", type=int)
    args = parser.parse_args()
    if args.core < 0:
        args.core = None
    widths = args.widths or [10000]

    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        raise SystemExit("missing %s: build first" % quessa)
    love = None if args.offscreen else shutil.which("love")
    if not love and not args.offscreen:
        print("love is not installed: only the engine's side runs")

    game = CoinLevel("platformer", "coins.cs", [("tile.png", 16, sc.tile_pixel), ("ball.png", 16, sc.ball_pixel)],
                     r"coins \d+: counting$", r"coins \d+: \d+ frames,")
    results = sc.compare(args, game, widths,
                         lambda width: [str(width), str(args.frames), str(args.warmup), str(args.coins)], 900,
                         quessa, love)
    names = ["engine", "love"] if love else ["engine"]
    print("%8s %7s %-6s %12s %12s %9s" % ("width", "coins", "side", "CPU ms/frame", "taken/count", "taken"))
    for width in widths:
        per_frame = {}
        for name in names:
            runs = results[width][name]
            per_frame[name] = [cpu * 1000.0 / args.frames if cpu is not None else None for _, cpu, _ in runs]
            counted = re.search(r"(\d+) coins taken, (\d+) in all", runs[-1][0])
            print("%8d %7d %-6s %s %12s %9s" % (width, args.coins, name, sc.median_or_dash(per_frame[name], 12),
                                                 *counted.groups()))
        if love:
            print("%8d %s" % (width, sc.ratio_line("CPU ratio engine/LOVE", per_frame["engine"], per_frame["love"])))


if __name__ == "__main__":
    main()
