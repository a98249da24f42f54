#!/usr/bin/env python3
"""stopping.py QUESSA: how a game ends. A game stuck in a script loop still
stops when the player asks: Ctrl-C (SIGINT), SIGTERM or the window's close
button end the loop and the game, which says where the script was; a second
Ctrl-C ends a game that does not stop. Nothing the game queued runs after it
was asked to quit, native calls no more than script functions. A game stopped by a signal shuts down
cleanly (its onExit runs) and ends with status 128 + the signal's number, as
a shell and a CI job expect; quit() and the close button end it with 0. The
end callbacks run when the game defines them, and print nothing when it
does not."""
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

import gameProcess

SPIN = "echo(\"ready\");\n$i = 0;\nwhile (1)\n   $i++;\n"
SPIN_FUNCTION = "function spin()\n{\n   echo(\"ready\");\n   for (%i = 0; 1; %i++)\n      %x = %i;\n}\n"
# A game that waits for a schedule a long way off, as most games wait between
# frames, and says so when it ends.
WAIT_GAME = "function onExit()\n{\n   echo(\"onExit ran\");\n}\nschedule(600000, 0, quit);\necho(\"ready\");\n"
ENDS = ("function onHardQuit()\n{\n   echo(\"onHardQuit ran\");\n}\n"
        "function onExit()\n{\n   echo(\"onExit ran\");\n}\necho(\"ready\");\nquit();\n")
# Calls queued behind a quit: native ones and script functions.
QUEUED = ("function late()\n{\n   echo(\"must not run: a script function\");\n}\n"
          "for (%i = 0; %i < 100; %i++) {\n   schedule(0, 0, echo, \"must not run: echo\");\n   schedule(0, 0, late);\n}\n")
# The first of the calls due together keeps the game busy (at line 9) until
# it is told to stop.
BUSY_BEFORE_QUEUED = ("function onExit()\n{\n   echo(\"onExit ran\");\n}\n"
                      "function busy()\n{\n   echo(\"ready\");\n   for (%i = 0; 1; %i++)\n      %x = %i;\n}\n"
                      "schedule(0, 0, busy);\n" + QUEUED)
QUIT_BEFORE_QUEUED = "function onExit()\n{\n   echo(\"onExit ran\");\n}\nschedule(0, 0, quit);\n" + QUEUED + \
    "echo(\"ready\");\n"
# A game that waits where no main-loop pass comes: for its debugger's first
# client (the port is a free one, chosen when the case runs), and in the
# background, where the platform pass sleeps until input comes.
DEBUGGER_WAIT = WAIT_GAME + "dbgSetParameters({port}, \"secret\", true);\n"
BACKGROUND_WAIT = ("function onExit()\n{\n   echo(\"onExit ran\");\n}\n$pref::backgroundSleepTime = 600000;\n"
                   "if (createCanvas(\"Spin\"))\n   schedule(600000, 0, quit);\necho(\"ready\");\n")
# A game held at a breakpoint by its debugger's client (line 7).
BREAKPOINT_WAIT = ("function onExit()\n{\n   echo(\"onExit ran\");\n}\nfunction paused()\n{\n   %x = 1;\n}\n"
                   "echo(\"ready\");\ndbgSetParameters({port}, \"secret\", true);\npaused();\n")
CLOSE = "close"
# A debugger's client attaches, sets the breakpoint of line 7 and lets the
# game run into it; it stays attached.
BREAK = "break"
# Another window takes the keyboard focus: the game is in the background.
UNFOCUS = "unfocus"
STOPPED = "Script stopped: the game was asked to quit."
# Printed at an end the game has no callback for, and by what a game queued
# for after its quit; by no case.
NEVER = ("Unknown command", "must not run")

