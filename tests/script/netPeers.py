"""What the drivers that play hostile peers against the engine share
(tests/script/handshakeFloods.py, tests/script/browserPeers.py): engines run
on games of their own with their output gathered as it comes, the checks and
their verdict, and the engine's datagrams as a peer writes and reads them:
handshakes, connection packet headers and a peer that joins and then speaks
the connection protocol as it is told to.
"""
import os
import random
import re
import select
import socket
import struct
import subprocess
import threading
import time

from gameProcess import PATIENCE, environment, make_game, verdict

CHALLENGE_REQUEST, CHALLENGE_RESPONSE, CONNECT_REQUEST, CONNECT_REJECT, CONNECT_ACCEPT, DISCONNECT = 26, 30, 32, 34, 36, 38
DATA, PING, ACK = 0, 1, 2
# The connect sequence's bits above the lowest, at the end of every header.
PROOF_BITS = 31


class Checks:
    """Findings, each printed with "FAIL:" when it does not hold."""

    def __init__(self):
        self.checks = 0
        self.failures = 0

    def check(self, what, ok):
        self.checks += 1
        if not ok:
            self.failures += 1
            print("FAIL: " + what, flush=True)
        return ok

    def verdict(self):
        return verdict(self.failures, self.checks)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def readable(sockets, wait):
    """Those of the sockets with a datagram waiting (poll: a flood on a host
    without bounds holds more sockets than select can watch)."""
    poller = select.poll()
    by_fd = {}
    for s in sockets:
        poller.register(s, select.POLLIN)
        by_fd[s.fileno()] = s
    return [by_fd[fd] for fd, _ in poller.poll(int(wait * 1000))]


def udp_socket(address):
    """A datagram socket bound to `address` (a port of the system's choice), not blocking."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, 0))
    s.setblocking(False)
    return s


class Engine:
    """An engine on a main.cs of its own, its output gathered as it comes."""

    def __init__(self, quessa, name, script):
        self.name = name
        folder = make_game({"main.cs": script + "\nfunction onExit() {}\n"})
        self.process = subprocess.Popen([os.path.abspath(quessa), "main.cs"], cwd=folder, env=environment(folder),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.changed = threading.Condition()
        self.gatherer = threading.Thread(target=self.gather, daemon=True)
        self.gatherer.start()

    def gather(self):
        for raw in self.process.stdout:
            with self.changed:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.changed.notify_all()

    def wait_for(self, pattern, bound=PATIENCE):
        """The first line matching `pattern` within `bound` seconds, or None."""
        deadline = time.monotonic() + bound
        ended = False
        while True:
            with self.changed:
                for line in self.lines:
                    if re.search(pattern, line):
                        return line
                left = deadline - time.monotonic()
                if left <= 0 or ended:
                    return None
                if self.process.poll() is None:
                    self.changed.wait(min(left, 0.2))
                    continue
            # The game ended: its last lines may still be on their way.
            self.gatherer.join(5)
            ended = True

    def wait_end(self, bound=PATIENCE):
        """Whether the game ended within `bound` seconds; its lines are all read then."""
        try:
            self.process.wait(bound)
        except subprocess.TimeoutExpired:
            return False
        self.gatherer.join(5)
        return True

    def count(self, pattern):
        with self.changed:
            return sum(1 for line in self.lines if re.search(pattern, line))

    def rss_mb(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def settled_rss_mb(self, goal_mb, bound=30):
        """The resident size once it is at most `goal_mb`, or what it is when
        `bound` seconds have passed: the engine gives idle memory back to the
        system in its own time, later on a busy machine."""
        deadline = time.monotonic() + bound
        while True:
            rss = self.rss_mb()
            if rss <= goal_mb or time.monotonic() >= deadline or self.process.poll() is not None:
                return rss
            time.sleep(0.2)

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


def capture_request_template(quessa):
    """The part of a real connect request after its sequence and challenge
    (class name, class table, game, versions, password, arguments), taken
    from an engine that joins this script as if it were a host."""
    fake = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    fake.bind(("127.0.0.1", 0))
    fake.settimeout(PATIENCE)
    joiner = Engine(quessa, "template", """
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


