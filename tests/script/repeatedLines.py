#!/usr/bin/env python3
"""repeatedLines.py QUESSA: a line printed over and over, as a script error
inside a runaway loop prints it, reaches the terminal and console.log only
three times in a row; the further copies are counted, and one line gives
the count when a different line comes or the game ends. Lines printed a few
times stay as they are."""
import os
import shutil
import sys

import gameProcess

RUNAWAY = "Accessing local variable in global scope... failed: %t"

# The game: a line printed twice, one printed 100,000 times and ended by
# another, and at last a bound command's runaway error (a local variable at
# global scope, evaluated from the event queue as key bindings are), still
# repeating when the game quits.
GAME = ("setLogMode(2);\n"
        "echo(\"twice\");\n"
        "echo(\"twice\");\n"
        "for (%i = 0; %i < 100000; %i++)\n"
        "   echo(\"the same line\");\n"
        "echo(\"a different line\");\n"
        "schedule(0, 0, \"eval\", \"for ($i = 0; $i < 20000; $i++) %t = $i;\");\n"
        "schedule(10, 0, \"quit\");\n")

EXPECTED = ["twice", "twice"] + ["the same line"] * 3 + [
    "(the line above was repeated 99997 more times)", "a different line"] + [RUNAWAY] * 3 + [
    "(the line above was repeated 19997 more times)"]

# Everything the game prints fits in a few hundred bytes; the copies alone
# would take megabytes.
MAX_LOG_SIZE = 4096


def main():
    quessa = sys.argv[1]
    folder = gameProcess.make_game({"main.cs": GAME})
    status, output = gameProcess.run(quessa, folder)
    checks = 0
    failures = 0

    # What the engine prints at start and end may change; the game's own
    # lines and counts may not.
    def the_games(lines):
        lines = lines[lines.index("twice"):] if "twice" in lines else lines
        return lines[:len(EXPECTED)] + [line for line in lines[len(EXPECTED):] if line in EXPECTED]

    checks += 1
    terminal = the_games(output.splitlines())
    if status != 0 or terminal != EXPECTED:
        failures += 1
        print("FAIL: the terminal showed (status %d):\n%s\nexpected:\n%s"
              % (status, "\n".join(terminal[:40]), "\n".join(EXPECTED)))

    checks += 1
    path = os.path.join(folder, "console.log")
    size = os.path.getsize(path) if os.path.exists(path) else -1
    with open(path, "rb") as log:
        lines = log.read().decode("utf-8", "replace").split("\r\n")
    # The dated header first, and the last line ends like every other.
    logged = the_games(lines[1:-1])
    if not 0 < size <= MAX_LOG_SIZE or logged != EXPECTED or lines[-1] != "":
        failures += 1
        print("FAIL: console.log is %d bytes (at most %d expected) and holds:\n%s\nexpected:\n%s"
              % (size, MAX_LOG_SIZE, "\n".join(logged[:40]), "\n".join(EXPECTED)))
    shutil.rmtree(folder, ignore_errors=True)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
