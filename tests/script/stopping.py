#!/usr/bin/env python3
"""stopping.py QUESSA: a game stuck in a script loop still stops when the
player asks: Ctrl-C (SIGINT), SIGTERM or the window's close button end the
loop and the game, which says where the script was; a second Ctrl-C ends a
game that does not stop."""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

import gameProcess

SPIN = "echo(\"spinning\");\n$i = 0;\nwhile (1)\n   $i++;\n"
SPIN_FUNCTION = "function spin()\n{\n   echo(\"spinning\");\n   for (%i = 0; 1; %i++)\n      %x = %i;\n}\n"
CLOSE = "close"
STOPPED = "Script stopped: the game was asked to quit."

# (name, files, environment changes, what the player does, expected status,
# line the output must hold). The game prints "spinning" just before it is
# stuck. An environment change to "x11" runs the game on an X server of the
# test's own.
CASES = [
    ("Ctrl-C in a top-level loop", {"main.cs": SPIN}, {}, [signal.SIGINT], 0, "main.cs (4): " + STOPPED),
    ("SIGTERM in a function run by a schedule",
     {"main.cs": "exec(\"game/spin.cs\");\nschedule(1, 0, spin);\n", "game/spin.cs": SPIN_FUNCTION}, {},
     [signal.SIGTERM], 0, "game/spin.cs (5): " + STOPPED),
    ("Ctrl-C with a window open", {"main.cs": "if (createCanvas(\"Spin\"))\n" + SPIN},
     {"SDL_VIDEODRIVER": "offscreen"}, [signal.SIGINT], 0, "main.cs (5): " + STOPPED),
    ("the window's close button", {"main.cs": "if (createCanvas(\"Spin\"))\n" + SPIN}, {"SDL_VIDEODRIVER": "x11"},
     [CLOSE], 0, "main.cs (5): " + STOPPED),
    # The first request stops the loop; the game then hangs in its onExit.
    ("a second Ctrl-C", {"main.cs": "function onExit()\n{\n   while (1) { }\n}\n" + SPIN}, {},
     [signal.SIGINT, signal.SIGINT], 128 + signal.SIGINT, "main.cs (8): " + STOPPED),
]

# Generous beside the two seconds a player waits at most: a loaded machine
# must not fail the test, a game that ignores the request must.
WAIT = 20


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def press_close_button(display, title):
    """Sends the window named `title` what a window manager sends when its
    close button is pressed."""
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=dict(os.environ, DISPLAY=display),
                           stdout=subprocess.PIPE, text=True).stdout.split()
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x.XOpenDisplay(display.encode())
    for window in found:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x.XFlush(connection)
    x.XCloseDisplay(connection)
    return len(found)


def stop_case(quessa, files, env_changes, actions, display):
    """Runs the game until it spins, does `actions` to it; returns its status
    (None when it did not end), output, and the time it took to end after
    the last action."""
    folder = gameProcess.make_game(files)
    env = gameProcess.environment(folder)
    env.update(env_changes)
    if display:
        env["DISPLAY"] = display
    process = gameProcess.start(quessa, folder, env)
    seen = []
    for line in process.stdout:
        seen.append(line)
        if line.strip() == "spinning":
            break
    time.sleep(0.3)
    for k, action in enumerate(actions):
        if k:
            time.sleep(0.5)
        start = time.monotonic()
        if action == CLOSE:
            if not press_close_button(display, "Spin"):
                seen.append("(no window to close)\n")
        else:
            process.send_signal(action)
    try:
        rest, _ = process.communicate(timeout=WAIT)
    except subprocess.TimeoutExpired:
        process.kill()
        rest, _ = process.communicate()
        return None, "".join(seen) + rest, None
    return process.returncode, "".join(seen) + rest, time.monotonic() - start


def main():
    quessa = sys.argv[1]
    failures = 0
    server, display = gameProcess.start_x_server()
    try:
        for name, files, env_changes, actions, status, expected in CASES:
            x11 = env_changes.get("SDL_VIDEODRIVER") == "x11"
            code, output, took = stop_case(quessa, files, env_changes, actions, display if x11 else None)
            lines = [line.strip() for line in output.splitlines()]
            if code is None:
                failures += 1
                print("FAIL: %s: the game still ran %d s after it was asked to stop:\n%s" % (name, WAIT, output))
            elif code != status or expected not in lines:
                failures += 1
                print("FAIL: %s: status %d (want %d), expected %r in:\n%s" % (name, code, status, expected, output))
            else:
                print("%s: ended %.2f s after the last request" % (name, took))
    finally:
        server.terminate()
        server.wait()
    return gameProcess.verdict(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
