#!/usr/bin/env python3
"""bench/compare.py [--rounds N] [--build DIR] [NAME ...]

Runs every bench/scripts/NAME.cs as a whole `quessa` process and NAME.lua as a
whole `lua5.4` process, the way a user would start either. Each round runs both
sides' empty script and each program once, interleaved so that both sides see
the same machine; each side's empty-script time is subtracted from its program
time of the same round, and the rounds' ratios (engine / Lua) are paired.
Prints per program the median times and the min and median ratios, and the
start-up times of both sides."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
scripts = os.path.join(here, "scripts")


def timed(cmd, env):
    start = time.perf_counter()
    done = subprocess.run(cmd, cwd=scripts, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (" ".join(cmd), done.returncode, done.stdout[-2000:]))
    return elapsed, done.stdout


def last_line(text):
    # The engine's own start-up and shut-down lines stand around the result.
    lines = [l for l in text.splitlines() if l.strip() and "Unknown command" not in l]
    return lines[-1] if lines else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()

    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        sys.exit("missing %s: build first" % quessa)
    names = args.names or sorted(f[:-3] for f in os.listdir(scripts) if f.endswith(".cs") and f != "empty.cs")

    env = dict(os.environ)
    runtime = tempfile.mkdtemp(prefix="quessa-bench-")
    # Both sides run as on a headless machine: with no display to reach, the
    # engine starts no window system (and loads none).
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update({"QUESSA_RUNTIME_DIR": runtime, "QUESSA_HEADLESS_ALERTS": "1"})
    engine = lambda name: [quessa, name + ".cs"]
    lua = lambda name: ["lua5.4", name + ".lua"]

    empty_e, empty_l = [], []
    results = {n: {"e": [], "l": [], "ratio": [], "out": ("", "")} for n in names}
    for _ in range(args.rounds):
        te0, _ = timed(engine("empty"), env)
        tl0, _ = timed(lua("empty"), env)
        empty_e.append(te0)
        empty_l.append(tl0)
        for n in names:
            te, oute = timed(engine(n), env)
            tl, outl = timed(lua(n), env)
            r = results[n]
            r["e"].append(te - te0)
            r["l"].append(tl - tl0)
            r["ratio"].append((te - te0) / max(tl - tl0, 1e-6))
            r["out"] = (last_line(oute), last_line(outl))

    med = statistics.median
    print("start-up (empty script): quessa %.1f ms, lua5.4 %.1f ms (medians of %d)"
          % (med(empty_e) * 1000, med(empty_l) * 1000, args.rounds))
    print("%-10s %11s %11s %9s %9s   %s" % ("program", "quessa ms", "lua ms", "min x", "median x", "last lines (quessa | lua)"))
    for n in names:
        r = results[n]
        print("%-10s %11.1f %11.1f %9.2f %9.2f   %s | %s" % (n, med(r["e"]) * 1000, med(r["l"]) * 1000, min(r["ratio"]),
                                                        med(r["ratio"]), r["out"][0], r["out"][1]))


if __name__ == "__main__":
    main()
