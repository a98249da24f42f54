#!/usr/bin/env python3
"""alertStopping.py QUESSA: a game that shows an alert box on a real X server
still ends when it is told to. Every line a box shows is printed to the
console first; Ctrl-C or SIGTERM while a box waits closes the box and ends
the game with status 128 + the signal's number, and neither a signal nor the
game's sudden death (SIGKILL) leaves the box, or a process showing it,
behind. A game that cannot start shows one box saying why and that it
ends; once the player presses OK there, it ends with status 1 and no other
box."""
import ctypes
import os
import signal
import subprocess
import sys
import threading
import time

import gameProcess

NOT_COMPILED = 'Error: The entry script "main.cs" did not compile.'
NOT_STARTED = "Failed to initialize game, shutting down."
NOT_FOUND = 'Error: Failed to open "main.cs".'
# The game's folder stands for {folder}.
WHERE = 'Looked for in the folder "{folder}".'

# A failed check a script raises.
FAILED_CHECK = "plxAssertISV(false, \"checked\");\necho(\"must not run\");\n"
CHECK_TITLE = "Fatal-ISV: (plxUtility @ 184)"

# The player presses OK (Return) in each box that shows.
OK = "OK"

# (name, files, the box's title, signal or OK, expected status, lines the
# output must hold in order). Every case waits until the box shows.
CASES = [
    ("OK pressed in the box of an empty folder", {}, "Error", OK, 1, [NOT_FOUND, WHERE, NOT_STARTED]),
    ("SIGTERM under the box of a script that does not compile", {"main.cs": "echo(\"one\";\n"}, "Error",
     signal.SIGTERM, 128 + signal.SIGTERM, [NOT_COMPILED, NOT_STARTED]),
    ("Ctrl-C under the box of an empty folder", {}, "Error", signal.SIGINT, 128 + signal.SIGINT,
     [NOT_FOUND, WHERE, NOT_STARTED]),
    ("the game killed under its box", {}, "Error", signal.SIGKILL, -signal.SIGKILL, [NOT_FOUND, WHERE]),
    ("SIGTERM under a failed check's box", {"main.cs": FAILED_CHECK}, CHECK_TITLE, signal.SIGTERM,
     128 + signal.SIGTERM, [CHECK_TITLE + " checked"]),
]

WAIT = gameProcess.PATIENCE
PR_SET_CHILD_SUBREAPER = 36
# A window that goes while it is looked at is no error of the test's.
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)


