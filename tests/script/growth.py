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

The game is a folder whose main.cs reads its case from $Game::argv2 and its
size from $Game::argv3 (argv1 is "main.cs"), does that work (nothing at size 0), checks what it
must, and quits. A check doubles the small size until its work takes a
measurable while (`enough` seconds of CPU), then compares it with `factor`
times that size: linear work costs about `factor` times as much, work that
grows with the square of its size `factor` squared times, and the check fails
above `limit`."""
import os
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
    while its work takes less than `enough` CPU seconds. A run that does not
    end with status 0, or takes longer than `timeout`, fails the check with
    its output."""
    if limit is None:
        limit = 2 * factor
    base = None

    def measure(at):
        result = run(quessa, folder, [case, at], env=env, timeout=timeout)
        if result.timed_out or result.status != 0:
            reason = "did not end within %d s" % timeout if result.timed_out else "ended with status %d" % result.status
            raise Failed("%s at size %d %s; its output ends:\n%s" % (case, at, reason, result.output[-2000:]))
        return result

    try:
        base = measure(0).cpu
        for doubling in range(40):
            small = measure(size)
            base = min(base, measure(0).cpu)
            if small.cpu - base >= enough or (largest is not None and 2 * size * factor > largest):
                break
            if doubling == 39:
                raise Failed("%s at size %d still cost only %.0f ms of CPU" % (case, size, (small.cpu - base) * 1000))
            size *= 2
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
    line = "%s: %d cost %.0f ms of CPU, %d cost %.0f ms: %.1f times, %s %g" % (
        case, size, once * 1000, size * factor, more * 1000, ratio, "at most" if ok else "more than", limit)
    return Check(ok, line if ok else "FAIL: " + line, last.output)


class Failed(Exception):
    pass
