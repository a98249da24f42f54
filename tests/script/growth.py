"""Growth checks through the real executable: whether some work costs what its
size asks, measured so that a busy machine gives the same verdict as an idle
one.

What is measured is the CPU time (user and system) of whole game processes,
read from the kernel when each one ends, never the wall clock: other work on
the machine delays a process but hardly changes the CPU time it needs. Each
side is a process of its own that starts the same way, so start-up is paid
alike; a run at size 0 is taken off both, leaving the work alone. The sizes
run interleaved, several rounds, and the least time of each is kept, so a
burst of load or a cold cache on one round decides nothing.

The game is a folder whose main.cs reads its case from $Game::argv2, its
size from $Game::argv3 and how many times to do the work from $Game::argv4
(argv1 is "main.cs"), does that work (nothing at size 0), checks what it
must (printing a line that starts with "FAIL" when something is wrong), and
quits. A check doubles the small size until its work takes a
measurable while (`enough` seconds of CPU), then compares it with `factor`
times that size: linear work costs about `factor` times as much, work that
grows with the square of its size `factor` squared times, and the check fails
above `limit`."""
import os
import shutil
import signal
import subprocess
import threading

import gameProcess


class Run:
    """One finished game process: its CPU seconds, exit status and output."""

    def __init__(self, cpu, status, output, timed_out):
        self.cpu = cpu
        self.status = status
        self.output = output
        self.timed_out = timed_out


def run(quessa, folder, args, env=None, timeout=300):
    """Runs `quessa main.cs args...` in `folder` to its end (or kills it after
    `timeout` seconds of wall time) and returns its Run."""
    process = subprocess.Popen([os.path.abspath(quessa), "main.cs", *[str(a) for a in args]], cwd=folder,
                               env=env or gameProcess.environment(folder), stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
    chunks = []
    reader = threading.Thread(target=lambda: chunks.append(process.stdout.read()))
    reader.start()
    killed = []

    def kill():
        killed.append(True)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    timer = threading.Timer(timeout, kill)
    timer.start()
    # wait4 gives the ended process's own resource use, whatever else this
    # driver has started.
    _, status, usage = os.wait4(process.pid, 0)
    timer.cancel()
    reader.join()
    process.stdout.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    return Run(usage.ru_utime + usage.ru_stime, process.returncode, "".join(chunks), bool(killed))


class Check:
    """The verdict of one growth check: `ok`, the line that says it, and the
    output of the last run at the large size (for the caller's own checks)."""

    def __init__(self, ok, line, output):
        self.ok = ok
        self.line = line
        self.output = output


def check(quessa, folder, case, size, *, factor=4, limit=None, enough=0.3, largest=None, rounds=3, env=None,
          timeout=300):
    """Checks that `case` at `factor` times some size costs at most `limit`
    times (by default twice `factor`) the CPU time it costs at that size.

    The size starts at `size` and doubles, up to `largest` over `factor`,
    while its work takes less than `enough` CPU seconds; past that, the
    game is asked to repeat its work ($Game::argv4, 1 at first) twice as
    often, on both sides alike. A run that does not end with status 0, or
    takes longer than `timeout`, fails the check with its output."""
    if limit is None:
        limit = 2 * factor
    reps = 1

    def measure(at):
        result = run(quessa, folder, [case, at, reps], env=env, timeout=timeout)
        if result.timed_out or result.status != 0:
            reason = "did not end within %d s" % timeout if result.timed_out else "ended with status %d" % result.status
            raise Failed("%s at size %d %s; its output ends:\n%s" % (case, at, reason, result.output[-2000:]))
        return result

    try:
        base = measure(0).cpu
        for doubling in range(30):
            small = measure(size)
            base = min(base, measure(0).cpu)
            if small.cpu - base >= enough:
                break
            if doubling == 29:
                raise Failed("%s at size %d, %d times, still cost only %.0f ms of CPU"
                             % (case, size, reps, (small.cpu - base) * 1000))
            if largest is None or 2 * size * factor <= largest:
                size *= 2
            else:
                reps *= 2
        least = {0: base, size: small.cpu, size * factor: None}
        last = None
        for _ in range(rounds):
            for at in (0, size, size * factor):
                result = measure(at)
                if least[at] is None or result.cpu < least[at]:
                    least[at] = result.cpu
                if at == size * factor:
                    last = result
    except Failed as failure:
        return Check(False, "FAIL: %s" % failure, "")
    once = max(least[size] - least[0], 0.001)
    more = least[size * factor] - least[0]
    ratio = more / once
    ok = ratio <= limit
    line = "%s: %d%s cost %.0f ms of CPU, %d cost %.0f ms: %.1f times, %s %g" % (
        case, size, " (%d times)" % reps if reps > 1 else "", once * 1000, size * factor, more * 1000, ratio,
        "at most" if ok else "more than", limit)
    return Check(ok, line if ok else "FAIL: " + line, last.output)


def check_all(quessa, files, cases, env=None, prepare=None):
    """Runs the growth checks `cases` (a list of (case, size, options) with
    the keyword arguments of check) on a fresh game folder holding `files`
    (relative path -> text), which `prepare(folder)` may fill further, and
    prints a line for each, with "FAIL:" before the failed ones; a line of
    the large run's output that starts with "FAIL" fails its check too.
    Returns the driver's exit status."""
    folder = gameProcess.make_game(files)
    try:
        if prepare:
            prepare(folder)
        failures = 0
        for case, size, options in cases:
            result = check(quessa, folder, case, size, env=env, **options)
            print(result.line)
            wrong = [line for line in result.output.splitlines() if line.startswith("FAIL")]
            for line in wrong:
                print(line)
            failures += not result.ok or bool(wrong)
        return gameProcess.verdict(failures, len(cases))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Failed(Exception):
    pass
