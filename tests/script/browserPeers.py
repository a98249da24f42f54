#!/usr/bin/env python3
"""tests/script/browserPeers.py QUESSA CASE: a browsing engine (its server
browser) against servers and a master played by this script on the loopback
interface.

  unasked     the engine refreshes one server, which answers as a server
              does, while ten other hosts answer pings it never sent them,
              with keys of its query: it lists the one server only
  silentList  a master lists 58,650 servers, none of which answers: the
              query pings at most 4,096, says so, and is done within the
              time limit the game set

Prints "ALL n CHECKS PASSED", or a "FAIL:" line for each finding that does
not hold, with the engine's output.
"""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
from fakeMaster import FakeMaster  # noqa: E402
from netPeers import Checks, Engine, free_udp_port, readable, udp_socket  # noqa: E402

verdicts = Checks()
check = verdicts.check
PING_REQUEST, PING_RESPONSE, INFO_REQUEST, INFO_RESPONSE = 14, 16, 18, 20
# The answer's flags: its texts are byte-counted, not coded.
SHORT_STRINGS = 2


def short(text):
    data = text.encode("latin-1")[:255]
    return bytes([len(data)]) + data


class FakeServer:
    """A host that answers the pings and detail requests it gets, as a game
    server does, under the name it is given."""

    def __init__(self, address, name):
        self.socket = udp_socket(address)
        self.name = name
        self.asked = 0

    def port(self):
        return self.socket.getsockname()[1]

    def answer(self):
        while True:
            try:
                data, source = self.socket.recvfrom(1500)
            except BlockingIOError:
                return
            if len(data) < 6:
                continue
            self.asked += 1
            key = data[2:6]
            if data[0] == PING_REQUEST:
                body = short("VER1") + struct.pack("<III", 12, 12, 1420) + short(self.name)
                self.socket.sendto(bytes([PING_RESPONSE, SHORT_STRINGS]) + key + body, source)
            elif data[0] == INFO_REQUEST:
                body = short("Race") + short("Laps") + short("hills") + bytes([0, 2, 8, 0]) + struct.pack("<H", 1000)
                body += short("a race") + struct.pack("<H", 0)
                self.socket.sendto(bytes([INFO_RESPONSE, SHORT_STRINGS]) + key + body, source)

    def unasked_answer(self, to, key):
        body = short("VER1") + struct.pack("<III", 12, 12, 1420) + short(self.name)
        self.socket.sendto(bytes([PING_RESPONSE, SHORT_STRINGS]) + struct.pack("<I", key) + body, to)


def browser_script(port, query):
    """An engine on `port` that runs `query` and prints what it found."""
    return """
setNetPort(%d);
function onServerQueryStatus(%%status, %%message, %%progress)
{
   if (%%status !$= "done")
      return;
   echo("DONE " @ %%message @ " after " @ (getRealTime() - $Browser::start) @ " ms");
   for (%%i = 0; %%i < getServerCount(); %%i++) {
      setServerInfo(%%i);
      echo("SERVER " @ $ServerInfo::Name @ " at " @ $ServerInfo::Address);
   }
   quit();
}
$Browser::start = getRealTime();
%s
echo("ASKING");
""" % (port, query)


def unasked(quessa, engines):
    server = FakeServer("127.0.7.1", "The one asked")
    injectors = [FakeServer("127.0.8.%d" % n, "Injected %d" % n) for n in range(1, 11)]
    port = free_udp_port()
    browser = Engine(quessa, "browser", browser_script(port, 'querySingleServer("127.0.7.1:%d", 0);' % server.port()))
    engines.append(browser)
    if not check("the browser asks", browser.wait_for("^ASKING$", 60)):
        return
    # Answers to pings never sent, with the keys of the browser's first
    # queries (its query's number in the high 16 bits, any in the low).
    for injector in injectors:
        for sequence in range(0, 4):
            for low in range(0, 64):
                injector.unasked_answer(("127.0.0.1", port), sequence << 16 | low)
        time.sleep(0.01)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and not browser.count("^DONE "):
        for host in readable([server.socket] + [i.socket for i in injectors], 0.05):
            for fake in [server] + injectors:
                if fake.socket is host:
                    fake.answer()
    # It quits once it printed what it found.
    browser.wait_end(30)
    listed = [line for line in browser.lines if line.startswith("SERVER ")]
    print("listed: %s" % listed)
    check("the refresh is done", browser.count("^DONE One server found\\."))
    check("it lists the server asked, and only it (%d listed)" % len(listed),
          listed == ["SERVER The one asked at IP:127.0.7.1:%d" % server.port()])
    check("the hosts that answered unasked were never asked anything (%d requests)" % sum(i.asked for i in injectors),
          not any(i.asked for i in injectors))
    for fake in [server] + injectors:
        fake.socket.close()


def silent_list(quessa, engines):
    silent = [("127.1.%d.%d" % (n // 250, 1 + n % 250), 9) for n in range(58650)]
    master = FakeMaster(per_packet=240, extra=silent, drop_once=False)
    master.start()
    try:
        port = free_udp_port()
        browser = Engine(quessa, "browser", browser_script(port, """
$Pref::Master0 = "1:IP:127.0.0.1:%d";
$pref::Net::QueryTimeLimit = 3;
queryMasterServer(0, "any", "any", 0, 255, 16, -1, 0, 0, 0);
""" % master.port))
        engines.append(browser)
        done = browser.wait_for("^DONE ", 30)
        print("the query: %s" % done)
        check("the query is done within its time limit", done and int(done.split()[-2]) < 5000)
        check("and says why", browser.count(r"^ServerQuery: the query took all of its 3 seconds; \d+ servers never "
                                            r"answered\.$") == 1)
        check("it pinged at most 4,096 of the servers listed, and said so", browser.count(
            r"^ServerQuery: a query pings at most 4096 servers at once; the rest of the list is left out\.$") == 1)
    finally:
        master.stop()


CASES = {"unasked": unasked, "silentList": silent_list}

if __name__ == "__main__":
    quessa = sys.argv[1]
    engines = []
    try:
        CASES[sys.argv[2]](quessa, engines)
    finally:
        for engine in engines:
            engine.stop()
    if verdicts.failures:
        for engine in engines:
            engine.show()
    sys.exit(verdicts.verdict())
