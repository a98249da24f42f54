#!/usr/bin/env python3
"""A small master server for tests, speaking the engine's query packets.

Every packet starts with a type byte, a flags byte and a 32-bit little-endian
key. The master
  - remembers every server that sends a heartbeat (22) and asks it for its
    details (10), reading the answer (12);
  - answers a server list request (6) for all packets (index 255) with the game
    and mission types it knows (4) and the list (8), cut into packets of
    `per_packet` servers, listing `extra` addresses after the servers it
    knows; with `drop_once` it holds back the second packet until it is asked
    for it by index;
  - answers a request for one packet with that packet.
A list request names a game type; servers of another game type are left out
("any" lists all).

Run alone it serves on the port given (0 picks one) and prints it.
"""
import socket
import struct
import sys
import threading

GAME_TYPES_RESPONSE = 4
LIST_REQUEST = 6
LIST_RESPONSE = 8
MASTER_INFO_REQUEST = 10
MASTER_INFO_RESPONSE = 12
HEARTBEAT = 22


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("packet too short")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def short_string(self):
        return self.take(self.u8()).decode("latin-1")


def header(packet_type, flags, key):
    return struct.pack("<BBI", packet_type, flags, key)


def short_string(text):
    data = text.encode("latin-1")[:255]
    return bytes([len(data)]) + data


class FakeMaster(threading.Thread):
    def __init__(self, port=0, per_packet=1, extra=(), drop_once=True):
        super().__init__(daemon=True)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", port))
        self.sock.settimeout(0.2)
        self.port = self.sock.getsockname()[1]
        self.per_packet = per_packet
        self.extra = list(extra)
        self.drop_once = drop_once
        self.lock = threading.Lock()
        self.servers = {}  # (host, port) -> details of its 12, or None
        self.heartbeats = 0
        self.list_requests = []
        self.next_key = 0x100
        self.stopping = False

    def stop(self):
        self.stopping = True
        self.join(2)
        self.sock.close()

    def run(self):
        while not self.stopping:
            try:
                data, source = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            except OSError:
                return
            try:
                self.handle(data, source)
            except ValueError as error:
                print("fake master: bad packet from %s: %s" % (source, error), flush=True)

    def handle(self, data, source):
        reader = Reader(data)
        packet_type, flags, key = reader.u8(), reader.u8(), reader.u32()
        if packet_type == HEARTBEAT:
            with self.lock:
                self.heartbeats += 1
                self.servers.setdefault(source, None)
                self.next_key += 1
                ask = self.next_key
            self.sock.sendto(header(MASTER_INFO_REQUEST, 0, ask), source)
        elif packet_type == MASTER_INFO_RESPONSE:
            details = {
                "gameType": reader.short_string(),
                "missionType": reader.short_string(),
                "maxPlayers": reader.u8(),
                "regionMask": reader.u32(),
                "version": reader.u32(),
                "status": reader.u8(),
                "bots": reader.u8(),
                "cpu": reader.u32(),
            }
            players = reader.u8()
            details["players"] = [reader.u32() for _ in range(players)]
            if reader.at != len(data):
                raise ValueError("%d bytes after the player ids" % (len(data) - reader.at))
            with self.lock:
                self.servers[source] = details
        elif packet_type == LIST_REQUEST:
            index = reader.u8()
            game_type = reader.short_string()
            mission_type = reader.short_string()
            request = {
                "flags": flags, "index": index, "gameType": game_type, "missionType": mission_type,
                "minPlayers": reader.u8(), "maxPlayers": reader.u8(), "regionMask": reader.u32(),
                "version": reader.u32(), "filterFlags": reader.u8(), "maxBots": reader.u8(),
                "minCPU": reader.u16(),
            }
            request["buddies"] = [reader.u32() for _ in range(reader.u8())]
            with self.lock:
                self.list_requests.append(request)
            self.answer_list(source, key, request)

    def listed(self, game_type):
        with self.lock:
            known = [(address, details) for address, details in self.servers.items() if details]
        chosen = [address for address, details in known
                  if game_type.lower() in ("", "any") or details["gameType"].lower() == game_type.lower()]
        return chosen + self.extra

    def packets(self, key, addresses):
        groups = [addresses[i:i + self.per_packet] for i in range(0, len(addresses), self.per_packet)] or [[]]
        out = []
        for index, group in enumerate(groups):
            body = struct.pack("<BBH", index, len(groups), len(group))
            for host, port in group:
                body += socket.inet_aton(host) + struct.pack("<H", port)
            out.append(header(LIST_RESPONSE, 0, key) + body)
        return out

    def answer_list(self, source, key, request):
        packets = self.packets(key, self.listed(request["gameType"]))
        if request["index"] != 255:
            if request["index"] < len(packets):
                self.sock.sendto(packets[request["index"]], source)
            return
        with self.lock:
            known = [details for details in self.servers.values() if details]
        game_types = sorted({details["gameType"] for details in known})
        mission_types = sorted({details["missionType"] for details in known})
        types = header(GAME_TYPES_RESPONSE, 0, key) + bytes([len(game_types)])
        types += b"".join(short_string(t) for t in game_types)
        types += bytes([len(mission_types)]) + b"".join(short_string(t) for t in mission_types)
        self.sock.sendto(types, source)
        for index, packet in enumerate(packets):
            if index == 1 and self.drop_once:
                self.drop_once = False
                continue
            self.sock.sendto(packet, source)

    def snapshot(self):
        with self.lock:
            return self.heartbeats, dict(self.servers), list(self.list_requests)


if __name__ == "__main__":
    master = FakeMaster(int(sys.argv[1]) if len(sys.argv) > 1 else 0)
    print("fake master on port %d" % master.port, flush=True)
    master.start()
    try:
        master.join()
    except KeyboardInterrupt:
        master.stop()
