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
(argv1 is "main.cs"), does that work that many times over (nothing at size
0), checks what it must (printing a line that starts with "FAIL" when
something is wrong), and quits. A check doubles the small size until its
work takes a measurable while (`enough` seconds of CPU), then compares it
with `factor` times that size: linear work costs about `factor` times as
much, work that grows with the square of its size `factor` squared times,
and the check fails above `limit`. Under the sanitizers (QUESSA_SANITIZED
set) both sizes run once, unjudged.

Where the size may not grow further, the work is asked for more times
instead, so a game must do its work as often as asked. A check that asks
for more repetitions measures a quarter as many beside (or one, and four),
and fails, saying so, when the repetitions added cost less than a twelfth
of what the ones before them did each: a game that ignores the count could
never reach `enough`, or would be judged on its start-up alone. What a
game does once for all the repetitions (names interned, tables grown,
memory first taken from the system) may cost up to about eleven
repetitions' worth: making and deleting objects of one name costs four
times as much the first time as the next.

A check that finds against the work measures it all again, up to twice,
and fails only when every look says the same: a machine loaded through a
whole measurement can make a start-up or a first repetition cost several
times its due, while work that grows too fast fails every look alike."""
import math
import os
import shutil
import signal
import subprocess
import threading
import time

import gameProcess


class Run:
    """One finished game process: its CPU seconds, exit status and output;
    whether it was killed for taking longer than its wall-clock bound
    (`timed_out`) or more than its CPU bound (`over_cpu`)."""

    def __init__(self, cpu, status, output, timed_out, over_cpu):
        self.cpu = cpu
        self.status = status
        self.output = output
        self.timed_out = timed_out
        self.over_cpu = over_cpu


TICK = os.sysconf("SC_CLK_TCK")


def cpu_so_far(pid):
    """The CPU seconds a running process has used, its threads' included."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICK


