#!/usr/bin/env python3
"""folderWatches.py QUESSA: a game that looks up files in many folders with
other letter cases (as content authored on a case-insensitive system asks
for them) holds a bounded number of the user's inotify watches while it
runs, counted from /proc/<pid>/fdinfo: the folders whose watch it let go
are still seen to change, through their modification times.

The game reports when its lookups are done and waits (at most 30 s) for
the driver's sign, a file it polls for, before it looks again.

A second run takes place in a user namespace of its own (unshare -U -r),
whose watch limit the driver lowers to LIMIT and nearly fills itself, as
the user's other programs would: the game still finds its files, and
leaves a watch for the next program that asks for one."""
import ctypes
import errno
import os
import shutil
import subprocess
import sys
import time

import gameProcess

FOLDERS = 800
# Every game's own bound, whatever the user's limit: far below the folders
# looked up.
MOST = 256
# The namespace's limit, and the watches the driver holds before the game
# starts: fewer are left than the game would take of so small a limit.
LIMIT = 64
HELD_BEFORE = LIMIT - 2

GAME = r"""
function find(%path)
{
   %file = new FileObject();
   %found = %file.openForRead(%path);
   %file.close();
   %file.delete();
   return %found;
}
%missed = 0;
for (%i = 0; %i < $count; %i++)
   if (!find("DIRS/D" @ %i @ "/FILE.TXT"))
      %missed++;
echo("LOOKED UP " @ %missed @ " missed");

$waited = 0;
function waitForDriver()
{
   if (!isFile("driverDone.txt")) {
      if ($waited++ < 600)
         schedule(50, 0, "waitForDriver");
      else {
         echo("FAIL: no sign from the driver within 30 s");
         quit();
      }
      return;
   }
   echo("OLDEST " @ find("dirs/D0/LATER.TXT"));
   echo("NEWEST " @ find("dirs/D" @ ($count - 1) @ "/LATER.TXT"));
   quit();
}
waitForDriver();
"""


def watches(pid):
    """The inotify watches the process holds, from its descriptors' fdinfo."""
    count = 0
    folder = "/proc/%d/fdinfo" % pid
    for name in os.listdir(folder):
        try:
            with open(os.path.join(folder, name)) as info:
                count += sum(1 for line in info if line.startswith("inotify wd:"))
        except OSError:
            pass
    return count


class Checks:
    def __init__(self):
        self.count = self.failures = 0

    def __call__(self, what, ok):
        self.count += 1
        if not ok:
            self.failures += 1
            print("FAIL: " + what)


def make_folders(count):
    folder = gameProcess.make_game({"main.cs": "$count = " + str(count) + ";\n" + GAME})
    for i in range(count):
        os.makedirs(os.path.join(folder, "dirs", "d%d" % i))
        open(os.path.join(folder, "dirs", "d%d" % i, "file.txt"), "w").close()
    return folder


def look_up(game, check):
    """Reads the game's output up to the end of its lookups."""
    lines = []
    for line in game.stdout:
        lines.append(line.rstrip("\n"))
        if line.startswith("LOOKED UP"):
            break
    check("every file is found under other letter cases: " + (lines[-1] if lines else "no output"),
          lines and lines[-1] == "LOOKED UP 0 missed")
    return lines


def finish(game, folder, lines, check):
    open(os.path.join(folder, "driverDone.txt"), "w").close()
    rest, _ = game.communicate(timeout=60)
    lines += rest.splitlines()
    for line in lines:
        if line.startswith("FAIL"):
            check(line, False)
    return lines


def inside_namespace(quessa):
    """The second run, in the user namespace (as its root): prints the
    checks' lines and "NAMESPACE n m" for n checks, m failed."""
    check = Checks()
    with open("/proc/sys/user/max_inotify_watches", "w") as limit:
        limit.write(str(LIMIT))
    libc = ctypes.CDLL(None, use_errno=True)
    notices = libc.inotify_init1(os.O_CLOEXEC)
    folder = make_folders(40)
    try:
        mine = os.path.join(folder, "mine")
        for i in range(HELD_BEFORE + 1):
            os.makedirs(os.path.join(mine, str(i)))
        for i in range(HELD_BEFORE):
            if libc.inotify_add_watch(notices, os.path.join(mine, str(i)).encode(), 0x100) < 0:
                check("the driver holds %d watches: %s" % (HELD_BEFORE, os.strerror(ctypes.get_errno())), False)
                break
        game = gameProcess.start(quessa, folder)
        lines = look_up(game, check)
        held = watches(game.pid)
        ok = libc.inotify_add_watch(notices, os.path.join(mine, str(HELD_BEFORE)).encode(), 0x100) >= 0
        why = "" if ok else os.strerror(ctypes.get_errno())
        print("with %d of %d watches taken the game holds %d" % (HELD_BEFORE, LIMIT, held))
        check("another program still gets a watch while the game runs: " + why, ok)
        finish(game, folder, lines, check)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("NAMESPACE %d %d" % (check.count, check.failures))


def main():
    quessa = sys.argv[1]
    if len(sys.argv) > 2 and sys.argv[2] == "--inside":
        inside_namespace(quessa)
        return 0
    folder = make_folders(FOLDERS)
    check = Checks()
    try:
        game = gameProcess.start(quessa, folder)
        lines = look_up(game, check)
        held = watches(game.pid)
        print("watches held after looking in %d folders: %d" % (FOLDERS, held))
        check("at most %d watches are held, not one per folder: %d" % (MOST, held), 0 < held <= MOST)
        # A file made by another program in the first folder looked in (its
        # watch let go) and in the last (still watched).
        for i in (0, FOLDERS - 1):
            open(os.path.join(folder, "dirs", "d%d" % i, "later.txt"), "w").close()
        # The folders' times must move past the ones the game has seen.
        time.sleep(0.02)
        lines = finish(game, folder, lines, check)
        check("a new file is found in a folder whose watch was let go", "OLDEST 1" in lines)
        check("and in a folder still watched: " + " | ".join(l for l in lines if l.startswith(("OLDEST", "NEWEST"))), "NEWEST 1" in lines)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    inside = subprocess.run(["unshare", "-U", "-r", sys.executable, os.path.abspath(__file__), quessa, "--inside"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=90)
    result = inside.stdout.splitlines()
    for line in result:
        if not line.startswith("NAMESPACE"):
            print(line)
    totals = [line.split() for line in result if line.startswith("NAMESPACE")]
    check("the run in a user namespace of its own finished (%d)" % inside.returncode, len(totals) == 1)
    if totals:
        check.count += int(totals[0][1])
        check.failures += int(totals[0][2])
    return gameProcess.verdict(check.failures, check.count)


if __name__ == "__main__":
    sys.exit(main())
