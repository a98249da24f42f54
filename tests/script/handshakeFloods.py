#!/usr/bin/env python3
"""tests/script/handshakeFloods.py QUESSA CASE: a host engine against hostile
peers on the loopback interface, played by this script, while a real player
(a second engine, at 127.0.0.1) joins and plays. Every peer's address is its
own (127.x.y.z on Linux's loopback), in another /24 than the player's
unless a case says otherwise, so a player is never judged by a flood's
address or network.

  joinFlood      whole handshakes from the ports of ten addresses, none of
                 which ever speaks after it is let in, on a host that ghosts to
                 every player: refused past the bounds with a reason the peer
                 hears, the host's memory bounded, and given back when the
                 connections end
  challengeFlood 200,000 challenge requests from 200 ports of one address:
                 answers and lines held to the address's budget, summed up
  addressFlood   challenge and detail requests from 300 addresses at once:
                 every address held to its budget, however many there are
  replay         a peer joins, leaves, and sends its connect request again
  churn          250 addresses join and leave as fast as their budgets let
                 them: a player who comes later is let in
  holders        eight addresses hold all the connections they are let have,
                 answering pings while the host's chat to them piles up,
                 twice over: the bounds per address and per network
                 leave room for the player, and each time they leave the
                 host's memory comes back
  neverAcks      peers that answer pings but report every packet lost, and a
                 real player the host sends more than it can take: each is
                 dropped and told why, the host's memory bounded
  spoofing       packets bearing another's address (raw sockets, so root
                 only; skipped with status 77 elsewhere): data packets from
                 the "player" that do not parse, of any header and of the
                 header its next packet will have, and disconnects from the
                 "host" with every sequence of a 30-second start
  offPath        header-only packets and data of an empty body bearing the
                 player's address towards the host and the host's towards the
                 player, of every header a forger off the path can try (raw
                 sockets, root only)

Prints "ALL n CHECKS PASSED", or a "FAIL:" line for each finding that does
not hold, with the engines' output.
"""
import os
import random
import resource
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gameProcess import wait_for  # noqa: E402
from netPeers import (ACK, CHALLENGE_REQUEST, CHALLENGE_RESPONSE, CONNECT_ACCEPT, CONNECT_REJECT,  # noqa: E402
                      CONNECT_REQUEST, DATA, DISCONNECT, PING, PROOF_BITS, Checks, Engine, ProtocolPeer,
                      capture_request_template, free_udp_port, join_all, parse_header, read_string, readable,
                      run_peers, short_string, udp_socket)

verdicts = Checks()
check = verdicts.check
# Under the sanitizers memory is theirs to keep (shadow, quarantine): the
# figures are shown, not judged.
SANITIZED = bool(os.environ.get("QUESSA_SANITIZED"))
# The host's budget of handshake packets per address: a burst, then ten a second.
BURST, PER_SECOND = 16, 10
# Its bounds of connections: per address, per /24 network.
PER_ADDRESS, PER_NETWORK = 16, 64
# What the host may keep (MB) once every connection of a flood has ended: a
# flood of 64 connections takes some 20 MB, nearly all of it their ghost
# tables (352 KB each, the system's pages while they last) and the heap's
# blocks for their objects and queues, all of which come back. What stays
# is the heap's partly used pages (free pieces too small to give back) and
# the handshake tables, whose footprint is bounded however many ask: under
# a megabyte is seen. Four catch a dozen connections' tables kept, or a
# heap that keeps a fifth of what the flood took.
FEW_MB = 4


