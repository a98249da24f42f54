#!/usr/bin/env python3
"""tests/script/handshakeFloods.py QUESSA CASE: a host engine against hostile
peers on the loopback interface, played by this script, while a real player
(a second engine) joins and plays. Every peer's address is its own (127.0.0.x
on Linux's loopback), so a player is never judged by a flood's address.

  joinFlood      whole handshakes from the ports of ten addresses, none of
                 which ever speaks after it is let in, on a host that ghosts to
                 every player: refused past the bounds with a reason the peer
                 hears, the host's memory bounded, and given back when the
                 connections end
  challengeFlood 200,000 challenge requests from 200 ports of one address:
                 answers and lines held to the address's budget, summed up
  replay         a peer joins, leaves, and sends its connect request again
  spoofing       packets bearing another's address (raw sockets, so root
                 only; skipped with status 77 elsewhere): data packets from
                 the "player" that do not parse, of any header and of the
                 header its next packet will have, and disconnects from the
                 "host" with every sequence of a 30-second start

Prints "ALL n CHECKS PASSED", or a "FAIL:" line for each finding that does
not hold, with the engines' output.
"""
import os
import random
import re
import resource
import select
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gameProcess import PATIENCE, environment, make_game, verdict  # noqa: E402

checks = 0
failures = 0
# Under the sanitizers memory is theirs to keep (shadow, quarantine): the
# figures are shown, not judged.
SANITIZED = bool(os.environ.get("QUESSA_SANITIZED"))

CHALLENGE_REQUEST, CHALLENGE_RESPONSE, CONNECT_REQUEST, CONNECT_REJECT, CONNECT_ACCEPT, DISCONNECT = 26, 30, 32, 34, 36, 38
# The host's budget of handshake packets per address: a burst, then ten a second.
BURST, PER_SECOND = 16, 10


def readable(sockets, wait):
    """Those of the sockets with a datagram waiting (poll: a flood on a host
    without bounds holds more sockets than select can watch)."""
    poller = select.poll()
    by_fd = {}
    for s in sockets:
        poller.register(s, select.POLLIN)
        by_fd[s.fileno()] = s
    return [by_fd[fd] for fd, _ in poller.poll(int(wait * 1000))]


