#!/usr/bin/env python3
"""loadMemory.py QUESSA: a compiled script costs memory by its size, not by
its size times how deep it nests. A game execs a script of calls nested
DEPTH deep (compiled to a file, which the game then loads and runs) and one
nested twice as deep; twice the depth may take at most about twice the
memory of the game beside a script of one call, never the four times a cost
that grows with the square of the depth would."""
import sys

import gameProcess

DEPTH = 1500
# Below this the engine's own memory and the allocator's rounding say more
# than the script does.
FLOOR = 16 << 20


def peak_memory(quessa, depth):
    """The game's peak resident memory, in bytes, running calls nested
    `depth` deep; None when it did not run them."""
    deep = "$r = " + "same(" * depth + "7" + ")" * depth + ";\n"
    main = ("function same(%x)\n{\n   return %x;\n}\n"
            "if (exec(\"game/deep.cs\") && $r == 7)\n   echo(\"ran\");\nquit();\n")
    folder = gameProcess.make_game({"main.cs": main, "game/deep.cs": deep})
    status, output, peak = gameProcess.run_measured(quessa, folder)
    if status != 0 or "ran" not in output.split("\n"):
        print(output[-2000:])
        return None
    return peak


def main():
    quessa = sys.argv[1]
    failures = 0
    base = peak_memory(quessa, 1)
    single = peak_memory(quessa, DEPTH)
    double = peak_memory(quessa, 2 * DEPTH)
    if None in (base, single, double):
        print("FAIL: the nested calls did not run")
        return gameProcess.verdict(1, 1)
    grown = max(single - base, FLOOR)
    print("memory beside one call: %d MB at depth %d, %d MB at depth %d" %
          ((single - base) >> 20, DEPTH, (double - base) >> 20, 2 * DEPTH))
    if double - base > 3 * grown:
        print("FAIL: twice the depth took %.1f times the memory" % ((double - base) / grown))
        failures += 1
    return gameProcess.verdict(failures, 1)


if __name__ == "__main__":
    sys.exit(main())
