#!/usr/bin/env python3
"""bigSaves.py QUESSA: save() over a file larger than a read takes refuses
with a line and leaves the file as it was, whatever its size: past 4 GiB
too (where a 32-bit size is small), and at the cost of reading it, not of
holding it: a file with no line end in it costs no more memory than a
small one. The large files are sparse, so they take no room on the disk."""
import os
import sys

import gameProcess

GAME = """
new ScriptObject(Player) { score = 42; };
echo("big: save = " @ Player.save("saves/big.cs"));
quit();
"""
GIB = 1 << 30

# (name, the file's bytes as (offset, bytes) pieces with holes between them,
# its length).
CASES = [
    ("a file past 4 GiB", [(0, b"// the first line\r\n"), (4 * GIB, b"// a line past 4 GiB\r\n" * 12)],
     4 * GIB + 12 * 22),
    ("a file of 512 MiB without a line end", [], GIB // 2),
]
# What the game may take beyond what a save of a small file takes: the
# longest line it holds is one read's worth (16 MiB).
MEMORY_ROOM = 64 << 20


def make(path, pieces, length):
    with open(path, "wb") as f:
        f.truncate(length)
        for at, data in pieces:
            f.seek(at)
            f.write(data)


def main():
    quessa = os.path.abspath(sys.argv[1])
    failures = checks = 0
    game = gameProcess.make_game({"main.cs": GAME, "saves/big.cs": "// a small save\r\n"})
    path = os.path.join(game, "saves", "big.cs")
    status, output, small = gameProcess.run_measured(quessa, game)
    checks += 1
    if status != 0 or "big: save = 1" not in output.splitlines():
        failures += 1
        print("FAIL: saving over a small file: status %s:\n%s" % (status, output))
    for name, pieces, length in CASES:
        make(path, pieces, length)
        before = os.stat(path)
        status, output, peak = gameProcess.run_measured(quessa, game)
        after = os.stat(path)
        lines = output.splitlines()
        told = [line for line in lines if line.startswith("SimObject::save - saves/big.cs would be ") and
                line.endswith("; not saved.")]
        checks += 3
        if status != 0 or "big: save = 0" not in lines or len(told) != 1:
            failures += 1
            print("FAIL: %s: expected save = 0 and one line saying why, status %s:\n%s" % (name, status, output))
        kept = after.st_size == length and (after.st_mtime_ns, after.st_ino) == (before.st_mtime_ns, before.st_ino)
        with open(path, "rb") as f:
            for at, data in pieces:
                f.seek(at)
                kept = kept and f.read(len(data)) == data
        if not kept:
            failures += 1
            print("FAIL: %s: the file changed: %d bytes, was %d" % (name, after.st_size, length))
        if peak > small + MEMORY_ROOM:
            failures += 1
            print("FAIL: %s: the refusal took %d MiB of memory, a small save %d MiB" %
                  (name, peak >> 20, small >> 20))
        print("%s: %d MiB of memory (a small save: %d MiB)" % (name, peak >> 20, small >> 20))
        os.remove(path)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
