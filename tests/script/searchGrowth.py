#!/usr/bin/env python3
"""searchGrowth.py QUESSA: wildcard matching, file listings and writing new
files into one folder cost in proportion to their size, measured by the
real executable.

Each case times one piece of work at a small and a large size inside one
game process (the least time of three rounds, each repeated until the small
size takes a measurable while), so both sizes meet the same machine load.
A case fails when the large size costs more than LIMIT times the small one:
linear work stays near the size ratio, while work that grows with the square
of the size, or exponentially, lands far above the limit. The large size is
given up on past 20 times the small one's time, so a slow build fails
quickly instead of running for minutes."""
import os
import shutil
import sys

import gameProcess

# Names the game's listing finds: FILES in small/ and 4 x FILES in big/.
FILES = 4000

GAME = r"""
function nothing() {}
function listAll(%pattern)
{
   %count = 0;
   for (%f = findFirstFile(%pattern); %f !$= ""; %f = findNextFile(%pattern))
      %count++;
   return %count;
}
function small() { setModPaths("small"); }
// %count new files written through FileObject into a folder of their own.
$made = 0;
function writeNew(%count)
{
   $made++;
   for (%i = 0; %i < %count; %i++) {
      %file = new FileObject();
      %file.openForWrite("made" @ $made @ "/f" @ %i @ ".txt");
      %file.close();
      %file.delete();
   }
}
function big() { setModPaths("big"); }

// %reps calls of %fn(%arg), in ms; stops once past %cap ms.
function timed(%fn, %arg, %reps, %cap)
{
   %start = getRealTime();
   for (%i = 0; %i < %reps && getRealTime() - %start <= %cap; %i++)
      call(%fn, %arg);
   return getRealTime() - %start;
}

function growth(%what, %fn, %setSmall, %small, %setBig, %big)
{
   call(%setSmall);
   for (%reps = 1; timed(%fn, %small, %reps, 100000) < 50; %reps *= 2) {}
   %leastSmall = 100000;
   %leastBig = 100000;
   for (%round = 0; %round < 3 && %leastBig <= 20 * %leastSmall; %round++) {
      call(%setSmall);
      %time = timed(%fn, %small, %reps, 100000);
      if (%time < %leastSmall)
         %leastSmall = %time;
      call(%setBig);
      %time = timed(%fn, %big, %reps, 20 * %leastSmall);
      if (%time < %leastBig)
         %leastBig = %time;
   }
   echo("growth: " @ %what SPC %leastSmall SPC %leastBig SPC %reps);
}

// One 40-letter name, and patterns of stars each followed by a letter of it
// that end in a letter it lacks: every star has many places to try.
$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = 1;
%five = "$*a*a*a*a*b";
%ten = "$*a*a*a*a*a*a*a*a*a*b";
growth("deleteVariables", "deleteVariables", "nothing", %five, "nothing", %ten);
growth("export", "export", "nothing", %five, "nothing", %ten);

small();
echo("listed: small " @ listAll("small/*") SPC getFileCount("small/*"));
big();
echo("listed: big " @ listAll("big/*") SPC getFileCount("big/*"));
growth("findFirstFile and findNextFile", "listAll", "small", "small/*", "big", "big/*");
growth("getFileCount", "getFileCount", "small", "small/*", "big", "big/*");
growth("FileObject writing new files", "writeNew", "nothing", 1000, "nothing", 4000);
quit();
"""

# (what the game measured, how much larger its large size is, the most its
# large size may cost against its small one)
CASES = [
    ("deleteVariables", "twice the pattern", 4),
    ("export", "twice the pattern", 4),
    ("findFirstFile and findNextFile", "four times the files", 8),
    ("getFileCount", "four times the files", 8),
    ("FileObject writing new files", "four times the files", 8),
]


def main():
    quessa = sys.argv[1]
    game = gameProcess.make_game({"main.cs": GAME})
    for folder, count in (("small", FILES), ("big", 4 * FILES)):
        os.makedirs(os.path.join(game, folder))
        for i in range(count):
            open(os.path.join(game, folder, "f%05d.txt" % i), "w").close()
    status, output = gameProcess.run(quessa, game, timeout=240)
    shutil.rmtree(game, ignore_errors=True)
    lines = output.splitlines()
    failures = 0
    checks = 0

    for line, want in (("listed: small", FILES), ("listed: big", 4 * FILES)):
        checks += 1
        if "%s %d %d" % (line, want, want) not in lines:
            failures += 1
            print("FAIL: expected %r with %d files twice in:\n%s" % (line, want, output[-3000:]))

    measured = {}
    for line in lines:
        if line.startswith("growth: "):
            words = line[len("growth: "):].rsplit(" ", 3)
            measured[words[0]] = (int(words[1]), int(words[2]), int(words[3]))
    for what, larger, limit in CASES:
        checks += 1
        if what not in measured:
            failures += 1
            print("FAIL: %s was not measured:\n%s" % (what, output[-3000:]))
            continue
        small, big, reps = measured[what]
        ratio = big / max(small, 1)
        print("%s: %d ms, with %s %d ms (%.1f times; %d calls each)" % (what, small, larger, big, ratio, reps))
        if ratio > limit:
            failures += 1
            print("FAIL: %s with %s cost %.1f times as much, more than %d times" % (what, larger, ratio, limit))
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
