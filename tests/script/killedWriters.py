#!/usr/bin/env python3
"""killedWriters.py QUESSA: a game killed in the middle of a write (SIGKILL,
a crash, the power) leaves the file as it was and a hidden temporary file
beside it; the next run removes such leftovers of writers that are gone,
when it writes in that folder or starts in the game's folder, and leaves
alone the temporary file of a writer still at work."""
import os
import re
import signal
import subprocess
import sys
import threading

import gameProcess

WRITER = r"""
%f = new FileObject();
%f.openForWrite("saves/" @ $Game::argv2);
%f.writeLine("half of a save");
echo("killed: writing " @ $Game::argv2);
// Stays in the middle of its write until it is killed.
function wait() { schedule(1000, 0, "wait"); }
wait();
"""

NEXT_RUN = r"""
%f = new FileObject();
echo("killed: wrote = " @ %f.openForWrite("saves/other.txt"));
%f.writeLine("another save");
%f.delete();
quit();
"""


def start_writer(quessa, game, name):
    """A game that stays in the middle of writing saves/<name>, once it says
    so; None when it never did."""
    env = gameProcess.environment(game)
    process = subprocess.Popen([quessa, "main.cs", name], cwd=game, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    lines = []
    threading.Thread(target=lambda: lines.extend(process.stdout), daemon=True).start()
    if gameProcess.wait_for(lambda: "killed: writing %s\n" % name in lines or process.poll() is not None) and \
            process.poll() is None:
        return process
    process.kill()
    process.wait()
    return None


def temporaries(folder, name):
    pattern = re.compile(r"^\.%s\.(\d+)\.\d+\.tmp$" % re.escape(name))
    return [entry for entry in os.listdir(folder) if pattern.match(entry)]


def main():
    quessa = os.path.abspath(sys.argv[1])
    failures = checks = 0
    game = gameProcess.make_game({"main.cs": WRITER, "next/main.cs": NEXT_RUN, "saves/game.txt": "good save\r\n"})
    saves = os.path.join(game, "saves")

    killed = start_writer(quessa, game, "game.txt")
    live = start_writer(quessa, game, "live.txt")
    checks += 1
    if not killed or not live:
        print("FAIL: a writer never said it was writing (waited %d s)" % gameProcess.PATIENCE)
        return gameProcess.verdict(1, checks)
    killed.send_signal(signal.SIGKILL)
    killed.wait()
    left = temporaries(saves, "game.txt")
    checks += 2
    if len(left) != 1 or open(os.path.join(saves, "game.txt"), newline="").read() != "good save\r\n":
        failures += 1
        print("FAIL: the killed writer should leave its file and one temporary file: %s" % sorted(os.listdir(saves)))
    # A leftover at the top of the game's folder, as a killed writer of an
    # earlier release could leave it: it goes when the game next starts.
    top = ".settings.cs.%d.0.tmp" % killed.pid
    open(os.path.join(game, top), "w").write("half")
    # The next run works from the same folder: it writes into saves/.
    os.rename(os.path.join(game, "main.cs"), os.path.join(game, "writer.cs"))
    os.rename(os.path.join(game, "next", "main.cs"), os.path.join(game, "main.cs"))
    status, output = gameProcess.run(quessa, game)
    live.send_signal(signal.SIGKILL)
    live.wait()

    checks += 4
    if status != 0 or "killed: wrote = 1" not in output.splitlines():
        failures += 1
        print("FAIL: the next run ended with %s:\n%s" % (status, output))
    if temporaries(saves, "game.txt"):
        failures += 1
        print("FAIL: the killed writer's temporary file is still there: %s" % sorted(os.listdir(saves)))
    if os.path.exists(os.path.join(game, top)):
        failures += 1
        print("FAIL: the leftover at the top of the game's folder is still there: %s" % sorted(os.listdir(game)))
    if len(temporaries(saves, "live.txt")) != 1:
        failures += 1
        print("FAIL: the temporary file of a writer still at work was removed: %s" % sorted(os.listdir(saves)))
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