def check(what, ok):
    global checks, failures
    checks += 1
    if not ok:
        failures += 1
        print("FAIL: " + what, flush=True)
    return ok


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Engine:
    """An engine on a main.cs of its own, its output gathered as it comes."""

    def __init__(self, name, script):
        self.name = name
        folder = make_game({"main.cs": script + "\nfunction onExit() {}\n"})
        self.process = subprocess.Popen([os.path.abspath(QUESSA), "main.cs"], cwd=folder, env=environment(folder),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self.gather, daemon=True).start()

    def gather(self):
        for raw in self.process.stdout:
            with self.changed:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.changed.notify_all()

    def wait_for(self, pattern, bound=PATIENCE):
        """The first line matching `pattern` within `bound` seconds, or None."""
        deadline = time.monotonic() + bound
        with self.changed:
            while True:
                for line in self.lines:
                    if re.search(pattern, line):
                        return line
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    return None
                self.changed.wait(min(left, 0.2))

    def count(self, pattern):
        with self.changed:
            return sum(1 for line in self.lines if re.search(pattern, line))

    def rss_mb(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def show(self, limit=200):
        with self.changed:
            lines = list(self.lines)
        print("--- %s (%d lines)" % (self.name, len(lines)))
        for line in lines[:limit]:
            print(line)
        if len(lines) > limit:
            print("... %d more lines" % (len(lines) - limit))


def host_script(port, ghosting=False, echo_joins=False):
    return """
setNetPort(%d);
$Host::ghosting = %d;
$Host::echoJoins = %d;
function GameConnection::onConnectRequest(%%client, %%address, %%name) { return ""; }
function GameConnection::onConnect(%%client, %%name)
{
   %%client.name = %%name;
   if (%%name $= "Player")
      echo("PLAYER IN " @ %%client.getAddress());
   else if ($Host::echoJoins)
      echo("JOIN " @ %%client.getAddress());
   if ($Host::ghosting)
      %%client.activateGhosting();
}
function serverCmdPing(%%client, %%n) { commandToClient(%%client, 'Pong', %%n); }
function GameConnection::onDrop(%%client, %%reason)
{
   if (%%client.name $= "Player")
      echo("PLAYER OUT " @ %%reason);
}
echo("HOST READY");
""" % (port, 1 if ghosting else 0, 1 if echo_joins else 0)


def player_script(port):
    return """
setNetPort(0);
function join()
{
   %%connection = new GameConnection(ToServer);
   %%connection.setConnectArgs("Player");
   %%connection.connect("127.0.0.1:%d");
}
function GameConnection::onConnectionAccepted(%%this) { echo("ACCEPTED"); ping(1); }
function ping(%%n) { commandToServer('Ping', %%n); }
function clientCmdPong(%%n) { echo("PONG " @ %%n); schedule(100, 0, ping, %%n + 1); }
function GameConnection::onConnectionDropped(%%this, %%reason) { echo("DROPPED " @ %%reason); }
function GameConnection::onConnectionError(%%this, %%text) { echo("ERROR " @ %%text); }
function GameConnection::onConnectionTimedOut(%%this) { echo("CONNECTION TIMED OUT"); }
function GameConnection::onConnectRequestRejected(%%this, %%reason) { echo("REJECTED " @ %%reason); schedule(500, 0, join); }
function GameConnection::onConnectRequestTimedOut(%%this) { echo("REQUEST TIMED OUT"); schedule(0, 0, join); }
join();
""" % port


def capture_request_template():
    """The part of a real connect request after its sequence and challenge
    (class name, class table, game, versions, password, arguments), taken
    from an engine that joins this script as if it were a host."""
    fake = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    fake.bind(("127.0.0.1", 0))
    fake.settimeout(PATIENCE)
    joiner = Engine("template", """
setNetPort(0);
%%connection = new GameConnection();
%%connection.setConnectArgs("Flood");
%%connection.connect("127.0.0.1:%d");
""" % fake.getsockname()[1])
    try:
        while True:
            data, address = fake.recvfrom(1500)
            if data[0] == CHALLENGE_REQUEST:
                fake.sendto(bytes([CHALLENGE_RESPONSE]) + data[1:5] + bytes(16), address)
            elif data[0] == CONNECT_REQUEST:
                return data[21:]
    finally:
        joiner.stop()
        fake.close()


def short_string(text):
    """A string as the engine's bit stream reads an uncoded one: a clear
    flag, a byte count, the bytes, from the next byte boundary on."""
    bits = (len(text) << 1) | (int.from_bytes(text, "little") << 9)
    return bits.to_bytes((9 + 8 * len(text) + 7) // 8, "little")


def read_string(data, at):
    """A string as the engine's bit stream writes a short one: a flag for the
    Huffman coding (clear), a byte count, the bytes. Enough for reasons."""
    bits = int.from_bytes(data[at:], "little")
    if bits & 1:
        return "(coded)"
    count = (bits >> 1) & 0xFF
    return bytes(((bits >> (9 + 8 * i)) & 0xFF) for i in range(count)).decode("latin-1")


class Joiner:
    """Whole handshakes from the ports of one address, many at once: each
    socket asks, answers its challenge, and once let in stays silent."""

    def __init__(self, address, host_port, template, sockets):
        self.address = address
        self.host = ("127.0.0.1", host_port)
        self.template = template
        self.idle = [self.open() for _ in range(sockets)]
        self.busy = {}  # socket -> (sequence, time asked)
        self.accepted = {}  # socket -> sequence
        self.reasons = {}
        self.dropped = 0

    def open(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((self.address, 0))
        s.setblocking(False)
        return s

    def step(self):
        now = time.monotonic()
        while self.idle:
            s = self.idle.pop()
            sequence = random.getrandbits(32)
            s.sendto(bytes([CHALLENGE_REQUEST]) + struct.pack("<I", sequence), self.host)
            self.busy[s] = (sequence, now)
        for s, (sequence, asked) in list(self.busy.items()):
            if now - asked > 1.0:  # unanswered: over the budget
                del self.busy[s]
                self.idle.append(s)
        for s in readable(list(self.busy) + list(self.accepted), 0.01):
            try:
                data = s.recv(1500)
            except OSError:
                continue
            if s in self.accepted:
                if data and data[0] == DISCONNECT:
                    # The host made room: the connection is gone.
                    del self.accepted[s]
                    self.dropped += 1
                    self.idle.append(s)
                continue
            sequence, asked = self.busy[s]
            # What is not the answer to this attempt (a packet of an earlier
            # one, answered after it was given up) is let be.
            if len(data) < 5 or data[0] & 1 or struct.unpack("<I", data[1:5])[0] != sequence:
                continue
            if data[0] == CHALLENGE_RESPONSE:
                s.sendto(bytes([CONNECT_REQUEST]) + data[1:21] + self.template, self.host)
            elif data[0] == CONNECT_ACCEPT:
                del self.busy[s]
                self.accepted[s] = sequence
                self.idle.append(self.open())
            elif data[0] == CONNECT_REJECT:
                reason = read_string(data, 5)
                self.reasons[reason] = self.reasons.get(reason, 0) + 1
                del self.busy[s]
                self.idle.append(s)

    def settle(self):
        """Takes in what the host said to the connections held."""
        while True:
            ready = readable(list(self.accepted), 0.2)
            if not ready:
                return
            for s in ready:
                data = s.recv(1500)
                if data and data[0] == DISCONNECT and s in self.accepted:
                    del self.accepted[s]
                    self.dropped += 1
                    self.idle.append(s)

    def leave(self):
        """Every connection still held says goodbye, as a player who quits."""
        for s, sequence in self.accepted.items():
            s.sendto(bytes([DISCONNECT]) + struct.pack("<I", sequence) + short_string(b""), self.host)

    def close(self):
        for s in self.idle + list(self.busy) + list(self.accepted):
            s.close()


def with_host(case, **options):
    """Runs `case`(host, port, engines) on a host started with `options`;
    every engine in `engines` is stopped at the end, and they are returned."""
    port = free_udp_port()
    host = Engine("host", host_script(port, **options))
    engines = [host]
    try:
        if check("the host starts", host.wait_for("^HOST READY$")):
            case(host, port, engines)
    finally:
        for engine in engines:
            engine.stop()
    return engines


def join_flood(host, port, engines):
    template = capture_request_template()
    time.sleep(1.0)
    before = host.rss_mb()
    # Ten addresses, each asking through eight ports at once (as many
    # as its budget answers in a burst), for eight seconds: on a host
    # with no bounds, thousands of connections.
    joiners = [Joiner("127.0.0.%d" % n, port, template, 8) for n in range(2, 12)]
    peak = before
    start = time.monotonic()
    player = None
    while time.monotonic() - start < 8.0:
        for joiner in joiners:
            joiner.step()
        if player is None and time.monotonic() - start > 2.0:
            player = Engine("player", player_script(port))
            engines.append(player)
        peak = max(peak, host.rss_mb())
        # A host without bounds gives a connection to every request; enough is seen.
        if sum(len(j.accepted) + j.dropped for j in joiners) > 1500:
            break
    for joiner in joiners:
        joiner.settle()
    accepted = sum(len(j.accepted) for j in joiners)
    made = accepted + sum(j.dropped for j in joiners)
    reasons = {}
    for joiner in joiners:
        for reason, count in joiner.reasons.items():
            reasons[reason] = reasons.get(reason, 0) + count
    print("flood: %d connections made, %d held at the end, refusals %s; host memory %.1f MB before, %.1f MB at "
          "most" % (made, accepted, reasons, before, peak))
    check("a flood's connections are bounded (%d made, %d held)" % (made, accepted), accepted <= 64)
    check("an address past its bound is refused with CHR_ADDRESS_FULL (%s)" % reasons,
          reasons.get("CHR_ADDRESS_FULL", 0) > 0)
    check("the host makes room for new joiners by dropping the longest silent (%d dropped)" %
          sum(j.dropped for j in joiners), sum(j.dropped for j in joiners) > 0)
    check("the host's memory stays bounded under the flood (%.1f MB more)" % (peak - before),
          SANITIZED or peak - before < 40)
    check("a real player joins during the flood", player is not None and player.wait_for("^ACCEPTED$", 30))
    check("and plays", player is not None and player.wait_for("^PONG 5$", 30))

    for joiner in joiners:
        joiner.leave()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and host.count(r"^Client \d+ disconnected\.$") < accepted:
        time.sleep(0.1)
    check("every flood connection that says goodbye ends (%d of %d)" % (
        host.count(r"^Client \d+ disconnected\.$"), accepted),
        host.count(r"^Client \d+ disconnected\.$") >= accepted)
    time.sleep(1.0)
    after = host.rss_mb()
    print("host memory once they ended: %.1f MB" % after)
    check("their memory goes back to the system (%.1f MB more than before)" % (after - before),
          SANITIZED or after - before < 8)
    check("the player is still in", player is not None and not player.count("^(DROPPED|ERROR|CONNECTION TIMED OUT)"))
    for joiner in joiners:
        joiner.close()


def take_all(sockets):
    """How many datagrams were waiting at the sockets, all read."""
    taken = 0
    for s in sockets:
        while True:
            try:
                s.recv(64)
                taken += 1
            except BlockingIOError:
                break
    return taken


def challenge_flood(host, port, engines):
    time.sleep(1.0)
    player = Engine("player", player_script(port))
    engines.append(player)
    sockets = []
    for _ in range(200):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.2", 0))
        s.setblocking(False)
        sockets.append(s)
    answers = 0
    sent = 0
    start = time.monotonic()
    request = bytes([CHALLENGE_REQUEST]) + struct.pack("<I", 12345)
    while sent < 200000:
        for s in sockets:
            try:
                s.sendto(request, ("127.0.0.1", port))
                sent += 1
            except BlockingIOError:
                pass
        if sent % 20000 < 200:
            answers += take_all(sockets)
    elapsed = time.monotonic() - start
    time.sleep(1.0)
    answers += take_all(sockets)
    for s in sockets:
        s.close()
    allowed = BURST + PER_SECOND * (elapsed + 2)
    lines = host.count("^Got Connect challenge Request from IP:127.0.0.2:")
    print("flood: %d requests in %.1f s; %d answers, %d lines about them" % (sent, elapsed, answers, lines))
    check("answers are held to the address's budget (%d, at most %d)" % (answers, allowed), answers <= allowed)
    check("and so are the lines about them (%d)" % lines, lines <= allowed)
    check("one line sums up what went unanswered", host.wait_for(
        r"^NetInterface: \d+ handshake packets from 1 address went unanswered, over their budget; the most, \d+, "
        r"from 127\.0\.0\.2\.", 15))
    check("a real player joins during the flood", player.wait_for("^ACCEPTED$", 30))
    check("and plays", player.wait_for("^PONG 5$", 30))
    check("the host's log stays short (%d lines)" % len(host.lines), len(host.lines) < 1000)


def replay(host, port, engines):
    template = capture_request_template()
    peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    peer.bind(("127.0.0.3", 0))
    peer.settimeout(10)
    sequence = random.getrandbits(32)
    peer.sendto(bytes([CHALLENGE_REQUEST]) + struct.pack("<I", sequence), ("127.0.0.1", port))
    answer = peer.recv(1500)
    request = bytes([CONNECT_REQUEST]) + answer[1:21] + template
    peer.sendto(request, ("127.0.0.1", port))
    answer = peer.recv(1500)
    check("the peer is let in", answer[0] == CONNECT_ACCEPT and host.wait_for("^JOIN IP:127.0.0.3:", 10))
    peer.sendto(bytes([DISCONNECT]) + struct.pack("<I", sequence) + short_string(b"bye"), ("127.0.0.1", port))
    check("and leaves", host.wait_for(r"^Client \d+ disconnected\.$", 10))
    time.sleep(2.0)
    # Its request, sent again from its address, as anyone who saw it could.
    peer.sendto(request, ("127.0.0.1", port))
    peer.settimeout(2)
    try:
        answer = peer.recv(1500)
    except socket.timeout:
        answer = b""
    time.sleep(0.5)
    check("the request sent again is not taken for a join", host.count("^JOIN IP:127.0.0.3:") == 1)
    check("and is not accepted", not answer or answer[0] != CONNECT_ACCEPT)
    peer.close()


# The identification of every datagram forged here, so that the sniffer
# below tells them from the player's.
FORGED_ID = 0xF0F0


def udp_datagram(source, destination, payload):
    """An IPv4 datagram with any source, for a raw socket (no UDP checksum)."""
    udp = struct.pack("!HHHH", source[1], destination[1], 8 + len(payload), 0) + payload
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), FORGED_ID, 0, 64, socket.IPPROTO_UDP, 0,
                         socket.inet_aton(source[0]), socket.inet_aton(destination[0]))
    return header + udp


def forged_data_packet(parity=None, sequence=None, ack=None):
    """A data packet of the given header (any, by default), no acknowledgement
    mask, and a body that ends inside its first field: it never parses."""
    parity = random.getrandbits(1) if parity is None else parity
    sequence = random.getrandbits(9) if sequence is None else sequence
    ack = random.getrandbits(9) if ack is None else ack
    bits = 1 | (parity << 1) | (sequence << 2) | (ack << 11)
    bits |= 1 << 25  # "the rate follows", and then the packet ends
    return bits.to_bytes(4, "little")


class Sniffer:
    """The connection packets one port sends another on the loopback
    interface, as anyone on the way sees them: parity, sequence and
    acknowledgement of the last."""

    def __init__(self, source_port, destination_port):
        self.socket = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.ntohs(0x0800))
        self.socket.bind(("lo", 0))
        self.socket.setblocking(False)
        self.ports = (source_port, destination_port)

    def latest(self, wait):
        """The header of the newest such packet seen within `wait` seconds, or None."""
        found = None
        deadline = time.monotonic() + wait
        while found is None and time.monotonic() < deadline:
            readable([self.socket], max(0.0, deadline - time.monotonic()))
            while True:
                try:
                    frame, link = self.socket.recvfrom(2048)
                except BlockingIOError:
                    break
                ip = frame[14:]
                # Each datagram passes the loopback twice, out and in: the
                # one coming in is taken, and never one forged here.
                if link[2] == socket.PACKET_OUTGOING or len(ip) < 28 or ip[9] != socket.IPPROTO_UDP or \
                        struct.unpack("!H", ip[4:6])[0] == FORGED_ID:
                    continue
                udp = ip[(ip[0] & 15) * 4:]
                if struct.unpack("!HH", udp[:4]) != self.ports or len(udp) < 12 or not udp[8] & 1:
                    continue
                bits = int.from_bytes(udp[8:12], "little")
                found = ((bits >> 1) & 1, (bits >> 2) & 511, (bits >> 11) & 511)
        return found

    def close(self):
        self.socket.close()