def host_script(port, ghosting=False, echo_joins=False, feed=False, chat=False):
    """A host that lets everyone in. With `feed` it sends every client named
    "Flood" or "Slow" a command of 18 texts of 250 bytes every 32 ms, far
    more than a connection carries; with `chat`, every client a line of chat
    twenty times a second."""
    return """
$Host::bound = setNetPort(%d);
$Host::ghosting = %d;
$Host::echoJoins = %d;
$Host::text = "";
for (%%i = 0; %%i < 25; %%i++)
   $Host::text = $Host::text @ "0123456789";
function GameConnection::onConnectRequest(%%client, %%address, %%name) { return ""; }
function GameConnection::onConnect(%%client, %%name)
{
   %%client.name = %%name;
   if (%%name $= "Player")
      echo("PLAYER IN " @ %%client.getAddress());
   else if ($Host::echoJoins && %%name $= "Flood")
      echo("JOIN " @ %%client.getAddress());
   if ($Host::ghosting)
      %%client.activateGhosting();
}
function serverCmdPing(%%client, %%n) { commandToClient(%%client, 'Pong', %%n); }
function GameConnection::onDrop(%%client, %%reason)
{
   if (%%client.name $= "Player")
      echo("PLAYER OUT " @ %%reason);
   else if (%%client.name $= "Slow" || %%client.name $= "Flood")
      echo("DROPPED " @ %%client.name @ ": " @ %%reason);
}
function feed()
{
   %%t = $Host::text;
   for (%%i = 0; %%i < ClientGroup.getCount(); %%i++) {
      %%client = ClientGroup.getObject(%%i);
      if (%%client.name $= "Flood" || %%client.name $= "Slow")
         commandToClient(%%client, 'Data', %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t, %%t,
            %%t, %%t, %%t, %%t);
   }
   schedule(32, 0, feed);
}
if (%d)
   feed();
function chat()
{
   for (%%i = 0; %%i < ClientGroup.getCount(); %%i++)
      commandToClient(ClientGroup.getObject(%%i), 'Chat', "Somebody says something to everyone", getRealTime());
   schedule(50, 0, chat);
}
if (%d)
   chat();
echo($Host::bound ? "HOST READY" : "HOST PORT TAKEN");
""" % (port, 1 if ghosting else 0, 1 if echo_joins else 0, 1 if feed else 0, 1 if chat else 0)


def player_script(port, name="Player", leave_after=0):
    """A player that joins and pings the host every 0.1 s; with
    `leave_after`, it leaves once that many pings were answered."""
    return """
setNetPort(0);
function join()
{
   %%connection = new GameConnection(ToServer);
   %%connection.setConnectArgs("%s");
   %%connection.connect("127.0.0.1:%d");
}
function GameConnection::onConnectionAccepted(%%this) { echo("ACCEPTED"); ping(1); }
function ping(%%n) { commandToServer('Ping', %%n); }
function clientCmdPong(%%n)
{
   echo("PONG " @ %%n);
   if (%%n == %d) {
      ToServer.delete("Bye");
      echo("LEFT");
   }
   else
      schedule(100, 0, ping, %%n + 1);
}
function clientCmdData(%%a) { $Player::data++; }
function GameConnection::onConnectionDropped(%%this, %%reason) { echo("DROPPED " @ %%reason); }
function GameConnection::onConnectionError(%%this, %%text) { echo("ERROR " @ %%text); }
function GameConnection::onConnectionTimedOut(%%this) { echo("CONNECTION TIMED OUT"); }
function GameConnection::onConnectRequestRejected(%%this, %%reason) { echo("REJECTED " @ %%reason); schedule(500, 0, join); }
function GameConnection::onConnectRequestTimedOut(%%this) { echo("REQUEST TIMED OUT"); schedule(0, 0, join); }
join();
""" % (name, port, leave_after)


def flood_connections(host):
    """The connections of flooding peers the host still holds, by its own
    lines, one as each starts and one as it ends (whatever ends it): a peer
    may not know of every one it was given."""
    return host.count("^JOIN ") - host.count("^DROPPED Flood: ")


def leave_until_ended(host, goodbyes, bound=20):
    """Sends the goodbyes (each a call) a few at a time, and again each
    second while the host holds a flooding peer's connection: its socket
    holds a few dozen datagrams, which a busy host reads late. A goodbye
    to a connection gone is let be. Whether the host holds none."""
    deadline = time.monotonic() + bound
    while True:
        for n, goodbye in enumerate(goodbyes):
            goodbye()
            if n % 16 == 15:
                time.sleep(0.05)
        if wait_for(lambda: flood_connections(host) == 0, 1.0):
            return True
        if time.monotonic() >= deadline:
            return False


def memory_after(host, goal):
    """The host's resident size once it gave back what it no longer holds
    (at most `goal` MB), or after a while; at once under the sanitizers,
    which keep freed memory their own way."""
    return host.rss_mb() if SANITIZED else host.settled_rss_mb(goal)


