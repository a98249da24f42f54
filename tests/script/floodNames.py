#!/usr/bin/env python3
"""floodNames.py [PREFIX]: blocks of text that make names a table keyed by
a fixed hash chains together, for the tests and benchmarks of such floods.

A name is PREFIX, then for each of 17 bits of a number one of the two
blocks of that bit's pair, then TAIL. The two blocks of a pair take the
32-bit FNV-1a state the earlier bytes left to one same state (found by a
birthday search, one pair after the other), so all 131,072 names share that
hash; the hash other parts of the engine share with the interned-string
table (each byte's square shifted in) depends on the last 32 bytes alone,
which TAIL fixes. So the names agree in both, as a hostile save or peer
could make them. Run with a prefix, this prints the pairs for it (half a
minute each); the ones below were made so."""
import itertools
import sys

TAIL = "q" * 32
# The pairs for field elements ("f" followed by the index) and for global
# array elements ("$f" followed by the index).
FIELD_PAIRS = [("yyao", "1kia")] + [("g3zx", "1pad"), ("epvu", "33ea"), ("zwfo", "2uja")] * 5 + [("g3zx", "1pad")]
GLOBAL_PAIRS = [("c5zx", "1pcd")] + FIELD_PAIRS[:16]


def fnv(state, text):
    for byte in text.encode():
        state = ((state ^ byte) * 16777619) & 0xFFFFFFFF
    return state


def pairs(prefix, count=17):
    state = fnv(2166136261, prefix)
    found = []
    for _ in range(count):
        seen = {}
        for letters in itertools.product("abcdefghijklmnopqrstuvwxyz0123456789", repeat=4):
            block = "".join(letters)
            after = fnv(state, block)
            if after in seen:
                found.append((seen[after], block))
                state = after
                break
            seen[after] = block
    return found


def words(pairs):
    """The pairs as one text of words, two a bit, for a script's getWord."""
    return " ".join(block for pair in pairs for block in pair)


if __name__ == "__main__":
    print(pairs(sys.argv[1] if len(sys.argv) > 1 else ""))
