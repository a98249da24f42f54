#!/usr/bin/env python3
"""bench/spriteCompare.py [--rounds N] [--build DIR] [--core C] [--seconds S] [--warmup W] [COUNT ...]
bench/spriteCompare.py --bounce [--rounds N] [--build DIR] [--core C] [--frames F] [--warmup W] [CASE ...]
bench/spriteCompare.py --platformer [--rounds N] [--build DIR] [--core C] [--frames F] [--warmup W] [WIDTH ...]

The engine against LOVE, whole process against whole process, each game run
by `quessa` and the same game run by `love` on one Xvfb display. Both
processes and the X server are pinned to one core (C, by default the last
one this runner may use) and Mesa's llvmpipe draws in the calling thread
(LP_NUM_THREADS=0), so that each side's CPU time is the work it asks for.
Each round runs both sides once per count or case, interleaved (the side
that starts alternates), so that both see the same machine. Each game says
when it starts counting and prints its result line when it stops; the
runner reads the CPU time of all of the process's threads from /proc at
both lines. Ratios are engine / LOVE, per round; their median is reported.

Sprites (the default): bench/sprites/sprites.cs and bench/sprites/love, COUNT
rotating 32 x 32 sprites (default 1,000 and 10,000), counted over S seconds
after W seconds of warm-up. Prints per count both sides' median ms/frame,
CPU ms a frame, peak resident memory, the ratios, and the memory each sprite
adds (the growth of peak RSS from the smallest count to the largest).

Bounce (--bounce): bench/bounce/bounce.cs and bench/bounce/love, 2,000 8 x 8
sprites bouncing off the walls and off each other, 16 ms of game time a
frame, F frames (default 600) counted after W frames (default 120). CASE is
"game" (as described), "tinted" (every sprite tinted from the start) or
"move" (moving and drawing without collisions); by default all three.
Prints per case both sides' median CPU ms a frame, the ratio, and what each
game counted (callbacks and wall hits a frame, the most hits of one sprite).

Platformer (--platformer): bench/platformer/platformer.cs and
bench/platformer/love, a level WIDTH tiles wide and 30 high (default widths
100, 1,000 and 10,000) with 50 walkers that fall, land, walk and jump on
its solid tiles and a camera that follows one of them, 16 ms of game time a
frame, F frames counted after W. Prints per width both sides' median CPU ms
a frame, the ratio, and what each game counted (landings, jumps, turns at
walls), so that the two are seen to do the same work.

Without `love` only the engine's side runs. With --offscreen only the
engine's side runs, once, in SDL's offscreen window without Xvfb: a check
that the game still runs, not a measurement."""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def write_png(path, size, pixel):
    """A size x size RGBA picture whose pixel (x, y) is pixel(x, y)."""
    rows = b""
    for y in range(size):
        rows += b"\0"
        for x in range(size):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ball_pixel(size):
    """A ball with transparent corners, so that both sides blend."""
    def pixel(x, y):
        centre = size / 2 - 0.5
        dx, dy = x - centre, y - centre
        inside = dx * dx + dy * dy <= (size / 2) ** 2
        step = 192 // size
        return (255 - x * step, 64 + y * step, (x * y) & 255, 255 if inside else 0)
    return pixel


def tile_pixel(size):
    """An opaque block with a darker rim, for the tiles of a level."""
    def pixel(x, y):
        rim = x in (0, size - 1) or y in (0, size - 1)
        return (96, 72, 48, 255) if rim else (160 + x * 4 % 64, 120 + y * 4 % 64, 80, 255)
    return pixel


