#!/usr/bin/env python3
"""tests/net/queryPair.py QUESSA SERVER_TEST CLIENT_TEST: the server browser
end to end. Starts the fake master (fakeMaster.py) on the loopback interface,
then a hosting engine, and once that one has sent its heartbeat and answered
the master's detail request, a browsing engine. Each engine runs in a copy of
the current folder and gets as arguments the hosting engine's port, the
master's port and 1 or 0 for whether a broadcast reaches this machine's own
sockets (a loopback-only sandbox has no broadcast route, so a LAN query finds
nothing there). Prints both outputs and what the master saw, then
"PAIR PASSED" when both tests passed and the master read the server's details
as the hosting test set them.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fakeMaster import FakeMaster  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "script"))
import gameProcess  # noqa: E402


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def broadcast_reaches_us():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as receiver, \
            socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
        receiver.bind(("0.0.0.0", 0))
        receiver.settimeout(1.0)
        sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        try:
            sender.sendto(b"?", ("255.255.255.255", receiver.getsockname()[1]))
            receiver.recvfrom(16)
            return True
        except OSError:
            return False


# What the hosting test (browserServer.cs) sets, as the master must read it.
EXPECTED_DETAILS = {
    "gameType": "Rally", "missionType": "Laps", "maxPlayers": 12, "regionMask": 2, "version": 1420,
    "status": 3, "bots": 1, "players": [101, 102, 0],
}


def main():
    quessa, server_test, client_test = sys.argv[1:4]
    # Each process runs through the runner that reports a bad exit status.
    checked = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "runChecked.sh")
    work = tempfile.mkdtemp()
    master = FakeMaster(per_packet=1, extra=[("127.0.0.1", 9)], drop_once=True)
    master.start()
    port = free_udp_port()
    broadcast = "1" if broadcast_reaches_us() else "0"
    outputs = {}
    try:
        processes = {}
        for side, test in (("server", server_test), ("client", client_test)):
            os.makedirs(os.path.join(work, side, "run"))
            shutil.copytree(".", os.path.join(work, side, "game"))
        for side, test in (("server", server_test), ("client", client_test)):
            env = dict(os.environ, QUESSA_RUNTIME_DIR=os.path.join(work, side, "run"))
            out = open(os.path.join(work, side + ".out"), "w")
            processes[side] = subprocess.Popen(
                [checked, quessa, "main.cs", test, str(port), str(master.port), broadcast],
                cwd=os.path.join(work, side, "game"), env=env, stdout=out, stderr=subprocess.STDOUT)
            if side == "server":
                # The browser starts once the master knows the server.
                if not gameProcess.wait_for(lambda: any(master.snapshot()[1].values())):
                    print("FAIL: the master heard nothing of the server within %d s" % gameProcess.PATIENCE)
        for side, process in processes.items():
            try:
                process.wait(timeout=120)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for side in ("server", "client"):
            with open(os.path.join(work, side + ".out")) as f:
                outputs[side] = f.read()
    finally:
        master.stop()
        shutil.rmtree(work, ignore_errors=True)

    for side in ("server", "client"):
        print("--- " + side)
        print(outputs.get(side, ""))
    heartbeats, servers, requests = master.snapshot()
    print("--- master: %d heartbeats, servers %s, list requests %s" % (heartbeats, servers, requests))

    verdicts = [re.search(r"ALL \d+ CHECKS PASSED", outputs.get(side, "")) for side in ("server", "client")]
    source = ("127.0.0.1", port)
    details = servers.get(source) or {}
    master_ok = heartbeats >= 1 and all(details.get(k) == v for k, v in EXPECTED_DETAILS.items())
    if not master_ok:
        print("MASTER FAILED: the server's details as the master read them: %s" % details)
    if all(verdicts) and master_ok:
        print("PAIR PASSED")


if __name__ == "__main__":
    main()
