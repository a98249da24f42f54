#!/usr/bin/env python3
"""clickInWindow.py QUESSA ARGS...: plays a game in a real window, clicking
as a player does. The game (quessa ARGS, in the current folder) runs in a
window on an X server of its own (Xvfb), its output passed on as it comes.
Whenever it prints "Auto-play: clicks <what> at X Y." (tests/firstGame/
autoPlay.cs does, and then waits), the pointer moves to window point X Y and
the left button is pressed there with xdotool: the click reaches the game
through the X server, the window layer and the canvas, which decides what it
lands on, as a player's click does. A click the game does not take within a
few seconds ("Auto-play: presses ...") is made again; one it has not taken
after 30 seconds ends the game (the game waits for it with its time stopped).

Ends with the game's status, after a "FAIL:" line when that is not 0, when
a click was not taken, or when the X server, the window or xdotool cannot
be had."""
import os
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "script"))
import gameProcess  # noqa: E402

ASK = re.compile(r"^Auto-play: clicks .* at (\d+) (\d+)\.$")
TAKEN = "Auto-play: presses "
# A click is made again when the game has not taken it after this long, and
# given up after the longest wait.
AGAIN = 5.0
LONGEST = 30.0


def xdotool(display, *args):
    done = subprocess.run(["timeout", "30", "xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.stdout.strip()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("FAIL: clickInWindow.py needs Xvfb and xdotool (tools/deps.sh installs them)")
        return 1
    server, display = gameProcess.start_x_server("1024x768x24")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
    game = subprocess.Popen([os.path.abspath(sys.argv[1])] + sys.argv[2:], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    asks = []
    taken = threading.Event()
    wake = threading.Condition()

    def read():
        for line in game.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()
            asked = ASK.match(line.strip())
            with wake:
                if asked:
                    taken.clear()
                    asks.append((asked.group(1), asked.group(2)))
                elif line.startswith(TAKEN):
                    taken.set()
                wake.notify()
        with wake:
            asks.append(None)
            wake.notify()

    reader = threading.Thread(target=read)
    reader.start()
    window = None
    try:
        while True:
            with wake:
                while not asks:
                    wake.wait()
                ask = asks.pop(0)
            if ask is None:
                break
            if window is None:
                window = xdotool(display, "search", "--sync", "--pid", str(game.pid)).split("\n")[0]
                if not window.isdigit():
                    print("FAIL: clickInWindow.py found no window of the game (%s)" % window)
                    game.kill()
                    break
            given_up = time.monotonic() + LONGEST
            while game.poll() is None and not asks:
                if time.monotonic() > given_up:
                    print("FAIL: the game did not take the click at %s %s within %d seconds" % (ask + (LONGEST,)))
                    game.kill()
                    break
                xdotool(display, "mousemove", "--window", window, ask[0], ask[1])
                xdotool(display, "click", "1")
                if taken.wait(AGAIN):
                    break
        status = game.wait()
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        reader.join()
        server.terminate()
        server.wait()
    if status != 0:
        print("FAIL: the game ended with status %d" % status)
    return status


if __name__ == "__main__":
    sys.exit(main())
