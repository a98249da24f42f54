#!/usr/bin/env python3
"""sameOutput.py QUESSA: the same game prints the same lines on every run,
whatever addresses the system gives the process. The game walks the dynamic
fields of objects by index: a few fields, a table with long chains (many
fields), fields copied from another object, and fields removed and written
again. Each run's lines are compared with the first run's."""
import sys

import gameProcess

RUNS = 4

GAME = r"""
function show(%object)
{
   %count = %object.getDynamicFieldCount();
   for (%i = 0; %i < %count; %i++)
      echo("field " @ %object.getName() @ " " @ %i @ " " @ getField(%object.getDynamicField(%i), 0));
}

new ScriptObject(Few) { colour = "red"; speed = 3; name2 = "x"; };
new ScriptObject(Many);
for (%i = 0; %i < 200; %i++)
   Many.setFieldValue("field" @ %i, %i);
new ScriptObject(Copy : Few) { extra = 1; };
new ScriptObject(Changed) { a = 1; b = 2; c = 3; d = 4; };
Changed.b = "";
Changed.e = 5;
Changed.b = 6;
show(Few);
show(Many);
show(Copy);
show(Changed);
quit();
"""


def field_lines(output):
    return [line for line in output.splitlines() if line.startswith("field ")]


def main():
    quessa = sys.argv[1]
    folder = gameProcess.make_game({"main.cs": GAME})
    failures = 0
    first = None
    for run in range(RUNS):
        status, output = gameProcess.run(quessa, folder)
        lines = field_lines(output)
        if status != 0 or len(lines) != 3 + 200 + 4 + 5:
            failures += 1
            print("FAIL: run %d ended with status %d and %d field lines:\n%s" % (run + 1, status, len(lines), output))
        elif first is None:
            first = lines
        elif lines != first:
            failures += 1
            changed = next(i for i, (a, b) in enumerate(zip(first, lines)) if a != b)
            print("FAIL: run %d printed %r where run 1 printed %r" % (run + 1, lines[changed], first[changed]))
    return gameProcess.verdict(failures, RUNS)


if __name__ == "__main__":
    sys.exit(main())