def process_cpu(pid):
    """CPU seconds all live threads of the process have used, or None once it is gone."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    total += int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                pass
    except OSError:
        return None
    return total / 1e9


class Side:
    """One side of a comparison: the command that runs a game and what its lines mean."""

    def __init__(self, name, command, counting, result):
        self.name = name
        self.command = command
        self.counting = counting
        self.result = result


class Game:
    """A game both sides play: bench/FOLDER/SCRIPT run by `quessa` in a work
    folder and bench/FOLDER/love run by `love`, both shown the pictures
    PICTURES (name, size, pixel(size): a size x size picture written in the
    work folder, its path given to `love` before the game's own words); each
    prints a line matching `counting` when it starts counting its frames and
    one matching `result` when it stops."""

    def __init__(self, folder, script, pictures, counting, result):
        self.folder = folder
        self.script = script
        self.pictures = pictures
        self.counting = re.compile(counting)
        self.result = re.compile(result)

    def prepare(self, work):
        for name, size, pixel in self.pictures:
            write_png(os.path.join(work, name), size, pixel(size))
        shutil.copy(os.path.join(here, self.folder, self.script), work)

    def sides(self, quessa, love, work, tail):
        sides = [Side("engine", [quessa, self.script] + tail, self.counting, self.result)]
        if love:
            sides.append(Side("love", [love, os.path.join(here, self.folder, "love")] +
                              [os.path.join(work, name) for name, _, _ in self.pictures] + tail,
                              self.counting, self.result))
        return sides


def run(cmd, cwd, env, timeout, core, counting, result):
    """Runs one game. Returns its result line with the lines after it, the
    CPU seconds the process used between its counting and result lines, and
    its peak resident memory in KiB."""
    pin = (lambda: os.sched_setaffinity(0, {core})) if core is not None else None
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            preexec_fn=pin)
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    lines = []
    start_cpu = end_cpu = None
    found = None
    for raw in proc.stdout:
        line = raw.decode(errors="replace").rstrip("\n")
        lines.append(line)
        if found is None and start_cpu is None and counting.match(line):
            start_cpu = process_cpu(proc.pid)
        elif found is None and result.match(line):
            end_cpu = process_cpu(proc.pid)
            found = line
        elif found is not None:
            # What the game prints after its result belongs to the result.
            found += "\n" + line
    # Reaped here rather than by Popen, for the child's resource usage.
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    timer.cancel()
    if found is None:
        sys.exit("%s printed no result:\n%s" % (" ".join(cmd), "\n".join(lines[-40:])))
    cpu = end_cpu - start_cpu if None not in (start_cpu, end_cpu) else None
    return found, cpu, usage.ru_maxrss


def start_display(core):
    for number in range(90, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if core is not None:
                os.sched_setaffinity(server.pid, {core})
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % number):
                    return server, ":%d" % number
                time.sleep(0.05)
            server.kill()
    sys.exit("no Xvfb display could be started")


def environment(display, runtime):
    """What both sides run with: the display `display`, or SDL's offscreen
    window without one."""
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update({"XDG_RUNTIME_DIR": runtime, "QUESSA_RUNTIME_DIR": runtime,
                "QUESSA_HEADLESS_ALERTS": "1", "LP_NUM_THREADS": "0"})
    if display:
        env["DISPLAY"] = display
    else:
        env["SDL_VIDEODRIVER"] = "offscreen"
    return env


def add_run_arguments(parser, build):
    """The options every runner of both sides takes: rounds, the build
    folder (by default `build`), the core, and the engine's side alone
    offscreen."""
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default=build)
    parser.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)),
                        help="the core both sides and the X server run on; -1 leaves them free")
    parser.add_argument("--offscreen", action="store_true",
                        help="the engine's side alone in an offscreen window, without Xvfb (a check that it runs)")


def sides_to_run(args):
    """The engine and `love` (None when only the engine's side runs) for the
    parsed options; a --core of -1 becomes None."""
    if args.core < 0:
        args.core = None
    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        sys.exit("missing %s: build first" % quessa)
    love = None if args.offscreen else shutil.which("love")
    if not love and not args.offscreen:
        print("love is not installed: only the engine's side runs")
    return quessa, love


def compare(args, game, items, tail_of, timeout, quessa, love):
    """Runs the game's sides once a round for every item (the words after the
    game's own are tail_of(item)), interleaved; returns, per item and side,
    the list of (result lines, CPU seconds, peak RSS) of the rounds."""
    work = tempfile.mkdtemp(prefix="quessa-compare-")
    runtime = tempfile.mkdtemp(prefix="quessa-runtime-")
    os.chmod(runtime, 0o700)
    game.prepare(work)
    server, display = (None, None) if args.offscreen else start_display(args.core)
    env = environment(display, runtime)
    results = {item: {} for item in items}
    try:
        for round_number in range(args.rounds):
            for item in items:
                sides = game.sides(quessa, love, work, tail_of(item))
                if round_number % 2:
                    sides.reverse()
                for side in sides:
                    results[item].setdefault(side.name, []).append(
                        run(side.command, work, env, timeout, args.core, side.counting, side.result))
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    return results


def ratio_line(label, engine, love):
    ratios = [e / l for e, l in zip(engine, love) if e is not None and l]
    if not ratios:
        return "%s: no ratio" % label
    return "%s: median %.3f (rounds: %s)" % (label, statistics.median(ratios), " ".join("%.3f" % r for r in ratios))


def median_or_dash(values, width, scale=1.0):
    values = [v * scale for v in values if v is not None]
    return "%*.3f" % (width, statistics.median(values)) if values else "%*s" % (width, "-")


def sprites(args, quessa, love):
    counts = args.items or [1000, 10000]
    counts = [int(c) for c in counts]

    game = Game("sprites", "sprites.cs", [("sprite.png", 32, ball_pixel)], r"sprites \d+: counting$", r"sprites \d+: .* ms/frame")
    results = compare(args, game, counts, lambda count: [str(count), str(args.seconds), str(args.warmup)],
                      args.seconds + args.warmup + 120, quessa, love)
    names = ["engine", "love"] if love else ["engine"]
    print("%8s  %-6s  %10s  %12s  %12s" % ("sprites", "side", "ms/frame", "CPU ms/frame", "peak RSS KiB"))
    peaks = {}
    for count in counts:
        per_frame = {}
        for name in names:
            runs = results[count][name]
            ms = [float(line.splitlines()[0].split(":")[1].split()[0]) for line, _, _ in runs]
            # The CPU of the counted seconds, spread over the frames they held.
            per_frame[name] = [cpu * 1000.0 / (args.seconds * 1000.0 / m) if cpu is not None else None
                               for (_, cpu, _), m in zip(runs, ms)]
            rss = max(r[2] for r in runs)
            peaks[(name, count)] = rss
            print("%8d  %-6s  %10.3f  %s  %12d" % (count, name, statistics.median(ms),
                                                   median_or_dash(per_frame[name], 12), rss))
        if love:
            print("%8d  %s" % (count, ratio_line("CPU ratio engine/LOVE", per_frame["engine"], per_frame["love"])))
    if len(counts) > 1:
        low, high = min(counts), max(counts)
        for name in names:
            per = (peaks[(name, high)] - peaks[(name, low)]) * 1024.0 / (high - low)
            print("memory per sprite, %-6s: %.2f KiB (%d bytes)" % (name, per / 1024.0, per))


def bounce(args, quessa, love):
    cases = args.items or ["game", "tinted", "move"]
    for case in cases:
        if case not in ("game", "tinted", "move"):
            sys.exit("unknown case %s: game, tinted or move" % case)

    game = Game("bounce", "bounce.cs", [("ball.png", 8, ball_pixel)], r"bounce \w+: counting$", r"bounce \w+: \d+ frames,")
    results = compare(args, game, cases, lambda case: [case, str(args.frames), str(args.warmup)], 600, quessa, love)
    names = ["engine", "love"] if love else ["engine"]
    print("%-7s %-6s %12s %14s %12s %10s" % ("case", "side", "CPU ms/frame", "callbacks/frame", "walls/frame",
                                              "most hits"))
    for case in cases:
        per_frame = {}
        for name in names:
            runs = results[case][name]
            per_frame[name] = [cpu * 1000.0 / args.frames if cpu is not None else None for _, cpu, _ in runs]
            line = runs[-1][0]
            counted = re.search(r"([\d.e+-]+) callbacks/frame, ([\d.e+-]+) walls/frame.*most hits (\d+)", line, re.S)
            print("%-7s %-6s %s %14s %12s %10s" % (case, name, median_or_dash(per_frame[name], 12),
                                                   counted.group(1), counted.group(2), counted.group(3)))
        if love:
            print("%-7s %s" % (case, ratio_line("CPU ratio engine/LOVE", per_frame["engine"], per_frame["love"])))


def platformer(args, quessa, love):
    widths = [int(w) for w in (args.items or [100, 1000, 10000])]
    game = Game("platformer", "platformer.cs", [("tile.png", 16, tile_pixel), ("ball.png", 16, ball_pixel)],
                r"platformer \d+: counting$", r"platformer \d+: \d+ frames,")
    results = compare(args, game, widths, lambda width: [str(width), str(args.frames), str(args.warmup)], 600,
                      quessa, love)
    names = ["engine", "love"] if love else ["engine"]
    print("%8s %-6s %12s %9s %7s %7s" % ("width", "side", "CPU ms/frame", "landings", "jumps", "turns"))
    for width in widths:
        per_frame = {}
        for name in names:
            runs = results[width][name]
            per_frame[name] = [cpu * 1000.0 / args.frames if cpu is not None else None for _, cpu, _ in runs]
            counted = re.search(r"(\d+) landings, (\d+) jumps, (\d+) turns", runs[-1][0])
            print("%8d %-6s %s %9s %7s %7s" % (width, name, median_or_dash(per_frame[name], 12), *counted.groups()))
        if love:
            print("%8d %s" % (width, ratio_line("CPU ratio engine/LOVE", per_frame["engine"], per_frame["love"])))


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[0])
    game = parser.add_mutually_exclusive_group()
    game.add_argument("--bounce", action="store_true", help="the bounce game instead of the sprites")
    game.add_argument("--platformer", action="store_true", help="the platformer instead of the sprites")
    add_run_arguments(parser, os.path.join(here, "..", "build"))
    parser.add_argument("--seconds", type=float, default=5, help="sprites: seconds counted")
    parser.add_argument("--frames", type=int, default=600, help="bounce, platformer: frames counted")
    parser.add_argument("--warmup", type=float,
                        help="seconds (sprites, default 2) or frames (bounce and platformer, default 120)")
    parser.add_argument("items", nargs="*", help="sprite counts, bounce cases or platformer widths")
    args = parser.parse_args()
    counts_frames = args.bounce or args.platformer
    if args.warmup is None:
        args.warmup = 120 if counts_frames else 2
    if counts_frames:
        args.warmup = int(args.warmup)

    quessa, love = sides_to_run(args)
    (bounce if args.bounce else platformer if args.platformer else sprites)(args, quessa, love)


if __name__ == "__main__":
    main()
