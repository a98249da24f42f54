#!/usr/bin/env python3
"""fontStop.py QUESSA: a player who stops the game is not kept waiting by a
font file. A font cache file of SHEETS glyph sheets, every one drawn all
over (tools/makeSheetFloodFont.py), is as large as a font may be for what
its glyphs draw, and reading it takes the game a while. A SIGTERM sent once
the game starts reading it ends the game with status 128 + 15, having spent
less than half the processor time a whole read takes (both counted past the
time a game takes to start and end). Before, the read went on to its end,
deaf to the signal (a 2.9 MB file: 18 minutes)."""
import os
import shutil
import signal
import subprocess
import sys

import gameProcess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHEETS = 300

GAME = """
$GUI::fontCacheDirectory = "cache";
echo("ready");
populateFontCacheString("Sheet Flood", 14, "!");
echo("read");
quit();
"""
EMPTY = "quit();\n"


def make(script):
    folder = gameProcess.make_game({"main.cs": script})
    os.makedirs(os.path.join(folder, "cache"))
    subprocess.check_call([sys.executable, os.path.join(ROOT, "tools", "makeSheetFloodFont.py"),
                           os.path.join(folder, "cache", "Sheet Flood 14 (ansi).uft"), str(SHEETS), "255", "drawn"])
    return folder


def run(quessa, script, stop):
    """(status, output, processor seconds) of a game; with `stop`, SIGTERM
    goes to it once it says it is ready."""
    folder = make(script)
    process = gameProcess.start(quessa, folder)
    lines = []
    for line in process.stdout:
        lines.append(line.rstrip("\n"))
        if stop and lines[-1] == "ready":
            process.send_signal(signal.SIGTERM)
            stop = False
    _, status, usage = os.wait4(process.pid, 0)
    shutil.rmtree(folder, ignore_errors=True)
    code = os.waitstatus_to_exitcode(status)
    return code, lines, usage.ru_utime + usage.ru_stime


def main():
    quessa = sys.argv[1]
    _, _, empty = run(quessa, EMPTY, False)
    whole_status, whole_lines, whole = run(quessa, GAME, False)
    stop_status, stop_lines, stopped = run(quessa, GAME, True)
    print("a game that only starts and ends: %.2f s; reading %d sheets: %.2f s; stopped while reading: %.2f s" %
          (empty, SHEETS, whole, stopped))
    failures = 0
    if whole_status != 0 or "read" not in whole_lines:
        print("FAIL: the whole file was not read (status %s):\n%s" % (whole_status, "\n".join(whole_lines[-20:])))
        failures += 1
    if stop_status != 128 + signal.SIGTERM:
        print("FAIL: the stopped game ended with status %s:\n%s" % (stop_status, "\n".join(stop_lines[-20:])))
        failures += 1
    if stopped - empty > (whole - empty) / 2:
        print("FAIL: the stopped game went on reading: %.2f s of processor time, where the whole read takes %.2f s" %
              (stopped - empty, whole - empty))
        failures += 1
    return gameProcess.verdict(failures, 3)


if __name__ == "__main__":
    sys.exit(main())
