#!/usr/bin/env python3
"""Checks a recording of OpenAL Soft's wave-file device after the game ended:
its RIFF and data sizes are those of a finished file, and it holds the tone
of a 16-bit mono WAV sample for sample. The recording is removed afterwards,
so a later run cannot pass on an old one.

usage: capturedWav.py <recording.wav> <tone.wav>"""
import os
import struct
import sys


def chunks(data):
    """The chunks of a RIFF file as (tag, offset of the body, declared size)."""
    found = []
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        found.append((tag, at + 8, size))
        at += 8 + size + (size & 1)
    return found


def samples(data):
    for tag, body, size in chunks(data):
        if tag == b'data':
            body_bytes = data[body:body + size]
            return list(struct.unpack('<%dh' % (len(body_bytes) // 2), body_bytes[:len(body_bytes) // 2 * 2]))
    return []


def main():
    recording_path, tone_path = sys.argv[1], sys.argv[2]
    if not os.path.exists(recording_path):
        print('FAIL: no recording at %s' % recording_path)
        return
    with open(recording_path, 'rb') as f:
        recording = f.read()
    os.remove(recording_path)
    with open(tone_path, 'rb') as f:
        tone = samples(f.read())

    failed = False
    riff_size = struct.unpack('<I', recording[4:8])[0] if len(recording) >= 8 else -1
    if recording[:4] != b'RIFF' or riff_size != len(recording) - 8:
        print('FAIL: RIFF size %d in a file of %d bytes' % (riff_size, len(recording)))
        failed = True
    data = [c for c in chunks(recording) if c[0] == b'data']
    if not data or data[0][1] + data[0][2] != len(recording):
        print('FAIL: the data chunk does not end with the file: %s' % (data,))
        failed = True

    # The tone starts at the first sound after silence; it plays unchanged.
    played = samples(recording)
    start = next((i for i, s in enumerate(played) if s != 0), None)
    length = 1500
    best = None
    if start is not None:
        for offset in range(max(0, start - 4), start + 1):
            window = played[offset:offset + length]
            if len(window) == length:
                worst = max(abs(a - b) for a, b in zip(window, tone))
                best = worst if best is None else min(best, worst)
    if best is None or best > 2:
        print('FAIL: the tone is not in the recording (largest difference %s)' % best)
        failed = True
    if not failed:
        print('CAPTURE PASSED')


main()