def start_engine(engines, name, script):
    engine = Engine(QUESSA, name, script)
    engines.append(engine)
    return engine


def plays_on(player, more=5, bound=30):
    """Whether the player, in, answers `more` pings more from now on."""
    pongs = player.count("^PONG ")
    return player.wait_for("^PONG %d$" % (pongs + more), bound) is not None


def still_in(player):
    return not player.count("^(DROPPED|ERROR|CONNECTION TIMED OUT)")


class Joiner:
    """Whole handshakes from the ports of one address, many at once: each
    socket asks, answers its challenge, and once let in stays silent.

    An attempt given up on after its connect request went out may still be
    let in (a busy host answers late): its socket waits aside for that
    answer, and one that comes counts as a connection held. The host keeps
    what it made for every connection until that ends, so the flood must
    know all of them to end them."""

    def __init__(self, address, host_port, template, sockets):
        self.address = address
        self.host = ("127.0.0.1", host_port)
        self.template = template
        self.idle = [udp_socket(address) for _ in range(sockets)]
        self.busy = {}  # socket -> (sequence, time asked, connect request sent)
        self.late = {}  # socket -> sequence: given up on, its connect request sent
        self.accepted = {}  # socket -> sequence
        self.reasons = {}
        self.dropped = 0

    def step(self):
        now = time.monotonic()
        while self.idle:
            s = self.idle.pop()
            sequence = random.getrandbits(32)
            s.sendto(bytes([CHALLENGE_REQUEST]) + struct.pack("<I", sequence), self.host)
            self.busy[s] = (sequence, now, False)
        for s, (sequence, asked, requested) in list(self.busy.items()):
            if now - asked > 1.0:  # unanswered: over the budget, or a busy host
                del self.busy[s]
                if requested:
                    self.late[s] = sequence
                    s = udp_socket(self.address)
                self.idle.append(s)
        for s in readable(list(self.busy) + list(self.late) + list(self.accepted), 0.01):
            self.take(s, asking=True)

    def take(self, s, asking):
        """Takes in what the host said to the socket; with `asking`, a
        challenge answered goes on to its connect request."""
        try:
            data = s.recv(1500)
        except OSError:
            return
        if s in self.accepted:
            if data and data[0] == DISCONNECT:
                # The host made room: the connection is gone.
                del self.accepted[s]
                self.dropped += 1
                self.idle.append(s)
            return
        sequence = self.late[s] if s in self.late else self.busy[s][0] if s in self.busy else None
        # What is not the answer to this attempt (a packet of an earlier
        # one, answered after it was given up) is let be.
        if sequence is None or len(data) < 5 or data[0] & 1 or struct.unpack("<I", data[1:5])[0] != sequence:
            return
        if data[0] == CHALLENGE_RESPONSE and s in self.busy:
            if asking:
                s.sendto(bytes([CONNECT_REQUEST]) + data[1:21] + self.template, self.host)
                self.busy[s] = self.busy[s][:2] + (True,)
        elif data[0] == CONNECT_ACCEPT:
            if self.late.pop(s, None) is None:
                del self.busy[s]
                self.idle.append(udp_socket(self.address))
            self.accepted[s] = sequence
        elif data[0] == CONNECT_REJECT:
            reason = read_string(data, 5)
            self.reasons[reason] = self.reasons.get(reason, 0) + 1
            if self.late.pop(s, None) is None:
                del self.busy[s]
                self.idle.append(s)
            else:
                s.close()

    def settle(self):
        """Takes in what the host says, asking nothing more, until it falls
        quiet: the answers to requests still out, and drops of those held."""
        while True:
            ready = readable(list(self.busy) + list(self.late) + list(self.accepted), 0.2)
            if not ready:
                return
            for s in ready:
                self.take(s, asking=False)

    def goodbyes(self):
        """A goodbye, as a player who quits, from every connection held and
        every request still unanswered, in case it was let in."""
        pending = [(s, sequence) for s, (sequence, _, requested) in self.busy.items() if requested]
        return [lambda s=s, sequence=sequence: s.sendto(
                    bytes([DISCONNECT]) + struct.pack("<I", sequence) + short_string(b""), self.host)
                for s, sequence in list(self.accepted.items()) + list(self.late.items()) + pending]

    def close(self):
        for s in self.idle + list(self.busy) + list(self.late) + list(self.accepted):
            s.close()


