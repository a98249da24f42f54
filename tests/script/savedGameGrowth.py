#!/usr/bin/env python3
"""savedGameGrowth.py QUESSA: loading a saved game with exec costs in
proportion to the objects it makes. A game saves n script objects of seven
fields in a group (as a tower defence saves its state) and n * 4; each save
is then loaded by a game of its own, and the same objects are made by a
script loop in others. What the four times larger save adds to a load, in
peak memory and in CPU time, is compared with what the same added objects
cost when a loop makes them: a load that takes many times the objects' own
memory or work (a form of the code kept for each of its instructions, say)
fails, however large the saves. Whole processes started alike, each side's
start-up paid the same; CPU time is the least of a few rounds, so a busy
machine gives the verdict an idle one does. Under the sanitizers the loads
run once, unjudged."""
import os
import sys

import gameProcess

GAME = r"""
$step = $Game::argv2;
$n = $Game::argv3;
%file = "saves/game" @ $n @ ".cs";
function onExit() {}
if ($step $= "load") {
   if (!exec(%file) || BenchGame.getCount() != $n)
      echo("FAIL: the save of " @ $n @ " objects loaded " @ (isObject(BenchGame) ? BenchGame.getCount() : "nothing"));
   else {
      %last = BenchGame.getObject($n - 1);
      %i = $n - 1;
      if (%last.kind !$= ("tower" @ %i % 7) || %last.x != (%i % 1000) * 1.25 || %last.level != %i % 5)
         echo("FAIL: the last object loaded as " @ %last.kind SPC %last.x SPC %last.level);
   }
} else {
   %game = new ScriptGroup(BenchGame);
   for (%i = 0; %i < $n; %i++)
      %game.add(new ScriptObject() {
         class = "Unit";
         kind = "tower" @ %i % 7;
         x = (%i % 1000) * 1.25;
         y = mFloor(%i / 1000) * 2.5;
         health = 100 - %i % 50;
         target = "creep" @ %i % 997;
         level = %i % 5;
      });
   if ($step $= "save" && !%game.save(%file))
      echo("FAIL: the save of " @ $n @ " objects");
}
quit();
"""
SMALL = 8000
FACTOR = 4
ROUNDS = 3
# What the added objects may cost a load beside what they cost made by a
# loop: the code of a save is compiled, checked and run once, so some times
# the objects' own memory and work, never the tens of times a form kept per
# instruction of the whole file costs.
MEMORY_LIMIT = 5.0
CPU_LIMIT = 7.0


def main():
    quessa = sys.argv[1]
    sanitized = "QUESSA_SANITIZED" in os.environ
    folder = gameProcess.make_game({"main.cs": GAME})
    sizes = (SMALL // 8, SMALL // 2) if sanitized else (SMALL, SMALL * FACTOR)
    failures = checks = 0

    def play(step, n):
        """(CPU seconds, peak bytes) of one game; None when it failed."""
        if step == "load":
            # A fresh save is compiled, not read from an earlier compile.
            compiled = os.path.join(folder, "saves", "game%d.cs.dso" % n)
            if os.path.exists(compiled):
                os.remove(compiled)
        status, output, cpu, peak = gameProcess.run_used(quessa, folder, [step, n])
        if status != 0 or "FAIL" in output:
            print("FAIL: %s %d: status %s:\n%s" % (step, n, status, output[-2000:]))
            return None
        return cpu, peak

    for n in sizes:
        checks += 1
        if play("save", n) is None:
            failures += 1
            return gameProcess.verdict(failures, checks)
    used = {}
    for _ in range(1 if sanitized else ROUNDS):
        for n in sizes:
            for step in ("make", "load"):
                got = play(step, n)
                if got is None:
                    return gameProcess.verdict(failures + 1, checks + 1)
                cpu, peak = used.get((step, n), (float("inf"), 0))
                used[(step, n)] = (min(cpu, got[0]), max(peak, got[1]))
    checks += 1
    if sanitized:
        print("sizes %d and %d loaded (unjudged under the sanitizers)" % sizes)
        return gameProcess.verdict(failures, checks)
    small, large = sizes

    def added(step, what):
        return used[(step, large)][what] - used[(step, small)][what]

    for what, name, unit, limit in ((1, "peak memory", 1 << 20, MEMORY_LIMIT), (0, "CPU time", 1e-3, CPU_LIMIT)):
        checks += 1
        made, loaded = added("make", what), added("load", what)
        ratio = loaded / max(made, unit)
        line = "%d more objects: %s %.0f made by a loop, %.0f loaded (%.1fx, at most %.1fx)" % (
            large - small, name + (" (MB)" if what else " (ms)"), made / unit, loaded / unit, ratio, limit)
        if ratio > limit:
            failures += 1
            line = "FAIL: " + line
        print(line)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