def windows_named(display, title):
    """The top-level windows of the X server whose name is `title` (read as
    the UTF-8 name a desktop shows)."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler(ctypes.cast(X_ERROR_HANDLER, ctypes.c_void_p))
    connection = x.XOpenDisplay(display.encode())
    if not connection:
        return []
    name_atom = x.XInternAtom(connection, b"_NET_WM_NAME", 0)
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    found = []
    if x.XQueryTree(connection, x.XDefaultRootWindow(connection), ctypes.byref(root), ctypes.byref(parent),
                    ctypes.byref(children), ctypes.byref(count)):
        for i in range(count.value):
            kind, fmt, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            value = ctypes.c_void_p()
            if x.XGetWindowProperty(connection, children[i], name_atom, 0, 256, 0, 0, ctypes.byref(kind),
                                    ctypes.byref(fmt), ctypes.byref(items), ctypes.byref(after),
                                    ctypes.byref(value)) == 0 and value.value:
                if ctypes.string_at(value.value, items.value).decode(errors="replace") == title:
                    found.append(children[i])
                x.XFree(value)
        if children:
            x.XFree(children)
    x.XCloseDisplay(connection)
    return found


def descendants_left(keep):
    """Processes this test adopted or started, but for `keep`: with this
    process a subreaper, whatever the game left behind becomes its child."""
    left = []
    for task in os.listdir("/proc/self/task"):
        try:
            with open("/proc/self/task/%s/children" % task) as f:
                left += [int(pid) for pid in f.read().split()]
        except OSError:
            pass
    alive = []
    for pid in left:
        if pid in keep:
            continue
        try:
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        # An adopted process that has ended is only waited for.
        if state == "Z":
            os.waitpid(pid, 0)
        else:
            alive.append(pid)
    return alive


def reap(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except OSError:
            pass


def press_ok(display, window):
    subprocess.run(["timeout", "30", "xdotool", "windowfocus", "--sync", str(window), "key", "Return"],
                   env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def press_ok_until_the_end(process, display, title, first):
    """Presses OK in the box `first` and in every box titled `title` that
    shows after it, until the game ends; the number of boxes pressed."""
    pressed = set()
    boxes = [first]
    deadline = time.monotonic() + WAIT
    while process.poll() is None and time.monotonic() < deadline:
        for box in boxes:
            if box not in pressed:
                pressed.add(box)
                press_ok(display, box)
        time.sleep(0.1)
        boxes = windows_named(display, title)
    return len(pressed)


def alert_case(quessa, files, title, stop, display, keep):
    """Starts the game, waits for its box titled `title`, sends `stop` (or
    presses OK in each box). Returns (problem or None, status, output, the
    game's folder)."""
    folder = os.path.realpath(gameProcess.make_game(files))
    env = gameProcess.environment(folder)
    env.update({"DISPLAY": display, "QUESSA_HEADLESS_ALERTS": "0"})
    process = gameProcess.start(quessa, folder, env)
    seen = []
    reader = threading.Thread(target=lambda: seen.extend(process.stdout), daemon=True)
    reader.start()
    problem = None
    gameProcess.wait_for(lambda: windows_named(display, title) or process.poll() is not None, interval=0.1)
    if not windows_named(display, title):
        problem = ("the game ended with %d before its box showed" % process.returncode if process.poll() is not None
                   else "no box titled %r showed within %d s" % (title, WAIT))
    elif stop == OK:
        boxes = press_ok_until_the_end(process, display, title, windows_named(display, title)[0])
        if boxes != 1:
            problem = "%d boxes showed, one after the other" % boxes
    else:
        process.send_signal(stop)
    try:
        process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        problem = problem or "the game still ran %d s after the signal" % WAIT
        process.kill()
        process.wait()
    # What outlives the game is adopted here at once; a slow one gets a
    # moment to go.
    deadline = time.monotonic() + 5
    while (descendants_left(keep) or windows_named(display, title)) and time.monotonic() < deadline:
        time.sleep(0.1)
    left = descendants_left(keep)
    boxes = windows_named(display, title)
    reap(left)
    if (left or boxes) and not problem:
        problem = "left behind: %d processes, %d boxes" % (len(left), len(boxes))
    # (A process left behind held the output open until it was reaped.)
    reader.join(WAIT)
    return problem, process.returncode, "".join(seen), folder




def main():
    quessa = sys.argv[1]
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    failures = 0
    for name, files, title, stop, status, expected in CASES:
        # An X server of the case's own: one that has just lost a client
        # killed in the middle of its work may turn the next away.
        server, display = gameProcess.start_x_server()
        try:
            problem, code, output, folder = alert_case(quessa, files, title, stop, display, {server.pid})
        finally:
            server.terminate()
            server.wait()
        lines = [line.strip() for line in output.splitlines()]
        expected = [line.format(folder=folder) for line in expected]
        if problem is None and code != status:
            problem = "status %s (want %d)" % (code, status)
        if problem is None and not gameProcess.in_order(lines, expected):
            problem = "expected %r in order" % expected
        if problem is None and "must not run" in output:
            problem = "the game went on after its failed check"
        if problem:
            failures += 1
            print("FAIL: %s: %s; output:\n%s" % (name, problem, output))
        else:
            print("%s: ended with %d" % (name, code))
    return gameProcess.verdict(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
