#!/usr/bin/env python3
"""refusedCopy.py QUESSA GAME_FOLDER: a second copy of the walkthrough's
finished game (docs/firstGame/main.cs), started while the first holds the
window, is refused by the single-instance guard and closes; its onExit runs
as after any end, and must not write over the best score the player has.
The copy that started saves its best score as it ends.

The game runs from a fresh copy of GAME_FOLDER, in an offscreen window, with
a data folder of its own that holds a best score of 7."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

import gameProcess

REFUSED = "No window (another copy is running, or there is no display): Bounce closes."
# Generous for a busy machine; each wait ends at its sign.
WAIT = 60


def read_best(path):
    try:
        with open(path, newline="") as f:
            return f.read()
    except OSError as error:
        return "(not readable: %s)" % error.strerror


def main():
    quessa, source = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="quessa-refused-")
    game = os.path.join(work, "game")
    shutil.copytree(source, game)
    env = gameProcess.environment(game)
    env.update({"SDL_VIDEODRIVER": "offscreen", "XDG_DATA_HOME": os.path.join(work, "data"),
                "QUESSA_RUNTIME_DIR": work})
    best = os.path.join(work, "data", "quessa", "bounce", "best.txt")
    os.makedirs(os.path.dirname(best))
    with open(best, "w", newline="") as f:
        f.write("7\r\n")

    failures, checks = 0, 0
    first = gameProcess.start(quessa, game, env)
    started = threading.Event()
    lines = []

    def read():
        for line in first.stdout:
            lines.append(line)
            if line.strip() == "Best score so far: 7":
                started.set()
        started.set()

    reader = threading.Thread(target=read)
    reader.start()
    try:
        if not started.wait(WAIT) or first.poll() is not None:
            print("FAIL: waited %d s for the first copy to start with the best score of 7:\n%s" % (
                WAIT, "".join(lines)))
            return 1
        checks += 1
        second = subprocess.run([os.path.abspath(quessa), "main.cs"], cwd=game, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=WAIT)
        kept = read_best(best)
        if REFUSED not in second.stdout.splitlines() or kept != "7\r\n":
            failures += 1
            print("FAIL: the refused copy left the best score file holding %r (want '7\\r\\n'); it printed:\n%s"
                  % (kept, second.stdout))
        else:
            print("The refused copy closed and left the best score of 7.")
        # The copy that started writes its best score as it ends.
        checks += 1
        os.remove(best)
        first.send_signal(signal.SIGTERM)
        first.wait(timeout=WAIT)
        saved = read_best(best)
        if saved != "7\r\n":
            failures += 1
            print("FAIL: the first copy, ended, left the best score file holding %r (want '7\\r\\n')" % saved)
        else:
            print("The copy that started saved its best score of 7 as it ended.")
    finally:
        if first.poll() is None:
            first.kill()
            first.wait()
        reader.join()
        shutil.rmtree(work, ignore_errors=True)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
