#!/usr/bin/env python3
"""Makes the pictures and sounds of the first-game walkthrough (docs/firstGame/):
a ball and a paddle (PNG), a short blip for a hit and a falling tone for a
miss (16-bit mono WAV). Run it from anywhere; it writes docs/firstGame/images/
and docs/firstGame/sounds/.
"""
import math
import os
import struct
import wave

from makeDemoImages import write_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(ROOT, "docs", "firstGame")
CLEAR = (0, 0, 0, 0)


def ball(x, y):
    d2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d2 > 7.5 ** 2:
        return CLEAR
    # A lighter spot up and left makes it look round.
    return (255, 255, 255, 255) if (x - 5) ** 2 + (y - 5) ** 2 < 5 else (255, 120, 80, 255)


def paddle(x, y):
    if y in (0, 7) or x in (0, 63):
        return (40, 90, 200, 255)
    return (110, 170, 255, 255)


def write_wav(path, seconds, pitch):
    rate = 22050
    frames = bytearray()
    count = int(rate * seconds)
    phase = 0.0
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * pitch(t) / rate
        # A square wave that fades out: a plain game sound.
        level = (1 if math.sin(phase) >= 0 else -1) * (1 - t) * 0.4
        frames += struct.pack("<h", int(level * 32767))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    write_png(os.path.join(GAME, "images", "ball.png"), [[ball(x, y) for x in range(16)] for y in range(16)])
    write_png(os.path.join(GAME, "images", "paddle.png"), [[paddle(x, y) for x in range(64)] for y in range(8)])
    write_wav(os.path.join(GAME, "sounds", "hit.wav"), 0.08, lambda t: 880)
    write_wav(os.path.join(GAME, "sounds", "miss.wav"), 0.5, lambda t: 440 - 300 * t)


if __name__ == "__main__":
    main()
