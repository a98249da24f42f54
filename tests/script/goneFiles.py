#!/usr/bin/env python3
"""goneFiles.py QUESSA: files another program removes or renames while a
game runs (rm, mv, a player deleting a save) are gone for the game at once:
isFile answers 0, and findFirstFile, findNextFile and getFileCount pass
them over, for files the game found by a scan, by name or by writing them.
A file another program makes is found by name, and then by the searches.

The game says when it has looked, then waits for the driver's sign (a file
it looks for) before it looks again."""
import os
import sys
import threading
import subprocess

import gameProcess

GAME = r"""
function show(%what, %value)
{
   echo("gone: " @ %what @ " = " @ %value);
}
function listing()
{
   %list = "";
   for (%f = findFirstFile("data/*.txt"); %f !$= ""; %f = findNextFile("data/*.txt"))
      %list = %list SPC fileName(%f);
   return "|" @ %list;
}
setModPaths("data");
%f = new FileObject();
%f.openForWrite("data/written.txt");
%f.writeLine("a save");
%f.delete();
show("before", isFile("data/a.txt") SPC isFile("data/b.txt") SPC isFile("data/written.txt") SPC
               getFileCount("data/*.txt") SPC listing());
echo("gone: ready");
$waited = 0;
function waitForSign()
{
   // The sign is looked up by name: a file another program made is found.
   if (!isFile("sign.txt") && $waited++ < 2400)
      return schedule(50, 0, "waitForSign");
   show("after", isFile("data/a.txt") SPC fileSize("data/a.txt") SPC isFile("data/b.txt") SPC
                 isFile("data/written.txt") SPC getFileCount("data/*.txt") SPC listing());
   show("renamed", isFile("data/c.txt") SPC getFileCount("data/*.txt") SPC listing());
   quit();
}
waitForSign();
"""


def main():
    quessa = os.path.abspath(sys.argv[1])
    game = gameProcess.make_game({"main.cs": GAME, "data/a.txt": "a\n", "data/b.txt": "b\n", "data/d.txt": "d\n"})
    process = gameProcess.start(quessa, game)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(process.stdout), daemon=True)
    reader.start()
    failures = checks = 0
    checks += 1
    if not gameProcess.wait_for(lambda: "gone: ready\n" in lines or process.poll() is not None) or \
            process.poll() is not None:
        process.kill()
        process.wait()
        print("FAIL: the game never said it had looked:\n%s" % "".join(lines))
        return gameProcess.verdict(1, checks)
    # Another program: a removal, a rename and a save deleted by the player.
    os.remove(os.path.join(game, "data", "a.txt"))
    os.rename(os.path.join(game, "data", "b.txt"), os.path.join(game, "data", "c.txt"))
    os.remove(os.path.join(game, "data", "written.txt"))
    open(os.path.join(game, "sign.txt"), "w").close()
    try:
        process.wait(timeout=gameProcess.PATIENCE)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    reader.join(gameProcess.PATIENCE)
    # The answers, then the names the search lists in any order.
    expected = {"before": ("1 1 1 4", "a.txt b.txt d.txt written.txt"),
                "after": ("0 -1 0 0 1", "d.txt"),
                "renamed": ("1 2", "c.txt d.txt")}
    got = {}
    for line in lines:
        if line.startswith("gone: ") and " = " in line and "|" in line:
            what, value = line[len("gone: "):].rstrip("\n").split(" = ", 1)
            answers, names = value.split("|", 1)
            got[what] = (answers.strip(), " ".join(sorted(names.split())))
    for what, want in expected.items():
        checks += 1
        if got.get(what) != want:
            failures += 1
            print("FAIL: %s: expected %r, got %r:\n%s" % (what, want, got.get(what), "".join(lines)))
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
