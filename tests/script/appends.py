#!/usr/bin/env python3
"""appends.py QUESSA KILLLIB [--seconds S] [--long]: what games append to a
file comes whole, whoever else appends to it and whatever happens to them.

A game killed in the middle of an append (FileObject's openForAppend, an
export(..., true)) leaves the whole append or, when its writer was killed
too, a cut end that the next run to open the file takes out, saying so.
Two games and a shell appending to one file at once, one game under a file
size limit its appends soon pass, and games killed at random while they
append: no line is lost, cut or added, each commit of a game is there whole
or not at all (and as its close() answered), and every failed append says
so. With --long the three meet in one run of S seconds (60 by default), the
check to run by hand; the test runs each for a few seconds.

KILLLIB (tests/script/killMidWrite.c) is preloaded to kill a game in the
middle of the write of its append."""
import os
import random
import re
import resource
import signal
import subprocess
import sys
import time

import gameProcess

LOG = "saves/log.txt"
KEPT = b"kept 1\r\nkept 2\r\n"
REPAIRED = "Repaired '%s': took out its last " % LOG

# The killed appends: each writes more than a block of the file at once.
APPEND_OBJECT = """
%f = new FileObject();
%f.openForAppend("saves/log.txt");
for (%i = 0; %i < 2000; %i++)
   %f.writeLine("line " @ %i @ " of the append, long enough for it to span blocks");
%f.close();
"""
APPEND_EXPORT = """
for (%i = 0; %i < 2000; %i++)
   $Appended::line[%i] = "line " @ %i @ " of the append, long enough for it to span blocks";
export("$Appended::*", "saves/log.txt", true);
"""
READ_NEXT = """
%f = new FileObject();
%f.openForRead("saves/log.txt");
%f.delete();
quit();
"""
APPEND_NEXT = """
%f = new FileObject();
%f.openForAppend("saves/log.txt");
%f.writeLine("after");
%f.delete();
quit();
"""
# (what appends, whether its writer is killed with the game, what the next
# run does, and how many of the append's lines the file then holds).
KILLS = [
    ("a FileObject", APPEND_OBJECT, False, APPEND_NEXT, 2000),
    ("an export", APPEND_EXPORT, True, READ_NEXT, 0),
]


def record_left(game):
    return os.path.exists(os.path.join(game, "saves", ".log.txt.append.tmp"))


def check_kills(quessa, library):
    """A game killed in the middle of writing its append."""
    failures = checks = 0
    for what, append, writer_too, next_run, kept in KILLS:
        name = "%s's append killed%s" % (what, " with its writer" if writer_too else "")
        game = gameProcess.make_game({"main.cs": append + "quit();\n", "next.cs": next_run, "saves/.keep": ""})
        with open(os.path.join(game, LOG), "wb") as f:
            f.write(KEPT)
        env = gameProcess.environment(game)
        env.update({"LD_PRELOAD": library, "QUESSA_KILL_NAME": "log.txt", "QUESSA_KILL_BYTES": "16384"})
        if writer_too:
            env["QUESSA_KILL_WRITER"] = "1"
        killed = subprocess.run([quessa, "main.cs"], cwd=game, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=gameProcess.PATIENCE)
        # A writer that outlives the game ends in a moment.
        gameProcess.wait_for(lambda: not writer_still_at_work(game), 10)
        os.replace(os.path.join(game, "next.cs"), os.path.join(game, "main.cs"))
        status, output = gameProcess.run(quessa, game)
        data = open(os.path.join(game, LOG), "rb").read()
        lines = data.split(b"\r\n")
        told = [line for line in output.splitlines() if line.startswith(REPAIRED)]
        checks += 4
        if killed.returncode != -signal.SIGKILL or status != 0:
            failures += 1
            print("FAIL: %s: the game should die of SIGKILL (%s) and the next run end well (%s):\n%s" %
                  (name, killed.returncode, status, output))
        after = next_run == APPEND_NEXT
        if not data.startswith(KEPT) or not data.endswith(b"\r\n") or len(lines) - 1 != 2 + kept + after or \
                (after and lines[-2] != b"after"):
            failures += 1
            print("FAIL: %s: expected the kept lines, %d appended lines and what the next run added; the file "
                  "holds %d lines, ending %r" % (name, kept, len(lines) - 1, data[-80:]))
        if len(told) != (1 if writer_too else 0):
            failures += 1
            print("FAIL: %s: expected %d line(s) telling of a repair:\n%s" % (name, 1 if writer_too else 0, output))
        if record_left(game):
            failures += 1
            print("FAIL: %s: the record of the append is still beside the file" % name)
    return failures, checks