def header(connect_sequence, sequence, ack, packet_type, mask_bytes=0, mask=0, proof=None):
    """A connection packet's header: the connect sequence's lowest bit, the
    9-bit sequence and acknowledged sequence, the type, the acknowledgement
    mask's byte count and mask, then the sequence's other bits (`proof`, when
    given, in their place)."""
    proof = connect_sequence >> 1 if proof is None else proof
    bits = 1 | (connect_sequence & 1) << 1 | (sequence & 511) << 2 | (ack & 511) << 11 | packet_type << 20
    bits |= mask_bytes << 22 | (mask & ((1 << 8 * mask_bytes) - 1)) << 25
    bits |= (proof & ((1 << PROOF_BITS) - 1)) << (25 + 8 * mask_bytes)
    return bits.to_bytes((25 + 8 * mask_bytes + PROOF_BITS + 7) // 8, "little")


def parse_header(data):
    """(parity, sequence, acknowledged sequence, type, connect sequence
    proved) of a connection packet."""
    bits = int.from_bytes(data[:12], "little")
    mask_bytes = (bits >> 22) & 7
    proof = (bits >> (25 + 8 * mask_bytes)) & ((1 << PROOF_BITS) - 1)
    return (bits >> 1) & 1, (bits >> 2) & 511, (bits >> 11) & 511, (bits >> 20) & 3, proof << 1 | (bits >> 1) & 1


class ProtocolPeer:
    """A peer at one address that joins a host with a real connect request
    and then speaks the connection protocol as `policy` says: "honest"
    acknowledges every packet the host sends it; "never" acknowledges the
    first (so the host takes it for a player) and reports every later one
    lost. Either answers the host's pings, and sends nothing of its own."""

    def __init__(self, address, host_port, template, policy="honest"):
        self.socket = udp_socket(address)
        self.host = ("127.0.0.1", host_port)
        self.template = template
        self.policy = policy
        self.sequence = None  # the connect sequence, once joined
        # Whether it acknowledged a data packet: the host counts it as
        # joining until it reads that.
        self.acknowledged_one = False
        self.ended = None  # the host's reason, once it ended the connection
        self.refused = None
        self.attempt = None
        # Every attempt whose connect request went out: a busy host may let
        # one in after the next was asked, and holds that connection for it.
        self.requested = set()

    def ask(self):
        """Sends the challenge request of a new attempt."""
        self.attempt = random.getrandbits(32)
        self.socket.sendto(bytes([CHALLENGE_REQUEST]) + struct.pack("<I", self.attempt), self.host)

    def take(self, data):
        """Answers one datagram of the host."""
        if not data:
            return
        if not data[0] & 1:
            if len(data) < 5:
                return
            answered = struct.unpack("<I", data[1:5])[0]
            if data[0] == CONNECT_ACCEPT and answered in self.requested:
                # The newest request the host took replaced any before it.
                self.sequence = answered
            elif data[0] == DISCONNECT and answered == self.sequence:
                self.ended = read_string(data, 5)
            elif answered != self.attempt:
                return
            elif data[0] == CHALLENGE_RESPONSE and self.sequence is None:
                self.socket.sendto(bytes([CONNECT_REQUEST]) + data[1:21] + self.template, self.host)
                self.requested.add(answered)
            elif data[0] == CONNECT_REJECT:
                self.refused = read_string(data, 5)
            return
        if self.sequence is None or self.ended is not None:
            return
        _, sequence, _, packet_type, _ = parse_header(data)
        if packet_type == DATA:
            lost = self.policy == "never" and self.acknowledged_one
            self.acknowledged_one = True
            self.socket.sendto(header(self.sequence, 0, sequence, ACK, 0 if lost else 4, 0xFFFFFFFF), self.host)
        elif packet_type == PING:
            self.socket.sendto(header(self.sequence, 0, sequence, ACK), self.host)

    def pump(self):
        """Answers whatever the host has sent."""
        while True:
            try:
                self.take(self.socket.recv(1500))
            except BlockingIOError:
                return

    def leave(self):
        if self.sequence is not None and self.ended is None:
            self.socket.sendto(bytes([DISCONNECT]) + struct.pack("<I", self.sequence) + short_string(b""), self.host)

    def close(self):
        self.socket.close()


def run_peers(peers, seconds, until=None):
    """Lets every peer answer the host for `seconds`, or until `until()`."""
    deadline = time.monotonic() + seconds
    by_socket = {peer.socket: peer for peer in peers}
    while time.monotonic() < deadline and not (until and until()):
        for s in readable(list(by_socket), 0.05):
            by_socket[s].pump()


def join_all(peers, bound=PATIENCE):
    """Runs the peers' handshakes until each has joined or been refused; the
    ones that joined. Four of an address ask at once, a second apart: two
    packets each, within what the host's budget answers an address."""
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        # One let in and then dropped before the rest are in (a host makes
        # room for those joining by dropping the longest silent, and a busy
        # one reads acknowledgements late) has not joined: it asks again.
        for peer in peers:
            if peer.ended is not None:
                peer.sequence = peer.ended = None
                peer.acknowledged_one = False
        waiting = [p for p in peers if p.sequence is None and not p.refused]
        if not waiting:
            break
        # Those let in that have not acknowledged a packet yet count among
        # the four, as the host counts them joining, and those whose answer
        # has not come ask again first: a busy host, slow to answer, refuses
        # no one for joiners of its own making.
        asking = {}
        for peer in peers:
            if peer.sequence is not None and not peer.acknowledged_one:
                address = peer.socket.getsockname()[0]
                asking[address] = asking.get(address, 0) + 1
        for peer in sorted(waiting, key=lambda p: p.attempt is None):
            address = peer.socket.getsockname()[0]
            if asking.get(address, 0) < 4:
                asking[address] = asking.get(address, 0) + 1
                peer.ask()
        # Those in answer too, as players do: the host counts a connection
        # as joining until its first packet is acknowledged.
        run_peers(peers, 1.0, lambda: all(p.sequence is not None or p.refused for p in waiting))
    return [p for p in peers if p.sequence is not None]
