#!/usr/bin/env python3
"""tests/net/streamPeers.py QUESSA TEST: the engine's stream sockets against
real peers on the loopback interface. Runs the engine on TEST (a script of
tests/scripts/net/peers/) with a free port as its third argument, plays the
peer that the script's name calls for, and prints the engine's output (the
lines it prints by the thousand left out) after the peer's own findings, a
"FAIL:" line for each that does not hold.

  slowReader       reads at 2 MB/s through a 64 KB receive window
  telnetLines      logs in to the telnet console, has it print 100,000 lines
                   and reads them only once they are all printed
  crowd            100 clients connect while the engine is stopped
  descriptorLimit  the engine runs with few file descriptors; 100 clients
                   connect, and leave one by one once greeted
  telnetRestart    the engine ends with a telnet client connected and starts
                   again on the same port; then starts with the port held
  telnetClients    telnet clients that negotiate options (as PuTTY's plink
                   and telnet in character mode do) and send key by key
"""
import contextlib
import os
import re
import resource
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "script"))
from gameProcess import PATIENCE  # noqa: E402

failures = []


def check(what, ok):
    if not ok:
        failures.append(what)
        print("FAIL: peer: " + what, flush=True)
    return ok


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Game:
    """The engine on one script, its output gathered as it comes."""

    def __init__(self, quessa, test, *args, limit=None):
        env = dict(os.environ)
        if limit:
            # UBSan checks an object's type by probing its memory through a
            # pipe, which a process without a free descriptor cannot open:
            # in a sanitized build every such check would fail at the limit.
            # That check alone is set aside for a run held there.
            suppressions = os.path.join(tempfile.mkdtemp(prefix="quessa-peers-"), "ubsan.supp")
            with open(suppressions, "w") as out:
                out.write("vptr:*\n")
            env["UBSAN_OPTIONS"] = ":".join(filter(None, [env.get("UBSAN_OPTIONS"), "suppressions=" + suppressions]))

        def lower():
            if limit:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
        self.process = subprocess.Popen([os.path.abspath(quessa), "main.cs", test] + [str(a) for a in args],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=lower, env=env)
        self.lines = []
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self.gather, daemon=True)
        self.reader.start()

    def gather(self):
        for raw in self.process.stdout:
            with self.changed:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for(self, pattern, bound=PATIENCE):
        """Whether a line matching `pattern` came within `bound` seconds."""
        deadline = time.monotonic() + bound
        seen = 0
        with self.changed:
            while True:
                if any(re.search(pattern, line) for line in self.lines[seen:]):
                    break
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or not self.reader.is_alive():
                    return check("the engine printed a line matching %r" % pattern, False)
                self.changed.wait(min(left, 0.5))
        return True

    def count(self, pattern):
        with self.changed:
            return sum(1 for line in self.lines if re.search(pattern, line))

    def cpu_seconds(self):
        """User and system time the engine has used so far."""
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def finish(self, shown=lambda line: True):
        """Waits for the end, then prints what the engine printed."""
        try:
            self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            check("the engine ended", False)
        self.reader.join()
        check("the engine ended with status 0 (it gave %s)" % self.process.returncode, self.process.returncode == 0)
        for line in self.lines:
            if shown(line):
                print(line)

    def stop_for_good(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)
            self.process.kill()


@contextlib.contextmanager
def playing(game, shown=lambda line: True):
    """Plays the peer of `game`; a failed finding stops the engine, which
    would otherwise wait in vain for the peer, before its output is shown."""
    try:
        yield game
    except OSError as error:
        check("the peer's sockets work (%s)" % error, False)
    finally:
        if failures:
            game.stop_for_good()
        game.finish(shown)


def connect(port, receive_window=None):
    s = socket.socket()
    if receive_window:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_window)
    s.settimeout(PATIENCE)
    s.connect(("127.0.0.1", port))
    return s


def report_done(port):
    with connect(port) as s:
        s.sendall(b"DONE\n")
        time.sleep(0.2)


def read_until(s, marker, bound=PATIENCE):
    """Reads until `marker` has come (or the end, or `bound` seconds)."""
    data = b""
    deadline = time.monotonic() + bound
    while marker not in data and time.monotonic() < deadline:
        s.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            chunk = s.recv(65536)
        except socket.timeout:
            break
        if not chunk:
            break
        data += chunk
    return data


def slow_reader(quessa, test):
    port = free_port()
    with playing(Game(quessa, test, port)) as game:
        if not game.wait_for("^LISTENING$"):
            return
        s = connect(port, receive_window=65536)
        s.sendall(b"SEND\n")
        rate = 2_000_000
        data = bytearray()
        start = time.monotonic()
        while time.monotonic() - start < PATIENCE:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
            ahead = start + len(data) / rate - time.monotonic()
            if ahead > 0:
                time.sleep(ahead)
        s.close()
        fill = b"-" * 93
        expected = b"".join(b"%d%s\n" % (100000 + i, fill) for i in range(100000))
        check("all 10,000,000 bytes arrive before the close (got %d)" % len(data), len(data) == len(expected))
        if data != expected[:len(data)]:
            at = next(i for i in range(len(data)) if data[i] != expected[i])
            check("the bytes arrive in order (the first wrong one is byte %d)" % at, False)
        report_done(port)


