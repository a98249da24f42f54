#!/usr/bin/env python3
"""Plays gui/videoFrames.cs with the video's player thread starved, as a
machine loaded far past its processors starves it: the game runs on one
processor beside three busy loops, and every thread of the game but its main one
is made an idle-priority thread (it runs only when nothing else wants the
processor). The frame on screen must still be the one the playback clock
says: the game decodes what is late before it draws. The shots go to
guiVideoFramesStarved/ for videoFrames.py.

Usage: videoFramesStarved.py QUESSA (run from the script tests' folder)
"""
import os
import subprocess
import sys
import time


def starve(pid):
    """Makes every thread of the process but its main one idle-priority."""
    for tid in os.listdir("/proc/%d/task" % pid):
        if int(tid) != pid:
            try:
                os.sched_setscheduler(int(tid), os.SCHED_IDLE, os.sched_param(0))
            except OSError:
                pass  # the thread ended meanwhile


def main():
    quessa = sys.argv[1]
    cpu = {max(os.sched_getaffinity(0))}
    loop = "import os\nos.sched_setaffinity(0, %r)\nwhile True: pass" % cpu
    busy = [subprocess.Popen([sys.executable, "-c", loop]) for _ in range(3)]
    try:
        game = subprocess.Popen([quessa, "main.cs", "gui/videoFrames.cs", "Starved"], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, preexec_fn=lambda: os.sched_setaffinity(0, cpu))
        # The player thread is made anew for every clip played.
        while game.poll() is None:
            try:
                starve(game.pid)
            except FileNotFoundError:
                break
            time.sleep(0.002)
        sys.stdout.write(game.stdout.read().decode("utf-8", "replace"))
        return game.returncode
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()


if __name__ == "__main__":
    sys.exit(main())
