"""Runs the real executable on a small game made in a fresh folder, as a
player would start it: the drivers of tests/script/*.py share this."""
import os
import random
import subprocess
import tempfile
import time

# The longest a test waits for a sign from a game (a line, a window, its
# end) before it gives up and says what it waited for. A game that gives the
# sign does so in a second or two on an idle machine; this leaves room for a
# sanitized build on two processors that run other tests and busy loops
# besides, so only a game that never gives the sign fails, and only it pays
# the wait.
PATIENCE = 120


def make_game(files):
    """A fresh game folder holding `files` (relative path -> text)."""
    folder = tempfile.mkdtemp(prefix="quessa-game-")
    for path, text in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)
    return folder


def environment(folder):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update({"QUESSA_RUNTIME_DIR": folder, "XDG_DATA_HOME": os.path.join(folder, "data"),
                "QUESSA_HEADLESS_ALERTS": "1", "ALSOFT_DRIVERS": "null"})
    return env


def verdict(failures, checks):
    """Prints the line the test runner looks for; the driver's exit status."""
    if failures:
        print("FAIL: %d of %d checks failed" % (failures, checks))
        return 1
    print("ALL %d CHECKS PASSED" % checks)
    return 0


def in_order(lines, expected):
    """Whether every line of `expected` is among `lines`, in that order."""
    at = 0
    for line in expected:
        if line not in lines[at:]:
            return False
        at = lines.index(line, at) + 1
    return True


def start(quessa, folder, env=None):
    """The game's process, started on its main.cs, with stdout and stderr
    joined into one text pipe."""
    return subprocess.Popen([os.path.abspath(quessa), "main.cs"], cwd=folder, env=env or environment(folder),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def run_measured(quessa, folder, env=None):
    """Runs the game to its end; returns (status, output, peak resident
    memory in bytes). Memory the sanitizer holds back from reuse is no
    memory the game keeps: its quarantine is turned off."""
    status, output, _, peak = run_used(quessa, folder, env=env)
    return status, output, peak


def run_used(quessa, folder, args=(), env=None):
    """Runs `quessa main.cs args...` to its end as run_measured does;
    returns (status, output, CPU seconds (user and system), peak resident
    memory in bytes)."""
    env = dict(env or environment(folder))
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":quarantine_size_mb=0"
    process = subprocess.Popen([os.path.abspath(quessa), "main.cs", *[str(a) for a in args]], cwd=folder, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    return status, output, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def wait_for(sign, bound=PATIENCE, interval=0.05):
    """Waits until `sign()` is true, looking every `interval` seconds, for at
    most `bound` seconds; whether it came."""
    deadline = time.monotonic() + bound
    while not sign():
        if time.monotonic() >= deadline:
            return False
        time.sleep(interval)
    return True


def run(quessa, folder, timeout=PATIENCE):
    """Runs the game to its end; returns (status, output). A game that has
    not ended after `timeout` seconds is killed: its status is None, and its
    output ends with a line that says so."""
    process = start(quessa, folder)
    try:
        output, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        output, _ = process.communicate()
        return None, output + "\n(the game had not ended after %d s)\n" % timeout
    return process.returncode, output


def start_x_server(screen="640x480x24"):
    """An X server of our own (Xvfb), and its display name.

    The number is drawn at random from a wide range rather than the first
    free one: a server that is still going away may have given up its lock
    but not its socket, and a new server on its number would hand a game
    connections that the old one closes. The server keeps running as it is
    when its last client goes (-noreset): a test that looks at the display
    between a game's connections would otherwise have it reset under the
    game's next one, which it then turns away."""
    chooser = random.Random()
    for _ in range(50):
        number = chooser.randrange(100, 30000)
        if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
            continue
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-displayfd", str(write), "-nolisten", "tcp", "-noreset",
                                   "-screen", "0", screen], pass_fds=[write], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(write)
        # The server writes its number once it takes connections, and
        # nothing when it cannot have the number.
        ready = b""
        while not ready.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            ready += chunk
        os.close(read)
        if ready.strip():
            return server, ":" + ready.decode().strip()
        server.wait()
    raise RuntimeError("no X server could be started on a free display")