def telnet_lines(quessa, test):
    port = free_port()
    printed = re.compile(r"^line 1\d{5} ")
    with playing(Game(quessa, test, port), lambda line: not printed.match(line)) as game:
        if not game.wait_for("^LISTENING$"):
            return
        s = connect(port, receive_window=65536)
        check("the banner comes", b"Enter Password:" in read_until(s, b"Enter Password:"))
        s.sendall(b"secret\nprintLines();\n")
        # Nothing is read while the frame prints: the client falls behind.
        game.wait_for("^PRINTED$")
        data = read_until(s, b"PRINTED\x00")
        # Each printed line comes with its terminating zero and CR LF; the
        # prompt may come before the first.
        lines = [line.rstrip(b"\x00") for line in data.split(b"\r\n")]
        got = [line[line.index(b"line "):] for line in lines if b"line " in line]
        fill = b"." * 48
        expected = [b"line %d %s" % (100000 + i, fill) for i in range(100000)]
        check("the client gets all 100,000 lines (got %d)" % len(got), len(got) == len(expected))
        check("in order", got == expected[:len(got)])
        s.sendall(b"checkDone();\n")
        read_until(s, b"\x00never")
        s.close()


def wait_for_greetings(clients, leave=False):
    """Reads "hello" lines from the clients until each has one (or PATIENCE
    has passed); a greeted client leaves when `leave` is set. The number
    greeted."""
    greeted = set()
    received = {c: b"" for c in clients}
    deadline = time.monotonic() + PATIENCE
    while len(greeted) < len(clients) and time.monotonic() < deadline:
        waiting = [c for c in clients if c not in greeted]
        ready, _, _ = select.select(waiting, [], [], 0.2)
        for c in ready:
            try:
                chunk = c.recv(100)
            except (BlockingIOError, ConnectionError):
                continue
            received[c] += chunk
            if b"hello\n" in received[c]:
                greeted.add(c)
                if leave:
                    c.close()
    return len(greeted)


def connect_many(port, count):
    """`count` clients connecting at once, without waiting for the server."""
    clients = []
    for _ in range(count):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", port))
        clients.append(c)
    return clients


def crowd(quessa, test):
    port = free_port()
    with playing(Game(quessa, test, port)) as game:
        if not game.wait_for("^LISTENING$"):
            return
        # Stopped, the engine is a game in a long frame: the system alone
        # answers the clients meanwhile.
        game.process.send_signal(signal.SIGSTOP)
        try:
            clients = connect_many(port, 100)
            time.sleep(0.5)
        finally:
            game.process.send_signal(signal.SIGCONT)
        greeted = wait_for_greetings(clients)
        check("all 100 clients are greeted (%d were)" % greeted, greeted == len(clients))
        report_done(port)
        for c in clients:
            c.close()


def descriptor_limit(quessa, test):
    port = free_port()
    waiting_line = r"^Connections to port %d wait: " % port
    # Room for what the engine opens to start with, and a few connections.
    with playing(Game(quessa, test, port, limit=64)) as game:
        if not game.wait_for("^LISTENING$"):
            return
        clients = connect_many(port, 100)
        if game.wait_for(waiting_line):
            # Connections wait that the engine cannot take: it must wait for
            # a descriptor, not try again and again.
            before = game.cpu_seconds()
            time.sleep(2)
            used = game.cpu_seconds() - before
            print("peer: the engine used %.2f s of processor in the 2 s" % used)
            check("the engine at its descriptor limit waits (%.2f s of processor in 2 s)" % used, used < 0.1)
            greeted = wait_for_greetings(clients, leave=True)
            check("every waiting client is taken in the end (%d of 100 were)" % greeted, greeted == len(clients))
            check("the wait is told once", game.count(waiting_line) == 1)
        for c in clients:
            c.close()
        report_done(port)


def telnet_restart(quessa, test):
    port = free_port()
    for run in ("first", "second"):
        with playing(Game(quessa, test, port)) as game:
            if not game.wait_for("^LISTENING$"):
                return
            s = connect(port)
            check("the %s run greets its client" % run,
                  b"Quessa Telnet Remote Console" in read_until(s, b"Enter Password:"))
            # The game ends with the client connected: its end of the
            # connection is the one left winding down.
            s.sendall(b"secret\ncheckDone();\n")
            read_until(s, b"\x00never")
            s.close()
    with socket.socket() as holder:
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("127.0.0.1", port))
        holder.listen()
        with playing(Game(quessa, test, port, "held")) as game:
            pass
        check("a port another program holds is named with the reason",
              game.count(r"^Telnet console: unable to listen on port %d: Address already in use\.$" % port) == 1)


