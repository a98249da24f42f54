#!/usr/bin/env python3
"""clickInWindow.py QUESSA ARGS...: plays a game in a real window, clicking
as a player does. The game (quessa ARGS, in the current folder) runs in a
window on an X server of its own (Xvfb), its output passed on as it comes.
Whenever it prints "Auto-play: clicks <what> at X Y." (tests/firstGame/
autoPlay.cs and tests/demo/hoverInWindow.cs do, and then wait), the pointer
moves off and then onto window point X Y and the left button is pressed
there with xdotool: the click reaches the game through the X server, the
window layer and the canvas, which decides what it lands on, as a player's
click does. Before the click, what is under the pointer is looked at in the
picture the game reads back ("Auto-play: <what> under the pointer, in
<file> at X Y W H."): its text must stand out from its fill (a contrast of
4.5 to 1 or more, as text needs to be read), since under the pointer a
button or a list row draws its text in the profile's fontColorHL. A click
the game does not take within a few seconds ("Auto-play: presses ...") is
made again; one it has not taken after gameProcess.PATIENCE seconds ends
the game.

Ends with the game's status, after a "FAIL:" line when that is not 0, when
a click was not taken, for each hovered text that cannot be read, or when
the X server, the window or xdotool cannot be had."""
import os
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "script"))
import gameProcess  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "support"))
from pngRows import read_png  # noqa: E402

ASK = re.compile(r"^Auto-play: clicks .* at (\d+) (\d+)\.$")
HOVER = re.compile(r"^Auto-play: (.*) under the pointer, in (\S+) at (\d+) (\d+) (\d+) (\d+)\.$")
# The contrast text needs against its background to be read.
READABLE = 4.5
TAKEN = "Auto-play: presses "
# A click is made again when the game has not taken it after this long, and
# given up after the longest wait.
AGAIN = 5.0
LONGEST = gameProcess.PATIENCE


def xdotool(display, *args):
    done = subprocess.run(["timeout", str(gameProcess.PATIENCE), "xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.stdout.strip()


def luminance(colour):
    """The relative luminance of an sRGB colour, 0 to 1."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def hovered_text_problem(hover):
    """None when the hovered text stands out from its fill; else what is
    wrong. The fill is the commonest colour inside the border, the
    text the pixel there farthest from it (the core of a glyph)."""
    caption, path = hover[0], hover[1]
    x, y, w, h = (int(v) for v in hover[2:])
    rows = read_png(path)
    inside = [rows[row][col] for row in range(y + 2, y + h - 2) for col in range(x + 2, x + w - 2)]
    fill = max(set(inside), key=inside.count)
    text = max(inside, key=lambda p: sum((a - b) ** 2 for a, b in zip(p, fill)))
    ratio = contrast(text, fill)
    print("Hovered %s: text %d %d %d on %d %d %d, contrast %.1f to 1" % ((caption,) + text + fill + (ratio,)))
    if ratio < READABLE:
        return "the text of %s under the pointer (%d %d %d) hardly stands out from its fill (%d %d %d)" % (
            (caption,) + text + fill)
    return None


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
    hovers = []
    taken = threading.Event()
    hovered = threading.Event()
    wake = threading.Condition()

    def read():
        for line in game.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()
            asked = ASK.match(line.strip())
            with wake:
                hover = HOVER.match(line.strip())
                if asked:
                    asks.append((asked.group(1), asked.group(2)))
                elif hover:
                    hovers.append(hover.groups())
                    hovered.set()
                elif line.startswith(TAKEN):
                    taken.set()
                wake.notify()
        # A game that has ended takes no more clicks: stop waiting for one.
        taken.set()
        with wake:
            asks.append(None)
            wake.notify()

    reader = threading.Thread(target=read)
    reader.start()
    window = None
    problems = []
    try:
        while True:
            with wake:
                while not asks:
                    wake.wait()
                ask = asks.pop(0)
                # Cleared here, not when the next ask is read: a game that
                # takes the click and asks again at once would otherwise
                # clear it before xdotool is back, and the take go unseen.
                taken.clear()
            if ask is None:
                break
            if window is None:
                window = xdotool(display, "search", "--sync", "--pid", str(game.pid)).split("\n")[0]
                if not window.isdigit():
                    print("FAIL: clickInWindow.py found no window of the game (%s)" % window)
                    game.kill()
                    break
            given_up = time.monotonic() + LONGEST
            looked = False
            while game.poll() is None and not asks:
                if time.monotonic() > given_up:
                    print("FAIL: the game did not take the click at %s %s within %d seconds" % (ask + (LONGEST,)))
                    game.kill()
                    break
                if not looked:
                    # Off the button and onto it: it shows what it shows
                    # under the pointer, and the game reads the window back.
                    hovered.clear()
                    xdotool(display, "mousemove", "--window", window, "0", "0")
                    xdotool(display, "mousemove", "--window", window, ask[0], ask[1])
                    if not hovered.wait(AGAIN):
                        continue
                    looked = True
                    problems.append(hovered_text_problem(hovers.pop()))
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
    problems = [problem for problem in problems if problem]
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        return status or 1
    return status


if __name__ == "__main__":
    sys.exit(main())