def writer_still_at_work(game):
    """Whether a process is still writing the log (its append's helper)."""
    target = os.path.realpath(os.path.join(game, LOG))
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            for fd in os.listdir("/proc/%s/fd" % pid):
                if os.path.realpath("/proc/%s/fd/%s" % (pid, fd)) == target:
                    return True
        except OSError:
            continue
    return False


# A game appending commits of LINES lines until the file "stop" exists; each
# commit says whether it was opened and whether its close kept it. A line
# names its writer, its commit and its place there, and its padding tells
# its length.
LINES = 300
APPENDER = """
$pad[0] = "xxxxx";
for (%%n = 1; %%n < 37; %%n++)
   $pad[%%n] = $pad[%%n - 1] @ "x";
for (%%c = 0; !isFile("stop"); %%c++) {
   %%f = new FileObject();
   %%opened = %%f.openForAppend("saves/log.txt");
   for (%%i = 0; %%i < %d; %%i++)
      %%f.writeLine($Game::argv2 SPC %%c SPC %%i SPC $pad[(%%c * 7 + %%i) %% 37]);
   echo("commit " @ %%c SPC %%opened SPC %%f.close());
   %%f.delete();
}
quit();
""" % LINES
SHELL = "i=0; while [ ! -e stop ]; do echo \"sh $i 0 xxxxxxxxxx\" >> saves/log.txt; i=$((i+1)); done; " \
        "echo $i > shell.count"
COMMIT = re.compile(r"^commit (\d+) (\d) (\d?)$")
LINE = re.compile(rb"^(g\d+r\d+|sh) (\d+) (\d+) (x+)$")


def padding(writer, commit, place):
    return 10 if writer == b"sh" else (commit * 7 + place) % 37 + 5


class Appender:
    """One game appending, started again under a new name after each kill;
    each run's output goes to a file of its own."""

    def __init__(self, quessa, game, number, limit, ignore_xfsz):
        self.quessa, self.game, self.number, self.limit = quessa, game, number, limit
        self.ignore_xfsz = ignore_xfsz
        self.runs = {}
        self.killed = set()
        self.start()

    def start(self):
        name = "g%dr%d" % (self.number, len(self.runs))
        limit, ignore = self.limit, self.ignore_xfsz

        def prepare():
            if limit:
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            if ignore:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

        with open(os.path.join(self.game, "out", name), "w") as out:
            self.process = subprocess.Popen([self.quessa, "main.cs", name], cwd=self.game,
                                            env=gameProcess.environment(self.game), stdout=out,
                                            stderr=subprocess.STDOUT, preexec_fn=prepare)
        self.runs[name] = self.process

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.killed.add(self.process)
        self.start()

    def results(self):
        """Run name -> (output, whether it was killed, exit status)."""
        found = {}
        for name, process in self.runs.items():
            process.wait(timeout=gameProcess.PATIENCE)
            output = open(os.path.join(self.game, "out", name), errors="replace").read()
            found[name] = (output, process in self.killed, process.returncode)
        return found


def play(quessa, games, limited, kills, seconds, ignore_xfsz=False):
    """`games` games (the first under a file size limit when `limited`) and
    a shell append to one file for `seconds`, games killed at random when
    `kills`. Returns (run name -> (output, killed, status), the shell's line
    count, the file's bytes, whether an append's record is left once a
    reader has opened the file after them)."""
    game = gameProcess.make_game({"main.cs": APPENDER, "reader.cs": READ_NEXT, "out/.keep": "", "saves/.keep": ""})
    with open(os.path.join(game, LOG), "wb") as f:
        f.write(b"start\r\n")
    appenders = [Appender(quessa, game, n, 192 * 1024 if limited and n == 0 else 0, ignore_xfsz)
                 for n in range(games)]
    shell = subprocess.Popen(["bash", "-c", SHELL], cwd=game)
    chooser = random.Random()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(chooser.uniform(0.1, 0.5) if kills else 0.1)
        if kills:
            chooser.choice(appenders).kill()
    open(os.path.join(game, "stop"), "w").close()
    runs = {}
    for appender in appenders:
        runs.update(appender.results())
    shell.wait(timeout=gameProcess.PATIENCE)
    gameProcess.wait_for(lambda: not writer_still_at_work(game), 10)
    os.replace(os.path.join(game, "reader.cs"), os.path.join(game, "main.cs"))
    gameProcess.run(quessa, game)
    count = int(open(os.path.join(game, "shell.count")).read())
    data = open(os.path.join(game, LOG), "rb").read()
    return runs, count, data, record_left(game)