# (name, files, environment changes, what the player does, expected status,
# lines the output must hold, in order). The game prints "ready" just before
# it is stuck or waits. An environment change to "x11" runs the game on an X
# server of the test's own.
CASES = [
    ("Ctrl-C in a top-level loop", {"main.cs": SPIN}, {}, [signal.SIGINT], 128 + signal.SIGINT,
     ["main.cs (4): " + STOPPED]),
    ("SIGTERM in a function run by a schedule",
     {"main.cs": "exec(\"game/spin.cs\");\nschedule(1, 0, spin);\n", "game/spin.cs": SPIN_FUNCTION}, {},
     [signal.SIGTERM], 128 + signal.SIGTERM, ["game/spin.cs (5): " + STOPPED]),
    ("Ctrl-C with a window open", {"main.cs": "if (createCanvas(\"Spin\"))\n" + SPIN},
     {"SDL_VIDEODRIVER": "offscreen"}, [signal.SIGINT], 128 + signal.SIGINT, ["main.cs (5): " + STOPPED]),
    ("the window's close button", {"main.cs": "if (createCanvas(\"Spin\"))\n" + SPIN}, {"SDL_VIDEODRIVER": "x11"},
     [CLOSE], 0, ["main.cs (5): " + STOPPED]),
    # The first request stops the loop; the game then hangs in its onExit.
    ("a second Ctrl-C", {"main.cs": "function onExit()\n{\n   while (1) { }\n}\n" + SPIN}, {},
     [signal.SIGINT, signal.SIGINT], 128 + signal.SIGINT, ["main.cs (8): " + STOPPED]),
    ("SIGTERM to a waiting game", {"main.cs": WAIT_GAME}, {}, [signal.SIGTERM], 128 + signal.SIGTERM, ["onExit ran"]),
    ("SIGTERM to a game waiting for its debugger's client", {"main.cs": DEBUGGER_WAIT}, {}, [signal.SIGTERM],
     128 + signal.SIGTERM, ["onExit ran"]),
    ("SIGTERM to a game held at a breakpoint", {"main.cs": BREAKPOINT_WAIT}, {}, [BREAK, signal.SIGTERM],
     128 + signal.SIGTERM, ["onExit ran"]),
    ("SIGTERM to a game in the background", {"main.cs": BACKGROUND_WAIT}, {"SDL_VIDEODRIVER": "x11"},
     [UNFOCUS, signal.SIGTERM], 128 + signal.SIGTERM, ["onExit ran"]),
    ("Ctrl-C to a waiting game", {"main.cs": WAIT_GAME}, {}, [signal.SIGINT], 128 + signal.SIGINT, ["onExit ran"]),
    ("quit() with both end callbacks", {"main.cs": ENDS}, {}, [], 0, ["onHardQuit ran", "onExit ran"]),
    ("SIGTERM while queued calls are due", {"main.cs": BUSY_BEFORE_QUEUED}, {}, [signal.SIGTERM],
     128 + signal.SIGTERM, ["main.cs (9): " + STOPPED, "onExit ran"]),
    ("quit() with calls queued behind it", {"main.cs": QUIT_BEFORE_QUEUED}, {}, [], 0, ["onExit ran"]),
    ("quit() with no end callback", {"main.cs": "echo(\"ready\");\nquit();\n"}, {}, [], 0, []),
]

WAIT = gameProcess.PATIENCE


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


def focus_elsewhere(display):
    """Gives the keyboard focus to the desktop: the game's window loses it."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x.XOpenDisplay(display.encode())
    x.XSetInputFocus(connection, x.XDefaultRootWindow(connection), 2, 0)  # RevertToParent, CurrentTime
    x.XSync(connection, 0)
    x.XCloseDisplay(connection)


def hold_at_breakpoint(port, clients):
    """Attaches a debugger's client that holds the game at line 7 of
    main.cs; False when the game never stopped there."""
    client = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
    clients.append(client)
    client.sendall(b"secret\nBRKSET main.cs 7 false 1 true\nCONTINUE\n")
    received = b""
    while b"\nBREAK main.cs 7" not in b"\n" + received:
        chunk = client.recv(4096)
        if not chunk:
            return False
        received += chunk
    return True


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def stop_case(quessa, files, env_changes, actions, display):
    """Runs the game until it is ready, does `actions` to it; returns its
    status (None when it did not end), output, and the time it took to end
    after the last action."""
    port = free_port()
    folder = gameProcess.make_game({name: text.replace("{port}", str(port)) for name, text in files.items()})
    env = gameProcess.environment(folder)
    env.update(env_changes)
    if display:
        env["DISPLAY"] = display
    process = gameProcess.start(quessa, folder, env)
    # One reader takes every line as it comes: a game that ends at once
    # leaves its last lines in the pipe's buffer together with "ready".
    seen = []
    ready = threading.Event()

    def read():
        for line in process.stdout:
            seen.append(line)
            if line.strip() == "ready":
                ready.set()
        ready.set()

    reader = threading.Thread(target=read)
    reader.start()
    ready.wait(WAIT)
    time.sleep(0.3)
    clients = []
    start = time.monotonic()
    for k, action in enumerate(actions):
        if k:
            time.sleep(0.5)
        start = time.monotonic()
        if action == CLOSE:
            if not press_close_button(display, "Spin"):
                seen.append("(no window to close)\n")
        elif action == UNFOCUS:
            focus_elsewhere(display)
        elif action == BREAK:
            if not hold_at_breakpoint(port, clients):
                seen.append("(the game did not stop at the breakpoint)\n")
        else:
            process.send_signal(action)
    try:
        process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        reader.join()
        return None, "".join(seen), None
    took = time.monotonic() - start
    reader.join()
    for client in clients:
        client.close()
    return process.returncode, "".join(seen), took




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
            elif code != status or not gameProcess.in_order(lines, expected) or any(text in output for text in NEVER):
                failures += 1
                print("FAIL: %s: status %d (want %d), expected %r in order and no %r in:\n%s"
                      % (name, code, status, expected, NEVER, output))
            else:
                print("%s: ended %.2f s after the last request" % (name, took))
    finally:
        server.terminate()
        server.wait()
    return gameProcess.verdict(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