def spoofing(host, port, engines):
    raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
    try:
        player = Engine("player", player_script(port))
        engines.append(player)
        line = host.wait_for(r"^PLAYER IN IP:127\.0\.0\.1:\d+$", 30)
        if not check("the player joins", line and player.wait_for("^PONG 3$", 30)):
            return
        player_port = int(line.rsplit(":", 1)[1])
        host_end = ("127.0.0.1", port)
        player_end = ("127.0.0.1", player_port)

        # Data packets "from the player" that do not parse: of any header, as
        # a forger who sees nothing sends them; then with the header the
        # player's next packet will have, as one who sees its packets does,
        # a few between two of the player's.
        for n in range(32768):
            raw.sendto(udp_datagram(player_end, host_end, forged_data_packet()), host_end)
            if n % 500 == 499:
                time.sleep(0.01)
        sniffer = Sniffer(player_port, port)
        forged = 0
        while forged < 200:
            header = sniffer.latest(5)
            if header is None:
                break
            parity, sequence, ack = header
            for _ in range(5):
                raw.sendto(udp_datagram(player_end, host_end, forged_data_packet(parity, (sequence + 1) % 512, ack)),
                           host_end)
                forged += 1
        sniffer.close()
        check("no forged data packet ended the player's connection",
              not host.wait_for("packet error|^PLAYER OUT", 2) and not player.count("^(DROPPED|ERROR)"))
        # Disconnects "from the host" with every sequence of the first 30
        # seconds, a reason of the forger's choosing.
        text = short_string(b"You were kicked: visit evil.example")
        for sequence in range(30000):
            raw.sendto(udp_datagram(host_end, player_end, bytes([DISCONNECT]) + struct.pack("<I", sequence) + text),
                       player_end)
            if sequence % 500 == 499:
                time.sleep(0.01)
        pongs = player.count("^PONG ")
        check("the player keeps playing after the forgeries",
              player.wait_for("^PONG %d$" % (pongs + 5), 30) is not None)
        check("no forged disconnect ended the player's connection", not player.count("^DROPPED"))
        check("the forged packets that passed the header were dropped and counted", host.wait_for(
            r"^NetConnection \d+: dropped \d+ packets that did not parse \(the last: Invalid packet\.\)\.$", 5))
    finally:
        raw.close()


def can_forge():
    try:
        socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW).close()
        return True
    except PermissionError:
        return False


CASES = {"joinFlood": lambda: with_host(join_flood, ghosting=True), "challengeFlood": lambda: with_host(challenge_flood),
         "replay": lambda: with_host(replay, echo_joins=True), "spoofing": lambda: with_host(spoofing)}

if __name__ == "__main__":
    QUESSA = sys.argv[1]
    if sys.argv[2] == "spoofing" and not can_forge():
        print("SKIPPED: forging addresses takes a raw socket, which needs root")
        sys.exit(77)
    # A host without bounds lets a flood hold a socket for each connection.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    shown = CASES[sys.argv[2]]()
    if failures:
        for engine in shown:
            engine.show()
    sys.exit(verdict(failures, checks))