IAC, SB, SE, WILL, WONT, DO, DONT = 255, 250, 240, 251, 252, 253, 254
ECHO, SGA, TTYPE, NAWS, TSPEED, NEW_ENVIRON = 1, 3, 24, 31, 32, 39


def command(*values):
    return bytes(values)


def type_keys(s, text, pause=0.02):
    """Sends `text` one byte a packet, as a client in character mode does."""
    for byte in text:
        s.sendall(bytes([byte]))
        time.sleep(pause)


def telnet_clients(quessa, test):
    port = free_port()
    with playing(Game(quessa, test, port)) as game:
        if not game.wait_for("^LISTENING$"):
            return
        s = connect(port)
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        check("the banner comes", b"Enter Password:" in read_until(s, b"Enter Password:"))
        # What PuTTY's plink -telnet asks at the start, the window size among
        # it, one command split over three packets.
        s.sendall(command(IAC, WILL, NAWS, IAC, WILL, TSPEED, IAC, WILL, TTYPE, IAC, WILL, NEW_ENVIRON) +
                  command(IAC, DO, ECHO, IAC, WILL, SGA, IAC, DO, SGA) +
                  command(IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE))
        time.sleep(0.05)
        for piece in (command(IAC), command(DO), command(TTYPE)):
            s.sendall(piece)
            time.sleep(0.05)
        # The password key by key, a no-op command amid it, Enter as CR NUL.
        type_keys(s, b"sec")
        s.sendall(command(IAC, 241))
        type_keys(s, b"ret\r\0")
        answers = read_until(s, b"% ")
        refusals = [command(IAC, DONT, option) for option in (NAWS, TSPEED, TTYPE, NEW_ENVIRON, SGA)]
        check("each option the client offers is refused (got %r)" % answers, all(r in answers for r in refusals))
        check("echo is refused while remote echo is off, and suppressing go-ahead agreed to (got %r)" % answers,
              command(IAC, WONT, ECHO) in answers and command(IAC, WILL, SGA) in answers)
        check("a command split over packets is answered", command(IAC, WONT, TTYPE) in answers)
        check("the password, typed amid commands, opens the console (got %r)" % answers,
              b"Nope" not in answers and answers.endswith(b"\r\n% "))

        # A line typed key by key, one character split between two packets,
        # a slip taken back with the key PuTTY and others send for
        # backspace (DEL), comes back whole on Enter and runs.
        type_keys(s, 'echo("typed " @ 6 * 7 @ " \u00e4");x\x7f\r\n'.encode())
        got = read_until(s, b"\x00\r\n")
        check("the whole line comes back on Enter (got %r)" % got,
              got.startswith('echo("typed " @ 6 * 7 @ " \u00e4");\r\n% '.encode()))
        check("and runs", "typed 42 \u00e4\x00\r\n".encode() in got)

        # A pasted line longer than a line may be is refused whole.
        pasted = b'echo("' + b"a" * 700 + b'");'
        s.sendall(pasted + b"\r\n")
        got = read_until(s, b"not run.\r\n% ")
        check("a line too long is refused with a line that says so (got %r)" % got[-120:],
              got.endswith(b"Line too long (709 bytes; at most 511): not run.\r\n% "))
        s.sendall(b'echo("after the long line");\r\n')
        got = read_until(s, b"after the long line\x00")
        check("nothing of it ran (got %r)" % got, b"aaaa" not in got[got.find(b"% "):])

        # With remote echo on, echo is agreed to, the password is not shown
        # and every key comes back as typed.
        s.sendall(b"remoteEchoOn();\r\n")
        read_until(s, b"REMOTE ECHO ON\x00\r\n")
        second = connect(port)
        second.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        read_until(second, b"Enter Password:")
        second.sendall(command(IAC, DO, ECHO, IAC, DO, SGA))
        type_keys(second, b"secret\r\n")
        answers = read_until(second, b"% ")
        check("echo is agreed to once remote echo is on (got %r)" % answers,
              command(IAC, WILL, ECHO) in answers and b"secret" not in answers)
        type_keys(second, b"echo(1 + 1);")
        got = read_until(second, b"echo(1 + 1);", bound=5)
        check("each key comes back as it is typed (got %r)" % got, got == b"echo(1 + 1);")
        second.sendall(b"\r\n")
        check("then the line's end and what it printed", read_until(second, b"2\x00\r\n").endswith(b"\r\n% 2\x00\r\n"))
        second.close()

        s.sendall(b"checkDone();\r\n")
        read_until(s, b"\x00never")
        s.close()


CASES = {
    "slowReader": slow_reader,
    "telnetLines": telnet_lines,
    "crowd": crowd,
    "descriptorLimit": descriptor_limit,
    "telnetRestart": telnet_restart,
    "telnetClients": telnet_clients,
}


def main():
    quessa, test = sys.argv[1:3]
    try:
        CASES[os.path.splitext(os.path.basename(test))[0]](quessa, test)
    except OSError as error:
        check("the peer's sockets work (%s)" % error, False)
    print("peer: %d findings failed" % len(failures) if failures else "peer: every finding holds")


if __name__ == "__main__":
    main()
