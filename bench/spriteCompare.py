#!/usr/bin/env python3
"""bench/spriteCompare.py [--rounds N] [--seconds S] [--warmup W] [--build DIR] [COUNT ...]

The sprite benchmark against LOVE: bench/sprites/sprites.cs run by `quessa`
and bench/sprites/love run by `love`, each as a whole process drawing the same
scene (COUNT rotating 32 x 32 sprites in an 800 x 600 window, vertical sync
off) on one Xvfb display. Each round runs both sides once per count,
interleaved, so that both see the same machine; each process counts its
frames over S seconds after W seconds of warm-up and prints its ms/frame.
Prints per count the median ms/frame of both sides and their ratio
(engine / LOVE), the CPU time a frame takes in each side's main thread
(read from /proc over the counted frames), the peak resident memory of
both, and the memory each
sprite adds (the growth of peak RSS from the smallest count to the largest,
divided by the sprites added). Without `love` only the engine's side runs.
Counts default to 1,000 and 10,000."""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def write_png(path):
    """A 32 x 32 ball with transparent corners, so both sides blend."""
    rows = b""
    for y in range(32):
        rows += b"\0"
        for x in range(32):
            dx, dy = x - 15.5, y - 15.5
            inside = dx * dx + dy * dy <= 16 * 16
            rows += bytes((255 - x * 6, 64 + y * 5, (x * y) & 255, 255 if inside else 0))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main_thread_cpu(pid):
    """CPU seconds the process's main thread has used, or None once it is gone."""
    try:
        with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def run(cmd, cwd, env, timeout, seconds):
    """The process's ms/frame, the CPU milliseconds its main thread used per
    frame inside its counted frames, and its peak resident memory in KiB."""
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    samples = []

    def sample():
        # From just after the counting starts to just before it ends.
        begin = time.monotonic()
        for at in (0.3, seconds - 0.3):
            time.sleep(max(0.0, begin + at - time.monotonic()))
            samples.append((time.monotonic(), main_thread_cpu(proc.pid)))

    sampler = None
    lines = []
    for raw in proc.stdout:
        line = raw.decode(errors="replace").rstrip("\n")
        lines.append(line)
        if line.startswith("sprites ") and line.endswith(": counting") and sampler is None:
            sampler = threading.Thread(target=sample)
            sampler.start()
    if sampler:
        sampler.join()
    # Reaped here rather than by Popen, for the child's resource usage.
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    timer.cancel()
    for line in lines:
        if line.startswith("sprites ") and "ms/frame" in line:
            ms = float(line.split(":")[1].split()[0])
            cpu = None
            if len(samples) == 2 and None not in (samples[0][1], samples[1][1]):
                frames = (samples[1][0] - samples[0][0]) * 1000.0 / ms
                cpu = (samples[1][1] - samples[0][1]) * 1000.0 / frames
            return ms, usage.ru_maxrss, cpu
    sys.exit("%s printed no result:\n%s" % (" ".join(cmd), "\n".join(lines[-40:])))


def start_display():
    for number in range(90, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % number):
                    return server, ":%d" % number
                time.sleep(0.05)
            server.kill()
    sys.exit("no Xvfb display could be started")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--warmup", type=float, default=2)
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("counts", nargs="*", type=int)
    args = parser.parse_args()
    counts = args.counts or [1000, 10000]

    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        sys.exit("missing %s: build first" % quessa)
    love = shutil.which("love")
    if not love:
        print("love is not installed: only the engine's side runs")

    work = tempfile.mkdtemp(prefix="quessa-sprites-")
    write_png(os.path.join(work, "sprite.png"))
    shutil.copy(os.path.join(here, "sprites", "sprites.cs"), work)
    server, display = start_display()
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    runtime = tempfile.mkdtemp(prefix="quessa-runtime-")
    os.chmod(runtime, 0o700)
    env.update({"DISPLAY": display, "XDG_RUNTIME_DIR": runtime, "QUESSA_RUNTIME_DIR": runtime,
                "QUESSA_HEADLESS_ALERTS": "1"})
    timeout = args.seconds + args.warmup + 120
    results = {count: {"engine": [], "love": []} for count in counts}
    try:
        for _ in range(args.rounds):
            for count in counts:
                tail = [str(count), str(args.seconds), str(args.warmup)]
                results[count]["engine"].append(run([quessa, "sprites.cs"] + tail, work, env, timeout, args.seconds))
                if love:
                    results[count]["love"].append(
                        run([love, os.path.join(here, "sprites", "love"), os.path.join(work, "sprite.png")] + tail,
                            work, env, timeout, args.seconds))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)

    sides = ["engine", "love"] if love else ["engine"]
    print("%8s  %-6s  %10s  %18s  %12s" % ("sprites", "side", "ms/frame", "main thread CPU ms", "peak RSS KiB"))
    peaks = {}
    for count in counts:
        for side in sides:
            runs = results[count][side]
            ms = statistics.median(r[0] for r in runs)
            cpus = [r[2] for r in runs if r[2] is not None]
            cpu = "%18.3f" % statistics.median(cpus) if cpus else "%18s" % "-"
            rss = max(r[1] for r in runs)
            peaks[(side, count)] = rss
            print("%8d  %-6s  %10.3f  %s  %12d" % (count, side, ms, cpu, rss))
        if love:
            ratios = [e[0] / l[0] for e, l in zip(results[count]["engine"], results[count]["love"])]
            print("%8d  ratio engine/LOVE: median %.3f (rounds: %s)" %
                  (count, statistics.median(ratios), " ".join("%.3f" % r for r in ratios)))
    if len(counts) > 1:
        low, high = min(counts), max(counts)
        for side in sides:
            per = (peaks[(side, high)] - peaks[(side, low)]) * 1024.0 / (high - low)
            print("memory per sprite, %-6s: %.2f KiB (%d bytes)" % (side, per / 1024.0, per))


if __name__ == "__main__":
    main()