def run(quessa, folder, args, env=None, timeout=300, cpu_limit=None):
    """Runs `quessa main.cs args...` in `folder` to its end and returns its
    Run. It is killed after `timeout` seconds of wall time, or once it has
    used `cpu_limit` seconds of CPU: work that costs far more than it should
    is cut short as soon as that shows, however busy the machine is."""
    process = subprocess.Popen([os.path.abspath(quessa), "main.cs", *[str(a) for a in args]], cwd=folder,
                               env=env or gameProcess.environment(folder), stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
    chunks = []
    reader = threading.Thread(target=lambda: chunks.append(process.stdout.read()))
    reader.start()
    ended = threading.Event()
    why = []

    def watch():
        deadline = time.monotonic() + timeout
        while not ended.wait(0.1):
            if time.monotonic() > deadline:
                why.append("time")
            elif cpu_limit is not None and cpu_so_far(process.pid) > cpu_limit:
                why.append("cpu")
            else:
                continue
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            return

    watcher = threading.Thread(target=watch)
    watcher.start()
    # wait4 gives the ended process's own resource use, whatever else this
    # driver has started.
    _, status, usage = os.wait4(process.pid, 0)
    ended.set()
    watcher.join()
    reader.join()
    process.stdout.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    return Run(usage.ru_utime + usage.ru_stime, process.returncode, "".join(chunks), why == ["time"],
               why == ["cpu"])


class Check:
    """The verdict of one growth check: `ok`, the line that says it, the
    output of the last run at the large size (for the caller's own checks),
    and whether the verdict came from measured costs."""

    def __init__(self, ok, line, output, measured=True):
        self.ok = ok
        self.line = line
        self.output = output
        self.measured = measured


def check(quessa, folder, case, size, **options):
    """Checks that `case` at `factor` times some size costs at most `limit`
    times (by default twice `factor`) the CPU time it costs at that size
    (measure_once tells how). A verdict against the work is measured once
    more before it stands, up to twice: a machine loaded for a whole
    measurement can make a game's start-up, or its first repetition, cost
    several times what it does, and work whose cost grows too fast fails
    every look alike. A game that fails or does not end fails at once."""
    first = measure_once(quessa, folder, case, size, **options)
    if first.ok or not first.measured:
        return first
    for _ in range(2):
        again = measure_once(quessa, folder, case, size, **options)
        if again.ok:
            again.line += " (measured again: an earlier look said %s)" % first.line[len("FAIL: "):]
        if again.ok or not again.measured:
            return again
    return again


def measure_once(quessa, folder, case, size, *, factor=4, limit=None, enough=0.3, largest=None, rounds=3, env=None,
                 timeout=300):
    """One measurement of what check judges.

    The size starts at `size` and grows by doubling, up to `largest` over
    `factor`, until its work takes `enough` CPU seconds; past that, the game
    is asked to repeat its work ($Game::argv4, 1 at first) more often, on
    both sides alike; work whose cost does not follow that count fails the
    check. A run that does not end with status 0, or takes longer than
    `timeout`, fails the check with its output."""
    if limit is None:
        limit = 2 * factor
    reps = 1
    if os.environ.get("QUESSA_SANITIZED"):
        return unmeasured(quessa, folder, case, size, min(size * factor, largest or size * factor), env, timeout)

    def measure(at, cpu_limit=None, times=None):
        result = run(quessa, folder, [case, at, times or reps], env=env, timeout=timeout, cpu_limit=cpu_limit)
        if result.over_cpu:
            return result
        if result.timed_out or result.status != 0:
            reason = "did not end within %d s" % timeout if result.timed_out else "ended with status %d" % result.status
            raise Failed("%s at size %d %s; its output ends:\n%s" % (case, at, reason, result.output[-2000:]),
                         measured=False)
        return result

    def follow(fewer):
        """Fails the check when four times `fewer` repetitions at the size
        cost less than their count asks of what `fewer` cost, measured in
        interleaved rounds so that a burst of load on one side decides
        nothing."""
        more = 4 * fewer
        least = {}
        starts = []
        for _ in range(rounds):
            for at, times in ((0, more), (size, fewer), (size, more)):
                cpu = measure(at, times=times).cpu
                least[at, times] = min(least.get((at, times), cpu), cpu)
                if at == 0:
                    starts.append(cpu)
        start = least[0, more]
        # A shortfall no larger than what the start-up alone varied by in
        # these rounds says nothing: the repetitions go on growing, and a
        # game that ignores its count is caught once its work should be
        # well measurable.
        unfollowed(fewer, least[size, fewer] - start, more, least[size, more] - start, max(starts) - min(starts))

    def unfollowed(fewer, few, more, many, jitter=0.0):
        if many + jitter < due(few, fewer, more):
            raise Failed("%s at size %d: %d times cost %.0f ms of CPU, %s %.0f ms: its cost does not follow its "
                         "repetition count (at least %.0f ms was due)"
                         % (case, size, more, many * 1000, "once" if fewer == 1 else "%d times" % fewer, few * 1000,
                            due(few, fewer, more) * 1000))

    try:
        base = measure(0).cpu
        before = None
        for attempt in range(20):
            small = measure(size)
            base = min(base, measure(0).cpu)
            work = small.cpu - base
            # More repetitions of work that could be measured well (a
            # quarter of enough) must show in its cost; one look that says
            # otherwise is looked at again, as the rounds below look. Less
            # work is left to grow: if its count is not followed, it never
            # reaches enough.
            if (before and before[0] == size and before[2] >= max(0.02, enough / 4)
                    and work < due(before[2], before[1], reps)):
                follow(max(1, reps // 4))
            before = (size, reps, work)
            if work >= enough:
                # One slow run on a busy machine must not settle the size.
                again = measure(size)
                if again.cpu < small.cpu:
                    small = again
                    work = small.cpu - base
                if work >= 0.7 * enough:
                    break
            if attempt == 19:
                raise Failed("%s at size %d, %d times, still cost only %.0f ms of CPU%s"
                             % (case, size, reps, work * 1000,
                                ": its cost does not follow its repetition count" if reps > 1 else ""))
            # Straight to about the work wanted when what was measured can be
            # read; by eight while it is lost in the start-up's own cost.
            times = 8 if work < 0.02 else min(64, max(2, 2 ** math.ceil(math.log2(1.2 * enough / work))))
            while times > 1 and (largest is None or 2 * size * factor <= largest):
                size *= 2
                times //= 2
            reps *= times
        for escalation in range(3):
            # Repeated work is measured a quarter as often (or once, and four
            # times) beside, to see that the repetitions are done: a ratio
            # of four stands well clear of a start-up's jitter.
            fewer = max(1, reps // 4)
            least = {0: base, size: small.cpu, size * factor: None, "fewer": None, "more": None}
            last = None
            # Three times what the large size may cost: a run past that has
            # failed whatever the other rounds give.
            cut = base + 3 * limit * (small.cpu - base) + 1
            for _ in range(rounds):
                if reps > 1:
                    for key, times in (("fewer", fewer), ("more", 4 * fewer if 4 * fewer != reps else None)):
                        if times:
                            cpu = measure(size, times=times).cpu
                            least[key] = cpu if least[key] is None else min(least[key], cpu)
                for at in (0, size, size * factor):
                    result = measure(at, cut if at == size * factor else None)
                    if result.over_cpu:
                        return Check(False, "FAIL: %s: %d%s cost %.0f ms of CPU, %d more than %.0f ms (cut off there)" % (
                            case, size, repeated(reps), (least[size] - least[0]) * 1000, size * factor,
                            (cut - least[0]) * 1000), "")
                    if least[at] is None or result.cpu < least[at]:
                        least[at] = result.cpu
                    if at == size * factor:
                        last = result
            # A busy machine can make the first looks at a size cost more
            # than it does: work the rounds find far smaller than wanted is
            # doubled, and measured again.
            if least[size] - least[0] >= 0.5 * enough or escalation == 2:
                break
            if largest is None or 2 * size * factor <= largest:
                size *= 2
            else:
                reps *= 2
            small = measure(size)
            base = min(least[0], measure(0).cpu)
        if reps > 1:
            many = least[size] if 4 * fewer == reps else least["more"]
            unfollowed(fewer, least["fewer"] - least[0], 4 * fewer, many - least[0])
    except Failed as failure:
        return Check(False, "FAIL: %s" % failure, "", failure.measured)
    once = max(least[size] - least[0], 0.001)
    more = least[size * factor] - least[0]
    ratio = more / once
    ok = ratio <= limit
    line = "%s: %d%s cost %.0f ms of CPU, %d cost %.0f ms: %.1f times, %s %g" % (
        case, size, repeated(reps), once * 1000, size * factor, more * 1000, ratio,
        "at most" if ok else "more than", limit)
    return Check(ok, line if ok else "FAIL: " + line, last.output)


def due(few, fewer, more):
    """The least CPU time `more` repetitions of work may cost when `fewer` of
    them cost `few`: the ones added a twelfth of what those did each, which
    stands well clear of the jitter of a game that ignores its count and
    leaves room for what a game does once for all of them."""
    return few * (1 + (more / fewer - 1) / 12)


def unmeasured(quessa, folder, case, small, large, env, timeout):
    """Under the sanitizers a build's costs are the sanitizers' own: the
    work runs once at each size to be checked for what they catch, and its
    cost is not judged."""
    last = None
    for at in (small, large):
        last = run(quessa, folder, [case, at, 1], env=env, timeout=timeout)
        if last.timed_out or last.status != 0:
            reason = "did not end within %d s" % timeout if last.timed_out else "ended with status %d" % last.status
            return Check(False, "FAIL: %s at size %d %s; its output ends:\n%s" % (case, at, reason, last.output[-2000:]),
                         "", False)
    return Check(True, "%s: %d and %d ran (the sanitizers' costs are not judged)" % (case, small, large), last.output)


def check_all(quessa, files, cases, extra_env=None, prepare=None):
    """Runs the growth checks `cases` (a list of (case, size, options) with
    the keyword arguments of check) on a fresh game folder holding `files`
    (relative path -> text), which `prepare(folder)` may fill further, with
    the variables `extra_env` added to a game's usual environment, and
    prints a line for each, with "FAIL:" before the failed ones; a line of
    the large run's output that starts with "FAIL" fails its check too.
    Returns the driver's exit status."""
    folder = gameProcess.make_game(files)
    try:
        if prepare:
            prepare(folder)
        env = gameProcess.environment(folder)
        env.update(extra_env or {})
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


def results_hold(result, case, is_wrong=lambda line: line.startswith("wrong:")):
    """Whether the large run of a passed check said "done CASE" and no line
    `is_wrong` finds; prints why not."""
    wrong = [line for line in result.output.splitlines() if is_wrong(line)]
    if wrong or "done %s" % case not in result.output:
        print("FAIL: %s gave wrong results:\n%s" % (case, "\n".join(wrong) or result.output[-2000:]))
        return False
    return True


def repeated(reps):
    return " (%d times)" % reps if reps > 1 else ""


class Failed(Exception):
    """A verdict against the work; `measured` when its costs gave it, rather
    than a game that failed or did not end."""

    def __init__(self, message, measured=True):
        super().__init__(message)
        self.measured = measured