def with_host(case, **options):
    """Runs `case`(host, port, engines) on a host started with `options`;
    every engine in `engines` is stopped at the end, and they are returned."""
    engines = []
    try:
        # A port found free may be taken before the host binds it: the flood
        # cases beside this one open thousands of sockets on ports of the
        # system's choosing.
        for _ in range(5):
            port = free_udp_port()
            host = start_engine(engines, "host", host_script(port, **options))
            started = host.wait_for("^HOST (READY|PORT TAKEN)$")
            if started != "HOST PORT TAKEN":
                break
            host.stop()
            engines.remove(host)
        if check("the host starts", started == "HOST READY"):
            case(host, port, engines)
    finally:
        for engine in engines:
            engine.stop()
    return engines


def join_flood(host, port, engines):
    template = capture_request_template(QUESSA)
    time.sleep(1.0)
    before = host.rss_mb()
    # Ten addresses, each asking through eight ports at once (as many
    # as its budget answers in a burst), for eight seconds: on a host
    # with no bounds, thousands of connections.
    joiners = [Joiner("127.0.1.%d" % n, port, template, 8) for n in range(2, 12)]
    peak = before
    start = time.monotonic()
    player = None
    while time.monotonic() - start < 8.0:
        for joiner in joiners:
            joiner.step()
        if player is None and time.monotonic() - start > 2.0:
            player = start_engine(engines, "player", player_script(port))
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

    ended = leave_until_ended(host, [goodbye for joiner in joiners for goodbye in joiner.goodbyes()])
    check("every flood connection that says goodbye ends (%d of %d, the host holds %d)" % (
        host.count(r"^Client \d+ disconnected\.$"), accepted, flood_connections(host)),
        ended and host.count(r"^Client \d+ disconnected\.$") >= accepted)
    after = memory_after(host, before + FEW_MB)
    print("host memory once they ended: %.1f MB" % after)
    check("their memory goes back to the system (%.1f MB more than before)" % (after - before),
          SANITIZED or after - before < FEW_MB)
    check("the player is still in", player is not None and still_in(player))
    for joiner in joiners:
        joiner.close()


def take_all(sockets):
    """The datagrams waiting at the sockets, all read."""
    taken = []
    for s in sockets:
        while True:
            try:
                taken.append(s.recv(1500))
            except BlockingIOError:
                break
    return taken


def challenge_flood(host, port, engines):
    time.sleep(1.0)
    player = start_engine(engines, "player", player_script(port))
    sockets = [udp_socket("127.0.1.2") for _ in range(200)]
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
            answers += len(take_all(sockets))
    elapsed = time.monotonic() - start
    time.sleep(1.0)
    answers += len(take_all(sockets))
    for s in sockets:
        s.close()
    allowed = BURST + PER_SECOND * (elapsed + 2)
    lines = host.count("^Got Connect challenge Request from IP:127.0.1.2:")
    print("flood: %d requests in %.1f s; %d answers, %d lines about them" % (sent, elapsed, answers, lines))
    check("answers are held to the address's budget (%d, at most %d)" % (answers, allowed), answers <= allowed)
    check("and so are the lines about them (%d)" % lines, lines <= allowed)
    check("one line sums up what went unanswered", host.wait_for(
        r"^NetInterface: \d+ handshake packets from 1 address went unanswered, over their budget; the most, \d+, "
        r"from 127\.0\.1\.2\.", 15))
    check("a real player joins during the flood", player.wait_for("^ACCEPTED$", 30))
    check("and plays", player.wait_for("^PONG 5$", 30))
    check("the host's log stays short (%d lines)" % len(host.lines), len(host.lines) < 1000)


