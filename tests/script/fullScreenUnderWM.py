#!/usr/bin/env python3
"""fullScreenUnderWM.py QUESSA: a game switched between a window and full
screen under a window manager (openbox on an X server of its own) is seen
by the player after every switch. A switch replaces the game's window, and
the old window's focus goes with it: that is no player leaving, so the new
window is mapped, not hidden, and has the keyboard. A real loss of the
focus (another program's window comes up) still minimizes a full-screen
game.

The game takes its commands on standard input (its console), and says what
happens: "Focus: 1" or "Focus: 0" as its window gains or loses the focus,
"Switched: <answer of toggleFullScreen> <isFullScreen>" after a switch. What
the player sees is asked of the X server (xwininfo, xprop)."""
import os
import queue
import shutil
import subprocess
import sys
import threading
import time

import gameProcess

TITLE = "Switcher"
GAME = """enableWinConsole(true);
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "640 480 32";
function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }
function windowFocusChanged(%on) { echo("Focus: " @ %on); }
function switchMode() { %done = toggleFullScreen(); echo("Switched: " @ %done SPC isFullScreen()); }
if (!createCanvas("Switcher")) {
   echo("FAIL: no window");
   quit();
   return;
}
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "200 40 40"; };
new GuiControl(Screen) { profile = BackProfile; extent = "640 480"; };
Canvas.setContent(Screen);
"""
# Generous for a busy machine; each wait ends at its sign, and a wait that
# gives up says what it waited for.
WAIT = 30


def x_tool(display, *args):
    done = subprocess.run(["timeout", "30"] + list(args), env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.stdout


def window_state(display):
    """(map state, _NET_WM_STATE atoms) of the game's window, or None while
    it has none."""
    found = x_tool(display, "xdotool", "search", "--name", "^%s$" % TITLE).split()
    if not found:
        return None
    info = x_tool(display, "xwininfo", "-id", found[-1])
    mapped = next((line.split(":", 1)[1].strip() for line in info.splitlines() if "Map State:" in line), "?")
    atoms = x_tool(display, "xprop", "-id", found[-1], "_NET_WM_STATE")
    state = atoms.split("=", 1)[1].strip() if "=" in atoms else ""
    return mapped, state


def wait_for(what, test, limit=WAIT):
    """Asks `test` until it answers something true, at most `limit` seconds;
    (answer, None) or (last answer, the line saying what was waited for)."""
    end = time.monotonic() + limit
    answer = test()
    while not answer[0] and time.monotonic() < end:
        time.sleep(0.1)
        answer = test()
    if answer[0]:
        return answer[1], None
    return answer[1], "waited %d s for %s; last seen: %s" % (limit, what, answer[1])


class Game:
    """The game's process; its lines come through a queue, each once."""

    def __init__(self, quessa, folder, env):
        self.process = subprocess.Popen([os.path.abspath(quessa), "main.cs"], cwd=folder, env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True)
        self.lines = queue.Queue()
        self.output = []
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            self.output.append(line)
            self.lines.put(line.strip())
        self.lines.put(None)

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def next_line(self, prefix):
        """The next line holding `prefix` (after the console's prompt, if
        any), or None when the game ends or says nothing such in time."""
        end = time.monotonic() + WAIT
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                return None
            if line is None:
                return None
            if prefix in line:
                return line[line.index(prefix):]


def shown(state, full):
    mapped, atoms = state
    return mapped == "IsViewable" and "HIDDEN" not in atoms and ("FULLSCREEN" in atoms) == full


def main():
    quessa = sys.argv[1]
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "xmessage"):
        if not shutil.which(tool):
            print("FAIL: fullScreenUnderWM.py needs %s (tools/deps.sh installs it)" % tool)
            return 1
    folder = gameProcess.make_game({"main.cs": GAME})
    server, display = gameProcess.start_x_server("1024x768x24")
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = other = None
    failures = checks = 0
    try:
        # The window manager is there once it names itself on the root window.
        _, problem = wait_for("openbox to manage the screen", lambda: (
            "window id" in (answer := x_tool(display, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK")), answer.strip()))
        if problem:
            print("FAIL: " + problem)
            return 1
        env = gameProcess.environment(folder)
        env.update({"DISPLAY": display, "SDL_VIDEODRIVER": "x11"})
        game = Game(quessa, folder, env)
        if game.next_line("Focus: ") != "Focus: 1":
            print("FAIL: the game's window never had the focus")
            return 1
        # Into full screen, back into a window, and into full screen again:
        # each time the new window is seen and keeps the keyboard.
        for full in (True, False, True):
            checks += 1
            mode = "full screen" if full else "a window"
            game.send("switchMode();")
            switched = game.next_line("Switched: ")
            focus = game.next_line("Focus: ")
            state, problem = wait_for("the game's window in %s to be shown" % mode, lambda: (
                (s := window_state(display)) is not None and shown(s, full), s))
            if switched != "Switched: 1 %d" % full or focus != "Focus: 1" or problem:
                failures += 1
                print("FAIL: after the switch into %s: %s, then %s; the window %s" % (
                    mode, switched, focus, problem or "shown (%s, %s)" % state))
            else:
                print("Into %s: shown (%s, %s), and the focus stayed with the game." % ((mode,) + state))
        # Another program's window takes the focus: the player has left,
        # and the full-screen game gets out of the way.
        checks += 1
        other = subprocess.Popen(["xmessage", "-center", "Another program"], env=dict(os.environ, DISPLAY=display),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        focus = game.next_line("Focus: ")
        state, problem = wait_for("the full-screen game to be minimized", lambda: (
            (s := window_state(display)) is not None and s[0] == "IsUnMapped" and "HIDDEN" in s[1], s))
        if focus != "Focus: 0" or problem:
            failures += 1
            print("FAIL: another program took the focus: the game said %s; %s" % (focus, problem or state))
        else:
            print("Another program took the focus: the game is minimized (%s, %s)." % state)
        game.send("quit();")
        checks += 1
        try:
            status = game.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            status = None
        if status != 0:
            failures += 1
            print("FAIL: the game ended with status %s after quit()" % status)
    finally:
        for process in (other, game.process if game else None, manager, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if failures and game:
            sys.stdout.write("The game's output:\n" + "".join(game.output))
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
