#!/usr/bin/env python3
"""bench/idleWindow.py [--build DIR] [--seconds N] [--rounds R] [--driver x11|offscreen]

An idle game window measured from outside, as the player's system sees it: a
game whose window shows a still screen runs, and over N seconds (after two to
settle) the process's CPU time and wakes (the times its main thread, and
all its threads, gave up the processor to wait) are read from /proc, and the game reports its frames a second. With
--driver x11 (the default) the window is focused on a private Xvfb display, as
a paused game in front of its player; offscreen draws with no display at all
(such a window never has the focus, so the game asks for no background wait).
Compare builds by running this once with each --build."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "script"))
import gameProcess  # noqa: E402

GAME = """
$pref::Video::windowedRes = "800 600 32";
if ($Game::argv2 $= "offscreen")
   $pref::backgroundSleepTime = 1;
createCanvas("Idle Window Bench");
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "40 40 60"; };
new GuiControl(Still) { extent = "800 600"; };
Canvas.setContent(Still);
function report() { echo("frames a second: " @ $fps::real); }
schedule($Game::argv3 * 1000 - 200, 0, report);
schedule($Game::argv3 * 1000 + 500, 0, quit);
"""


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def switches(pid, task):
    # Only the thread's own waits: a busy machine preempts it besides.
    count = 0
    try:
        for line in open("/proc/%d/task/%s/status" % (pid, task)):
            if line.startswith("voluntary_ctxt_switches"):
                count += int(line.split()[1])
    except FileNotFoundError:
        pass
    return count


def wakes(pid):
    """Waits of the main thread (the game loop's, and its waits for the GL
    driver's drawing threads to finish a frame), and of all threads."""
    return switches(pid, str(pid)), sum(switches(pid, task) for task in os.listdir("/proc/%d/task" % pid))



def one_round(quessa, folder, driver, seconds, env):
    settle = 2.0
    total = settle + seconds
    game = subprocess.Popen([quessa, "idle.cs", driver, str(int(total + 0.999))], cwd=folder, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if driver == "x11":
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^Idle Window Bench$"], env=env,
                               capture_output=True, text=True, timeout=60).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=env, timeout=10)
            subprocess.run(["xdotool", "mousemove", "--window", found[0], "400", "300"], env=env, timeout=10)
    time.sleep(settle)
    cpu0, wake0, t0 = cpu_seconds(game.pid), wakes(game.pid), time.monotonic()
    time.sleep(seconds)
    cpu1, wake1, t1 = cpu_seconds(game.pid), wakes(game.pid), time.monotonic()
    out = game.communicate(timeout=60)[0]
    frames = [l.split(": ")[1] for l in out.splitlines() if l.startswith("frames a second: ")]
    span = t1 - t0
    return ((cpu1 - cpu0) / span * 100.0, (wake1[0] - wake0[0]) / span, (wake1[1] - wake0[1]) / span,
            float(frames[-1]) if frames else float("nan"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--driver", choices=("x11", "offscreen"), default="x11")
    args = parser.parse_args()

    quessa = os.path.abspath(os.path.join(args.build, "quessa"))
    if not os.access(quessa, os.X_OK):
        sys.exit("missing %s: build first" % quessa)
    folder = tempfile.mkdtemp(prefix="quessa-idle-")
    with open(os.path.join(folder, "idle.cs"), "w") as f:
        f.write(GAME)
    env = dict(os.environ)
    env.update({"QUESSA_RUNTIME_DIR": folder, "XDG_DATA_HOME": os.path.join(folder, "data"),
                "QUESSA_HEADLESS_ALERTS": "1", "ALSOFT_DRIVERS": "null", "SDL_VIDEODRIVER": args.driver})
    server = None
    if args.driver == "x11":
        server, env["DISPLAY"] = gameProcess.start_x_server("1024x768x24")
    try:
        rounds = [one_round(quessa, folder, args.driver, args.seconds, env) for _ in range(args.rounds)]
    finally:
        if server:
            server.terminate()
            server.wait()
    med = statistics.median
    print("%s, %d rounds of %.0f s (medians): CPU %.1f%% of a core, the loop wakes %.0f times a second"
          " (%.0f with the driver's threads), %.1f frames a second"
          % (args.driver, args.rounds, args.seconds, med(r[0] for r in rounds), med(r[1] for r in rounds),
             med(r[2] for r in rounds), med(r[3] for r in rounds)))
    for i, r in enumerate(rounds):
        print("   round %d: CPU %.1f%%, loop wakes %.0f/s, all threads %.0f/s, %.1f frames/s" % ((i + 1,) + r))


if __name__ == "__main__":
    main()
