#!/usr/bin/env python3
"""growthRepetitions.py QUESSA: a growth check (growth.py) whose size may not
grow asks for its work more times instead, and it tells a game that does
the work as often as asked from one that does it once, whatever it is asked:

  each      sums n numbers as many times as asked: the check passes
  once      sums them once: the check fails, saying that its cost does not
            follow its repetition count
  after     sums them as often as asked, after summing n / 2 numbers once
            for all: what is done once may cost part of a repetition, and
            passes

The sizes cannot double (largest is four times the first), so each check
asks for repetitions at once. Under the sanitizers each game runs once,
unjudged, as every growth check does there: a sanitized start-up varies by
more on a loaded machine than a sum costs, so no verdict there would be
about the check."""
import os
import shutil
import sys

import gameProcess
import growth

GAME = r"""
%case = $Game::argv2;
%n = $Game::argv3;
function sum(%n)
{
   for (%i = 0; %i < %n; %i++)
      %sum += %i;
}
if (%case $= "after")
   sum(%n / 2);
%times = %case $= "once" ? 1 : $Game::argv4;
for (%rep = 0; %rep < %times; %rep++)
   sum(%n);
quit();
"""

# (case, whether its check passes, what its line must say); the counts stay
# below 2^24, which a script number holds exactly.
CASES = [
    ("each", True, "cost"),
    ("once", False, "its cost does not follow its repetition count"),
    ("after", True, "cost"),
]
SIZE = 4000000


def main():
    folder = gameProcess.make_game({"main.cs": GAME})
    failures = 0
    try:
        if os.environ.get("QUESSA_SANITIZED"):
            for case, _, _ in CASES:
                result = growth.unmeasured(sys.argv[1], folder, case, SIZE // 32, SIZE // 8, None, 300)
                print(result.line)
                failures += not result.ok
            return gameProcess.verdict(failures, len(CASES))
        for case, passes, says in CASES:
            # A sum costs what its length asks, so the limit on the ratio is
            # wide: what this check judges is the repetitions, and a processor
            # whose clock changes with its neighbours' load must not decide it.
            result = growth.check(sys.argv[1], folder, case, SIZE, largest=4 * SIZE, enough=0.15, limit=16)
            # The check's own line is shown without its "FAIL" where failing
            # is what this check wants.
            print("%s: %s" % (case, result.line.replace("FAIL: ", "failed as due: ") if not passes else result.line))
            if result.ok != passes or says not in result.line:
                failures += 1
                print("FAIL: the check of %s %s" % (case, "failed" if passes else "passed, or failed for another reason"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return gameProcess.verdict(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