def address_flood(host, port, engines):
    """Challenge requests and detail requests (each of which runs a script
    function on the host) from 300 addresses of two networks, as fast as
    this script sends them, for five seconds."""
    time.sleep(1.0)
    player = start_engine(engines, "player", player_script(port))
    sockets = [udp_socket("127.0.%d.%d" % (2 + n // 200, 1 + n % 200)) for n in range(300)]
    kinds = {"challenge": bytes([CHALLENGE_REQUEST]) + struct.pack("<I", 12345),
             "detail": bytes([18, 0]) + struct.pack("<I", 77)}
    answers = {"challenge": 0, "detail": 0}
    sent = 0
    start = time.monotonic()
    while time.monotonic() - start < 5.0:
        for s in sockets:
            for request in kinds.values():
                try:
                    s.sendto(request, ("127.0.0.1", port))
                    sent += 1
                except BlockingIOError:
                    pass
        for data in take_all(readable(sockets, 0)):
            answers["challenge" if data[0] == CHALLENGE_RESPONSE else "detail"] += 1
    elapsed = time.monotonic() - start
    time.sleep(1.0)
    for data in take_all(sockets):
        answers["challenge" if data[0] == CHALLENGE_RESPONSE else "detail"] += 1
    for s in sockets:
        s.close()
    # Every address its own budget of each kind: a burst, then ten a second.
    allowed = len(sockets) * (BURST + PER_SECOND * (elapsed + 2))
    print("flood: %d requests from %d addresses in %.1f s; %s answers (at most %d of each)" % (
        sent, len(sockets), elapsed, answers, allowed))
    check("challenges are held to the addresses' budgets (%d, at most %d)" % (answers["challenge"], allowed),
          answers["challenge"] <= allowed)
    check("and detail answers too (%d, at most %d)" % (answers["detail"], allowed), answers["detail"] <= allowed)
    check("a real player joins during the flood", player.wait_for("^ACCEPTED$", 30))
    check("and plays", plays_on(player))


def replay(host, port, engines):
    template = capture_request_template(QUESSA)
    peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    peer.bind(("127.0.1.3", 0))
    peer.settimeout(10)
    sequence = random.getrandbits(32)
    peer.sendto(bytes([CHALLENGE_REQUEST]) + struct.pack("<I", sequence), ("127.0.0.1", port))
    answer = peer.recv(1500)
    request = bytes([CONNECT_REQUEST]) + answer[1:21] + template
    peer.sendto(request, ("127.0.0.1", port))
    answer = peer.recv(1500)
    check("the peer is let in", answer[0] == CONNECT_ACCEPT and host.wait_for("^JOIN IP:127.0.1.3:", 10))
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
    check("the request sent again is not taken for a join", host.count("^JOIN IP:127.0.1.3:") == 1)
    check("and is not accepted", not answer or answer[0] != CONNECT_ACCEPT)
    peer.close()


def churn(host, port, engines):
    """250 addresses of one network join and leave at once, over and over,
    as fast as the host answers them; a player comes once 4,096 connections
    have come and gone."""
    template = capture_request_template(QUESSA)
    time.sleep(1.0)
    before = host.rss_mb()
    attempts = {udp_socket("127.0.9.%d" % n): None for n in range(1, 251) for _ in range(2)}
    target = ("127.0.0.1", port)
    joins = 0
    start = time.monotonic()
    player = None
    peak = before
    while time.monotonic() - start < 60.0:
        now = time.monotonic()
        for s, attempt in attempts.items():
            # A new attempt, or another once the host left one unanswered (over the budget).
            if attempt is None or now - attempt[1] > 1.0:
                sequence = random.getrandbits(32)
                s.sendto(bytes([CHALLENGE_REQUEST]) + struct.pack("<I", sequence), target)
                attempts[s] = (sequence, now)
        for s in readable(list(attempts), 0.01):
            data = s.recv(1500)
            attempt = attempts[s]
            if len(data) < 5 or data[0] & 1 or attempt is None or struct.unpack("<I", data[1:5])[0] != attempt[0]:
                continue
            if data[0] == CHALLENGE_RESPONSE:
                s.sendto(bytes([CONNECT_REQUEST]) + data[1:21] + template, target)
            elif data[0] == CONNECT_ACCEPT:
                s.sendto(bytes([DISCONNECT]) + data[1:5] + short_string(b""), target)
                joins += 1
                attempts[s] = None
            elif data[0] == CONNECT_REJECT:
                attempts[s] = None
        peak = max(peak, host.rss_mb())
        if player is None and joins >= 4096:
            player = start_engine(engines, "player", player_script(port))
        if player is not None and player.count("^(ACCEPTED|REJECTED)"):
            break
    print("churn: %d joins in %.1f s from 250 addresses; host memory %.1f MB before, %.1f MB at most" % (
        joins, time.monotonic() - start, before, peak))
    for s in attempts:
        s.close()
    if not check("4,096 connections came and went (%d)" % joins, player is not None):
        return
    check("the player is let in (%s)" % player.wait_for("^(ACCEPTED|REJECTED)", 30),
          player.wait_for("^ACCEPTED$", 30) is not None and not player.count("^REJECTED"))
    check("and plays", plays_on(player))
    check("the host's memory stays within 20 MB of before (%.1f MB more)" % (peak - before),
          SANITIZED or peak - before < 20)


def peers_beside_a_player(host, port, engines):
    """A real player in and playing first: (the request template peers send,
    the player, the host's memory then), or None when the player is not let
    in."""
    template = capture_request_template(QUESSA)
    player = start_engine(engines, "player", player_script(port))
    if not check("the player joins", player.wait_for("^PONG 2$", 30)):
        return None
    time.sleep(1.0)
    return template, player, host.rss_mb()


def holders(host, port, engines):
    """Eight addresses, five of one network and three of another, each
    joining through as many ports as the host lets it and holding on, as a
    player does; twice over, each time leaving at the end. They take what
    they are sent: one that takes nothing falls behind and is dropped
    (neverAcks), which on a slow machine would start before the last of
    them are in."""
    started = peers_beside_a_player(host, port, engines)
    if not started:
        return
    template, player, before = started
    addresses = ["127.0.4.%d" % n for n in range(1, 6)] + ["127.0.5.%d" % n for n in range(1, 4)]
    left = 0
    # Under the sanitizers, whose memory is not judged, once is enough.
    for round in range(1 if SANITIZED else 2):
        peers = [ProtocolPeer(address, port, template) for address in addresses for _ in range(20)]
        join_all(peers)
        # The refused ask again once the others are in, and so do any dropped
        # to make room for those: on a busy machine some were refused only
        # for the 8 of their address still joining then. They stop once the
        # host, by its own lines, holds all the bounds let in (a peer may not
        # know of every connection it was given), or the time is up.
        bounds = PER_NETWORK + 3 * PER_ADDRESS
        deadline = time.monotonic() + 30
        while flood_connections(host) < bounds and time.monotonic() < deadline:
            live = [peer for peer in peers if peer.sequence is not None and peer.ended is None]
            run_peers(peers, 10, lambda: all(peer.acknowledged_one for peer in live))
            again = [peer for peer in peers if peer.refused or peer.ended is not None]
            for peer in again:
                peer.refused = None
            join_all(again)
        # Peers that take nothing fall behind in time: the most held is what
        # the bounds let in.
        held = flood_connections(host)
        joined = [peer for peer in peers if peer.sequence is not None and peer.ended is None]
        run_peers(peers, 8.0)
        refusals = {}
        for peer in peers:
            if peer.refused:
                refusals[peer.refused] = refusals.get(peer.refused, 0) + 1
        peak = host.rss_mb()
        print("round %d: %d of %d joined, refusals %s; host memory %.1f MB before, %.1f MB with them" % (
            round + 1, len(joined), len(peers), refusals, before, peak))
        if round == 0:
            held = max(held, flood_connections(host))
            check("each address holds at most %d and each network %d (%d held, %d known to the peers)" % (
                PER_ADDRESS, PER_NETWORK, held, len(joined)), held == bounds)
            check("a refusal names the bound it met (%s)" % refusals,
                  set(refusals) == {"CHR_ADDRESS_FULL", "CHR_NETWORK_FULL"})
            check("the player plays on beside them", plays_on(player))
            late = start_engine(engines, "late player", player_script(port, "Late", 3))
            check("and another player joins", late.wait_for("^LEFT$", 30) and not late.count("^REJECTED"))
        # Those the host dropped meanwhile hear of it here.
        for peer in peers:
            peer.pump()
        left += sum(1 for peer in joined if peer.ended is None)
        gone = leave_until_ended(host, [peer.leave for peer in peers])
        for peer in peers:
            peer.close()
        check("round %d: every one that leaves ends (%d of %d, the host holds %d)" % (
            round + 1, host.count(r"^Client \d+ disconnected\.$"), left, flood_connections(host)),
            gone and host.count(r"^Client \d+ disconnected\.$") >= left)
        after = memory_after(host, before + FEW_MB)
        print("round %d: host memory once they left: %.1f MB" % (round + 1, after))
        check("round %d: what they took goes back to the system (%.1f MB more than before)" % (
            round + 1, after - before), SANITIZED or after - before < FEW_MB)
    check("the player is still in", still_in(player) and plays_on(player))


def never_acks(host, port, engines):
    """Eight peers that answer pings but report every packet after the first
    lost, and a real player ("Slow") that the host sends far more than a
    connection carries; a player beside them."""
    started = peers_beside_a_player(host, port, engines)
    if not started:
        return
    template, player, before = started
    slow = start_engine(engines, "slow player", player_script(port, "Slow"))
    peers = join_all([ProtocolPeer("127.0.6.%d" % (1 + n // 4), port, template, "never") for n in range(8)])
    check("the peers join (%d)" % len(peers), len(peers) == 8)
    peak = before
    start = time.monotonic()
    while time.monotonic() - start < 40 and not all(p.ended for p in peers):
        run_peers(peers, 0.5)
        peak = max(peak, host.rss_mb())
    print("the peers were dropped after %.1f s with %s; host memory %.1f MB before, %.1f MB at most" % (
        time.monotonic() - start, set(p.ended for p in peers), before, peak))
    # The reason travels Huffman-coded (the real player below reads it).
    slow_told = slow.wait_for("^DROPPED Fell behind: ", 30)
    check("every peer that takes nothing is dropped, and told (%d of %d)" % (
        sum(1 for p in peers if p.ended), len(peers)), all(p.ended for p in peers))
    check("the host says why", wait_for(lambda: host.count(r"^Client \d+ fell behind: ") >= len(peers) + 1 and
                                        host.count("^DROPPED Flood: Fell behind: ") == len(peers), 10))
    check("the slow player is told why", slow_told)
    check("the host's memory stays bounded meanwhile (%.1f MB more)" % (peak - before),
          SANITIZED or peak - before < 20)
    after = memory_after(host, before + FEW_MB)
    print("host memory once they were dropped: %.1f MB" % after)
    check("and what they took comes back (%.1f MB more than before)" % (after - before),
          SANITIZED or after - before < FEW_MB)
    check("the player plays on", still_in(player) and plays_on(player))
    for peer in peers:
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


def forged_packet(connect_sequence=None, sequence=None, ack=None, packet_type=DATA, body_bits=1, body=1):
    """A connection packet of the given header (any, by default), no
    acknowledgement mask, and a body of `body_bits` bits. A forger who has
    seen the connection's packets knows its connect sequence; one who has
    not guesses it: with the default body ("the rate follows", and then the
    packet ends) a data packet never parses."""
    guess = connect_sequence is None
    connect_sequence = random.getrandbits(32) if guess else connect_sequence
    sequence = random.getrandbits(9) if sequence is None else sequence
    ack = random.getrandbits(9) if ack is None else ack
    bits = 1 | (connect_sequence & 1) << 1 | sequence << 2 | ack << 11 | packet_type << 20
    at = 25
    if not guess:
        bits |= (connect_sequence >> 1) << at
        at += PROOF_BITS
    bits |= body << at
    return bits.to_bytes((at + body_bits + 7) // 8, "little")


class Sniffer:
    """The connection packets one port sends another on the loopback
    interface, as anyone on the way sees them: the connect sequence,
    sequence and acknowledgement of the last."""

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
                if struct.unpack("!HH", udp[:4]) != self.ports or len(udp) < 16 or not udp[8] & 1:
                    continue
                _, sequence, ack, _, connect_sequence = parse_header(udp[8:])
                found = (connect_sequence, sequence, ack)
        return found

    def close(self):
        self.socket.close()


def forge(raw, source, destination, payloads):
    for n, payload in enumerate(payloads):
        raw.sendto(udp_datagram(source, destination, payload), destination)
        if n % 500 == 499:
            time.sleep(0.01)


def forging(act):
    """A case that forges packets through a raw socket once a player joined
    and plays: `act`(raw socket, host, player, host's end, player's end)."""
    def case(host, port, engines):
        raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
        try:
            player = start_engine(engines, "player", player_script(port))
            line = host.wait_for(r"^PLAYER IN IP:127\.0\.0\.1:\d+$", 30)
            if check("the player joins", line and player.wait_for("^PONG 3$", 30)):
                act(raw, host, player, ("127.0.0.1", port), ("127.0.0.1", int(line.rsplit(":", 1)[1])))
        finally:
            raw.close()
    return case


def spoofing(raw, host, player, host_end, player_end):
    # Data packets "from the player" that do not parse: of any header, as
    # a forger who sees nothing sends them; then with the header the
    # player's next packet will have, as one who sees its packets does,
    # a few between two of the player's.
    forge(raw, player_end, host_end, (forged_packet() for _ in range(32768)))
    sniffer = Sniffer(player_end[1], host_end[1])
    forged = 0
    while forged < 200:
        seen = sniffer.latest(5)
        if seen is None:
            break
        connect_sequence, sequence, ack = seen
        for _ in range(5):
            raw.sendto(udp_datagram(player_end, host_end, forged_packet(connect_sequence, (sequence + 1) % 512, ack)),
                       host_end)
            forged += 1
    sniffer.close()
    check("no forged data packet ended the player's connection",
          not host.wait_for("packet error|^PLAYER OUT", 2) and not player.count("^(DROPPED|ERROR)"))
    # Disconnects "from the host" with every sequence of the first 30
    # seconds, a reason of the forger's choosing.
    text = short_string(b"You were kicked: visit evil.example")
    forge(raw, host_end, player_end,
          (bytes([DISCONNECT]) + struct.pack("<I", sequence) + text for sequence in range(30000)))
    check("the player keeps playing after the forgeries", plays_on(player))
    check("no forged disconnect ended the player's connection", not player.count("^DROPPED"))
    check("the forged packets that passed the header were dropped and counted", host.wait_for(
        r"^NetConnection \d+: dropped \d+ packets that did not parse \(the last: Invalid packet\.\)\.$", 5))


def off_path(raw, host, player, host_end, player_end):
    # Pings, acks and data packets of an empty body (which parses) of every
    # header, the connect sequence guessed, 4 bytes each: towards the host
    # from the player's address, towards the player from the host's, 49,152
    # each way.
    def forgeries():
        for packet_type in (PING, ACK, DATA):
            for _ in range(16384):
                yield forged_packet(packet_type=packet_type, body_bits=7, body=0)
    forge(raw, player_end, host_end, forgeries())
    forge(raw, host_end, player_end, forgeries())
    check("the player keeps playing after the forgeries", still_in(player) and plays_on(player, 10, 20))
    check("neither end saw anything of them", not host.count("packet error|did not parse|^PLAYER OUT") and
          not player.count("did not parse"))


def can_forge():
    try:
        socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW).close()
        return True
    except PermissionError:
        return False


CASES = {"joinFlood": lambda: with_host(join_flood, ghosting=True, echo_joins=True), "challengeFlood": lambda: with_host(challenge_flood),
         "addressFlood": lambda: with_host(address_flood), "replay": lambda: with_host(replay, echo_joins=True),
         "churn": lambda: with_host(churn), "holders": lambda: with_host(holders, ghosting=True, chat=True, echo_joins=True),
         "neverAcks": lambda: with_host(never_acks, feed=True), "spoofing": lambda: with_host(forging(spoofing)),
         "offPath": lambda: with_host(forging(off_path))}
FORGING = ("spoofing", "offPath")

if __name__ == "__main__":
    QUESSA = sys.argv[1]
    if sys.argv[2] in FORGING and not can_forge():
        print("SKIPPED: forging addresses takes a raw socket, which needs root")
        sys.exit(77)
    # A host without bounds lets a flood hold a socket for each connection.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    shown = CASES[sys.argv[2]]()
    if verdicts.failures:
        for engine in shown:
            engine.show()
    sys.exit(verdicts.verdict())
