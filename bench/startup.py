#!/usr/bin/env python3
"""bench/startup.py EXE [EXE2] [--runs N]

What an empty game ("quit();") costs to start and stop, measured from
outside as whole processes: the shared libraries the dynamic loader starts
(LD_DEBUG=files) and the median wall time of N runs, once with SDL's
offscreen video driver named and once with no display at all. Given two
executables (say the build before and after a change) their runs alternate,
so both see the same machine, and each pair's difference is reported too."""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

SETTINGS = {
    "offscreen": {"SDL_VIDEODRIVER": "offscreen"},
    "no display": {"SDL_VIDEODRIVER": "", "DISPLAY": "", "WAYLAND_DISPLAY": ""},
}


def environment(folder, setting):
    env = dict(os.environ)
    env.update({"QUESSA_HEADLESS_ALERTS": "1", "ALSOFT_DRIVERS": "null", "QUESSA_RUNTIME_DIR": folder,
                "XDG_DATA_HOME": os.path.join(folder, "data")})
    env.update(SETTINGS[setting])
    return env


def libraries(exe, folder, setting):
    env = environment(folder, setting)
    env["LD_DEBUG"] = "files"
    run = subprocess.run([exe, "main.cs"], cwd=folder, env=env, capture_output=True, text=True, check=True)
    return {line.split("calling init: ", 1)[1] for line in run.stderr.splitlines() if "calling init: " in line}


def seconds(exe, folder, setting):
    env = environment(folder, setting)
    start = time.perf_counter()
    subprocess.run([exe, "main.cs"], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exes", nargs="+", help="one or two quessa executables")
    parser.add_argument("--runs", type=int, default=100)
    args = parser.parse_args()
    exes = [os.path.abspath(exe) for exe in args.exes[:2]]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "main.cs"), "w") as script:
            script.write("quit();\n")
        for setting in SETTINGS:
            found = [libraries(exe, folder, setting) for exe in exes]
            for exe, libs in zip(exes, found):
                print("%-10s %s: %d shared objects" % (setting, exe, len(libs)))
            if len(found) == 2:
                for mark, libs in (("-", found[0] - found[1]), ("+", found[1] - found[0])):
                    for lib in sorted(libs):
                        print("           %s %s" % (mark, lib))
            times = [[] for _ in exes]
            for i in range(args.runs):
                order = list(range(len(exes))) if i % 2 == 0 else list(reversed(range(len(exes))))
                for which in order:
                    times[which].append(seconds(exes[which], folder, setting))
            for exe, taken in zip(exes, times):
                print("%-10s %s: median %.2f ms over %d runs" % (setting, exe, 1000 * statistics.median(taken),
                                                                  len(taken)))
            if len(exes) == 2:
                pairs = [b - a for a, b in zip(times[0], times[1])]
                print("%-10s second minus first, median of pairs: %+.2f ms" % (setting,
                                                                             1000 * statistics.median(pairs)))


if __name__ == "__main__":
    main()
