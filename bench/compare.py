#!/usr/bin/env python3
"""bench/compare.py [--rounds N] [--build DIR] [--no-callgrind] [NAME ...]

Runs every bench/scripts/NAME.cs as a whole `quessa` process and NAME.lua as a
whole `lua5.4` process, the way a user would start either. Each round runs both
sides' empty script and each program once, interleaved so that both sides see
the same machine; each side's empty-script CPU time (user and system) is
subtracted from its program's of the same round, and the rounds' ratios
(engine / Lua) are paired.

Beside the times it counts the instructions each side executes (callgrind, one
run each, the empty script's count subtracted): a count does not move with
the machine's load, so it settles what a busy machine's times cannot.

Both sides print their result; the table shows both and says where they
differ, and why when the reason is known. A program that takes its size as
its argument runs once per size of SIZES, each a row of its own: its
counts across the sizes show how its cost grows."""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
scripts = os.path.join(here, "scripts")

# Why a program's two results differ. Script variables hold 32-bit floats,
# numbers become "%g" texts where they pass as text (echo, returned values)
# and "%" takes the remainder toward zero; Lua keeps 64-bit integers and
# doubles and its "%" floors.
NOTES = {
    "floatLoop": "32-bit float variables",
    "locals": "32-bit floats; % toward zero, Lua's floors",
    "methods": "returned values are %g texts: the sum stops at 1e+06",
    "objects": "32-bit float sum, printed %g",
    "strcat": "printed %g",
    "variables": "printed %g",
}
# Programs that take their size as their argument, and the sizes they run at.
SIZES = {
    "append": ["10000", "100000", "1000000"],
}
# Where the counts mislead.
COUNT_NOTES = {
    "strcat": "Lua's time there is in the kernel, which callgrind does not count",
}


def run(cmd, env):
    done = subprocess.run(cmd, cwd=scripts, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(cmd), done.returncode, done.stdout[-2000:], done.stderr[-2000:]))
    return done


def timed(cmd, env):
    """The CPU time (user and system) the whole process took, and its output."""
    with tempfile.TemporaryFile(mode="w+") as out:
        child = subprocess.Popen(cmd, cwd=scripts, env=env, stdout=out, stderr=subprocess.STDOUT, text=True)
        _, status, usage = os.wait4(child.pid, 0)
        out.seek(0)
        output = out.read()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed (%d):\n%s" % (" ".join(cmd), os.waitstatus_to_exitcode(status), output[-2000:]))
    return usage.ru_utime + usage.ru_stime, output


def instructions(cmd, env):
    """Instructions the whole process executes, counted by callgrind."""
    done = run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd, env)
    found = re.search(r"Collected\s*:\s*([0-9]+)", done.stderr) or re.search(r"refs:\s*([0-9,]+)", done.stderr)
    if not found:
        sys.exit("no instruction count from callgrind for %s:\n%s" % (" ".join(cmd), done.stderr[-2000:]))
    return int(found.group(1).replace(",", ""))


def result_line(text):
    # The engine's own start-up and shut-down lines stand around the result.
    lines = [l for l in text.splitlines() if l.strip() and "Unknown command" not in l]
    return lines[-1].strip() if lines else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--no-callgrind", action="store_true", help="times only")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()

    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        sys.exit("missing %s: build first" % quessa)
    programs = args.names or sorted(f[:-3] for f in os.listdir(scripts) if f.endswith(".cs") and f != "empty.cs")
    # Each row: its name, the script and the arguments it runs with.
    rows = {}
    for p in programs:
        for size in SIZES.get(p, [None]):
            rows[p if size is None else "%s %s" % (p, size)] = (p, [size] if size else [])
    names = list(rows)

    env = dict(os.environ)
    runtime = tempfile.mkdtemp(prefix="quessa-bench-")
    # Both sides run as on a headless machine: with no display to reach, the
    # engine starts no window system (and loads none).
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update({"QUESSA_RUNTIME_DIR": runtime, "QUESSA_HEADLESS_ALERTS": "1"})
    engine = lambda name: [quessa, rows.get(name, (name, []))[0] + ".cs"] + rows.get(name, (name, []))[1]
    lua = lambda name: ["lua5.4", rows.get(name, (name, []))[0] + ".lua"] + rows.get(name, (name, []))[1]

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
            r["out"] = (result_line(oute), result_line(outl))

    counts = {}
    if not args.no_callgrind:
        base_e = instructions(engine("empty"), env)
        base_l = instructions(lua("empty"), env)
        counts["empty"] = (base_e, base_l)
        for n in names:
            counts[n] = (instructions(engine(n), env) - base_e, instructions(lua(n), env) - base_l)

    med = statistics.median
    print("start-up (empty script) CPU: quessa %.1f ms, lua5.4 %.1f ms (medians of %d rounds)"
          % (med(empty_e) * 1000, med(empty_l) * 1000, args.rounds))
    if counts:
        print("start-up instructions: quessa %d, lua5.4 %d" % counts["empty"])
    print("%-14s %10s %10s %7s %7s   %13s %13s %7s   %s" % ("program", "quessa cpu", "lua cpu", "min x", "med x",
                                                       "quessa instr", "lua instr", "instr x", "results (quessa | lua)"))
    for n in names:
        r = results[n]
        if n in counts:
            ce, cl = counts[n]
            instr = "%13d %13d %7.2f" % (ce, cl, ce / max(cl, 1))
        else:
            instr = "%13s %13s %7s" % ("-", "-", "-")
        same = r["out"][0] == r["out"][1]
        note = NOTES.get(rows[n][0])
        verdict = "same" if same else "differ" + (" (%s)" % note if note else "")
        print("%-14s %10.1f %10.1f %7.2f %7.2f   %s   %s | %s: %s" % (n, med(r["e"]) * 1000, med(r["l"]) * 1000,
                                                                 min(r["ratio"]), med(r["ratio"]), instr,
                                                                 r["out"][0], r["out"][1], verdict))
    for n in names:
        if rows[n][0] in COUNT_NOTES and n in counts:
            print("%s: instruction counts: %s" % (n, COUNT_NOTES[rows[n][0]]))


if __name__ == "__main__":
    main()