def faults(runs, shell_count, data):
    """What the file and the games' answers show: a list of texts, empty
    when every line is whole, none was added or lost, and each commit is
    there as its close answered, whole or not at all."""
    found = []
    lines = data.split(b"\n")
    if lines[-1]:
        found.append("the file ends in a line without its end: %r" % lines[-1][-60:])
    seen = {}
    empty = cut = 0
    for line in lines[1:-1]:
        line = line[:-1] if line.endswith(b"\r") else line
        m = LINE.match(line)
        if not line:
            empty += 1
        elif not m or len(m.group(4)) != padding(m.group(1), int(m.group(2)), int(m.group(3))):
            cut += 1
        else:
            seen.setdefault(m.group(1).decode(), []).append((int(m.group(2)), int(m.group(3))))
    if lines[0] != b"start\r":
        found.append("the file's first line is gone: %r" % lines[0][:60])
    if empty:
        found.append("%d empty lines nobody wrote" % empty)
    if cut:
        found.append("%d cut or joined lines" % cut)
    shell = [n for n, _ in seen.pop("sh", [])]
    if shell != list(range(shell_count)):
        lost = shell_count - len(set(shell))
        found.append("the shell's %d lines are not all there once, in order (%d missing)" % (shell_count, lost))
    for name, (output, killed, status) in sorted(runs.items()):
        places = seen.pop(name, [])
        if places != sorted(set(places)):
            found.append("%s: lines repeated or out of order" % name)
        commits = {}
        for commit, _ in places:
            commits[commit] = commits.get(commit, 0) + 1
        partial = [c for c, n in commits.items() if n != LINES]
        if partial:
            found.append("%s: %d commit(s) only in part, such as %d (%d of %d lines)" %
                         (name, len(partial), partial[0], commits[partial[0]], LINES))
        answers = [COMMIT.match(line) for line in output.splitlines()]
        answers = [(int(m.group(1)), m.group(2) == "1" and m.group(3) == "1", m.group(3)) for m in answers if m]
        lost = [c for c, kept, said in answers if kept and c not in commits]
        extra = [c for c, kept, said in answers if said and not kept and c in commits]
        failed = len([1 for c, kept, said in answers if said and not kept])
        told = len(re.findall(r"^Could not write '%s': " % re.escape(LOG), output, re.M))
        if lost or extra:
            found.append("%s: commits answered 1 but missing: %s; answered 0 but there: %s" %
                         (name, lost[:5], extra[:5]))
        if failed != told:
            found.append("%s: %d failed commits but %d lines telling of them" % (name, failed, told))
        if not killed and status != 0:
            found.append("%s ended with %s:\n%s" % (name, status, output[-1000:]))
    for name in seen:
        found.append("lines of %s, which never ran" % name)
    return found


# (name, games, one under a file size limit, games killed at random).
TOGETHER = [
    ("two games and a shell", 2, False, False),
    ("a game under a file size limit beside a game and a shell", 2, True, False),
    ("games killed at random beside a shell", 2, False, True),
]


def check_together(quessa, cases, seconds, ignore_xfsz=False):
    failures = checks = 0
    for name, games, limited, kills in cases:
        runs, count, data, record = play(quessa, games, limited, kills, seconds, ignore_xfsz)
        found = faults(runs, count, data)
        if record:
            found.append("the record of an append is still beside the file after the reader")
        commits = sum(len(re.findall(r"^commit ", out, re.M)) for out, _, _ in runs.values())
        told = sum(len(re.findall(r"^Could not write ", out, re.M)) for out, _, _ in runs.values())
        print("%s: %d lines in %d bytes, %d commits of %d runs (%d failed, said), %d shell lines" %
              (name, data.count(b"\n"), len(data), commits, len(runs), told, count))
        checks += 1
        if limited and not told:
            found.append("the game under the file size limit never failed an append: the check saw nothing")
        if found:
            failures += 1
            print("FAIL: %s:\n   %s" % (name, "\n   ".join(found)))
    return failures, checks


def main():
    args = sys.argv[1:]
    seconds = float(args[args.index("--seconds") + 1]) if "--seconds" in args else None
    quessa, library = os.path.abspath(args[0]), os.path.abspath(args[1])
    ignore_xfsz = "--ignore-xfsz" in args
    if "--long" in args:
        failures, checks = check_together(quessa, [("two games and a third under a file size limit, with a "
                                                    "shell, games killed at random", 3, True, True)], seconds or 60,
                                          ignore_xfsz)
        return gameProcess.verdict(failures, checks)
    failures = checks = 0
    for result in (check_kills(quessa, library), check_together(quessa, TOGETHER, seconds or 3, ignore_xfsz)):
        failures += result[0]
        checks += result[1]
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
