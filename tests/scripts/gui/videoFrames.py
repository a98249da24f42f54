#!/usr/bin/env python3
"""Finds which frame of a clip each screen shot of gui/videoFrames.cs shows.

Usage: videoFrames.py <folder holding shots.txt and the shots> <folder of the reference frames>

Each line of shots.txt is: clip, TAB, its frame count, TAB, shot file, TAB,
the playback clock before the shot, TAB, the clock after it. The video fills the screen's top
left 160 x 120 pixels; shrunk to 40 x 30 it is compared with the frames
ffmpeg decodes (frame0.png, frame1.png, ... and the backdrop). A shot taken
within second k of playback (the clock read before and after it) shows frame
k. Prints a FAIL line for every shot that shows another, and "FRAMES PASSED"
when every frame of every clip was seen where it belongs.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pngRows import read_png  # noqa: E402

WIDTH, HEIGHT, SCALE = 40, 30, 4
BACKDROP = (255, 0, 255)
# The mean difference per channel that still counts as the same picture:
# frames of the clip differ from each other by more than 20, while the
# engine and ffmpeg give the same frame within 1.
SAME = 5


def shrink(rows):
    out = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            block = [rows[y * SCALE + j][x * SCALE + i] for j in range(SCALE) for i in range(SCALE)]
            row.append(tuple(sum(p[c] for p in block) / len(block) for c in range(3)))
        out.append(row)
    return out


def difference(a, b):
    return sum(abs(pa[c] - pb[c]) for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) for c in range(3)) / (
        WIDTH * HEIGHT * 3)


def main():
    shots, references = sys.argv[1], sys.argv[2]
    pictures = {"the backdrop": [[BACKDROP] * WIDTH for _ in range(HEIGHT)]}
    frame = 0
    while os.path.exists(os.path.join(references, "frame%d.png" % frame)):
        pictures["frame %d" % frame] = read_png(os.path.join(references, "frame%d.png" % frame))
        frame += 1
    failures, seen = [], set()
    with open(os.path.join(shots, "shots.txt")) as f:
        lines = [line.rstrip("\r\n").split("\t") for line in f if line.strip()]
    for clip, _, shot, before, after in lines:
        before, after = float(before), float(after)
        second = int(before)
        if int(after) != second:
            continue  # the frame may have changed during the shot
        want = "frame %d" % second
        screen = shrink(read_png(os.path.join(shots, shot), HEIGHT * SCALE))
        scores = sorted((difference(screen, picture), name) for name, picture in pictures.items())
        got = scores[0][1] if scores[0][0] <= SAME else "no frame of the clip"
        if got != want:
            failures.append("%s at %.3f-%.3f s shows %s (differences: %s), want %s" % (
                clip, before, after, got, ", ".join("%s %.1f" % (n, d) for d, n in scores), want))
        else:
            seen.add((clip, second))
    for clip, frames in sorted({(line[0], int(line[1])) for line in lines}):
        shown = sorted(second for c, second in seen if c == clip)
        print("%s: frames seen on time: %s" % (clip, shown))
        if shown != list(range(frames)):
            failures.append("%s: not every one of its %d frames was seen on time" % (clip, frames))
    for failure in failures:
        print("FAIL: " + failure)
    if not lines:
        print("FAIL: no shots listed")
    elif not failures:
        print("FRAMES PASSED")
    return 1 if failures or not lines else 0


if __name__ == "__main__":
    sys.exit(main())
