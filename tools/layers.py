#!/usr/bin/env python3
"""tools/layers.py [--matrix] [ROOT]

Reads every #include under ROOT/engine and checks it against the floors of the
engine: a folder may include only the folders listed for it below. Prints each
include that crosses the floors the wrong way and exits 1 when there is one.
With --matrix it prints the folder-to-folder include counts instead."""
import os
import re
import sys

# Each folder and the folders it may include (besides itself).
FLOOR_1 = ["base"]
FLOOR_2 = FLOOR_1 + ["platform"]
FLOOR_3 = FLOOR_2 + ["core", "math"]
FLOOR_4 = FLOOR_3 + ["script"]
FLOOR_5 = FLOOR_4 + ["script/lib", "sim"]
FLOOR_6 = FLOOR_5 + ["input", "xgl", "audio", "net", "remote"]
ALLOWED = {
    "base": [],
    "platform": FLOOR_1,
    "platformLinux": FLOOR_2,
    "core": FLOOR_2,
    "math": FLOOR_1 + ["core"],
    "script": FLOOR_3,
    "script/lib": FLOOR_4,
    "sim": FLOOR_4,
    "input": FLOOR_5,
    "xgl": FLOOR_5,
    "audio": FLOOR_5,
    "net": FLOOR_5,
    "remote": FLOOR_5,
    "gui": FLOOR_6,
    "plx": FLOOR_6 + ["gui", "kiln"],
    "kiln": FLOOR_6,
    "editors": FLOOR_6 + ["gui", "plx", "kiln"],
}

# Includes still waiting for their seam: (from folder, to folder). Empty when
# the tree is layered.
EXCEPTIONS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(rel):
    parts = rel.split("/")
    if len(parts) < 2:
        return "."
    if parts[0] == "script" and len(parts) > 2 and parts[1] == "lib":
        return "script/lib"
    return parts[0]


def edges(root):
    engine = os.path.join(root, "engine")
    files = []
    for d, _, names in os.walk(engine):
        for n in names:
            if n.endswith((".cpp", ".h", ".c", ".inl")):
                files.append(os.path.relpath(os.path.join(d, n), engine).replace(os.sep, "/"))
    known = set(files)
    for rel in sorted(files):
        text = open(os.path.join(engine, rel), encoding="utf-8", errors="replace").read()
        for m in INCLUDE.finditer(text):
            inc = m.group(1)
            target = os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, "/")
            if target not in known:
                target = inc if inc in known else None
            if target is None:
                continue
            src, dst = folder_of(rel), folder_of(target)
            if src != dst:
                yield rel, src, dst, inc


def main(argv):
    matrix = "--matrix" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = list(edges(root))
    if matrix:
        counts = {}
        for _, src, dst, _ in found:
            counts[(src, dst)] = counts.get((src, dst), 0) + 1
        names = sorted({s for s, _ in counts} | {d for _, d in counts})
        width = max(len(n) for n in names) if names else 4
        print(" " * width + " " + " ".join("%4s" % n[:4] for n in names))
        for s in names:
            print(s.ljust(width) + " " + " ".join("%4s" % (counts.get((s, d), "") or ".") for d in names))
        print("cross-folder includes: %d" % sum(counts.values()))
        return 0
    bad = 0
    for rel, src, dst, inc in found:
        if src == "game":
            continue
        if dst in ALLOWED.get(src, []) or (src, dst) in EXCEPTIONS:
            continue
        if src not in ALLOWED:
            print("%s: folder %s has no floor" % (rel, src))
        else:
            print('%s: %s may not include "%s"' % (rel, src, inc))
        bad += 1
    if bad:
        print("%d includes cross the floors the wrong way" % bad)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
