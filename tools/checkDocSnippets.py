#!/usr/bin/env python3
"""Runs the script examples of the documentation through the engine and
compares what they print with what the page says they print.

   tools/checkDocSnippets.py ENGINE PAGE.md [PAGE.md ...]

An example is a fenced block marked `cs`; the block marked `output` right
after it holds the lines it prints. Each example runs alone, as the whole of
a game's script, in a fresh folder; what it prints until a second of game
time has passed (so that its schedules run) is its output. The files an
example names (shown in a fenced block marked `file NAME` before it) are
written into its folder first; a file that is no text (an archive) is named
in a line "<!-- example file: NAME = PATH -->" before it instead, PATH
relative to the page, and copied there. An example marked `cs window` runs
with the game's window already open (an offscreen one), so that it can draw.

A block marked `cs from PATH` is an excerpt of a script that runs elsewhere
(PATH is relative to the page): its lines of code must stand in that file
in the same order, one after another, where a line "..." stands for any
number of lines. Blank lines and whole-line comments count on neither side.

Two engines: a block marked `cs host` (with its `output` block) followed by
one marked `cs join` (with its own) is one example played by two engines on
this machine, the host started first and the joining one once the host's
script has run. Every "28000" in both (the default port) stands for a free
port, found for the run. Each side runs until its script quits, for at most
a generous while; its output block holds the lines that matter to the page,
in order: of what the side prints, only lines that stand in its block are
compared (the engine's own lines about the handshake are left out).

A page's table rows that start with a field, "| `Class.field` | `A`, `B` |",
list the words an enumerated field takes: the engine sets the field of an
object of that class to each word and to the word in lower case, and must
give the word back each time.

A page that ships a whole example game names its folder (relative to the
page) and the command that makes the player's folder from it, in a line
"<!-- example game: FOLDER COMMAND -->". Each `file NAME` block of that page
must then hold exactly the text of FOLDER/NAME; the game is copied, COMMAND
run in the copy with the player's folder as its argument, and the engine
started there as a player starts it. The block marked `output game` must
appear among the lines it prints, with the player's data folder spelled
"~/.local/share".

Prints "SNIPPETS PASSED" when every example printed what its page says and
every excerpt is found.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "script"))
import gameProcess  # noqa: E402

FENCE = re.compile(r"^```(\S*)(?: (.*))?$")
BEGIN, END = "@@snippet begins", "@@snippet ends"
# The first script: the example runs inside it, the end marker a second later.
WINDOW = ('function resetCanvas() {}\n$pref::backgroundSleepTime = 1;\n'
          'if (!createCanvas("Example")) echo("no window");\n')
RUNNER = ('echo("%s");\nexec("snippet.cs");\nschedule(1000, 0, "snippetEnd");\n'
          'function snippetEnd() { echo("%s"); quit(); }\n') % (BEGIN, END)


def blocks(path):
    """(kind, argument, text, line) for every fenced block of the page."""
    out, lines = [], open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if m:
            start = i
            i += 1
            body = []
            while i < len(lines) and lines[i] != "```":
                body.append(lines[i])
                i += 1
            out.append((m.group(1), m.group(2), "\n".join(body), start + 1))
        i += 1
    return out


def codeLines(text):
    """The lines of script text that are code, without their trailing blanks."""
    return [line.rstrip() for line in text.split("\n") if line.strip() and not line.strip().startswith("//")]


def excerptFound(excerpt, whole):
    """Whether the code of `excerpt` stands in `whole`, each run of lines
    between "..." lines in a row, the runs in order."""
    runs = [[]]
    for line in codeLines(excerpt):
        if line.strip() == "...":
            runs.append([])
        else:
            runs[-1].append(line)
    lines, at = codeLines(whole), 0
    for run in runs:
        if not run:
            continue
        starts = [i for i in range(at, len(lines) - len(run) + 1) if lines[i:i + len(run)] == run]
        if not starts:
            return False
        at = starts[0] + len(run)
    return True


def excerpts(path):
    """(line, file, excerpt) for every block of the page marked `cs from FILE`."""
    return [(line, arg[len("from "):], text) for kind, arg, text, line in blocks(path)
            if kind == "cs" and arg and arg.startswith("from ")]


COPY = re.compile(r"^<!-- example file: (\S+) = (\S+) -->$")


def copies(path):
    """(line, name, source) for every file the page's examples copy."""
    folder = os.path.dirname(os.path.abspath(path))
    return [(n + 1, m.group(1), os.path.join(folder, m.group(2)))
            for n, text in enumerate(open(path, encoding="utf-8").read().split("\n")) for m in [COPY.match(text)] if m]


def examples(path):
    """(line, script, expected, files, window) for every example of the page;
    for a two-engine example, window is "pair" and script and expected are
    (host, join) pairs."""
    found, files, host = [], {}, None
    listed = blocks(path) + [("copy", name, source, line) for line, name, source in copies(path)]
    listed.sort(key=lambda block: block[3])
    for n, (kind, arg, text, line) in enumerate(listed):
        if kind == "copy":
            files[arg] = Copy(text)
        elif kind == "file":
            files[arg] = text
        elif kind == "cs" and arg and arg.startswith("from "):
            continue
        elif kind == "cs":
            after = listed[n + 1] if n + 1 < len(listed) else None
            if not after or after[0] != "output":
                raise SystemExit("%s:%d: a cs example without an output block" % (path, line))
            if arg == "host":
                host = (line, text, after[2])
            elif arg == "join":
                if not host:
                    raise SystemExit("%s:%d: a joining example without a host before it" % (path, line))
                found.append((host[0], (host[1], text), (host[2], after[2]), dict(files), "pair"))
                host = None
            else:
                found.append((line, text, after[2], dict(files), arg == "window"))
    if host:
        raise SystemExit("%s:%d: a host example without a joining one after it" % (path, host[0]))
    return found


class Copy:
    """A file an example's folder gets as a copy of another."""
    def __init__(self, source):
        self.source = source


ENUM_ROW = re.compile(r"^\| `(\w+)\.(\w+)` \| (`[^|]*`) \|")
# Objects that cannot be made bare: datablocks need a name, an image map a picture.
MAKE = {
    "plxImageMapDatablock": 'datablock plxImageMapDatablock(EnumImage) { imageName = "ball"; imageMode = FULL; }; %o = EnumImage;',
    "AudioEnvironment": "datablock AudioEnvironment(EnumRoom) { room = GENERIC; }; %o = EnumRoom;",
    "ConsoleLogger": '%o = new ConsoleLogger(EnumLogger, "enums.log");',
}
PICTURE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "docs", "firstGame", "images", "ball.png")


def enumCheck(path):
    """The enum rows of a page as one example: (script, expected output), or None."""
    script, expected = [], []
    for line in open(path, encoding="utf-8"):
        m = ENUM_ROW.match(line)
        if not m:
            continue
        cls, field = m.group(1), m.group(2)
        words = re.findall(r"`([^`]*)`", m.group(3))
        script.append(MAKE.get(cls, "%%o = new %s();" % cls))
        for word in words:
            for given in (word, word.lower()):
                script.append('%%o.setFieldValue("%s", "%s"); echo("%s.%s " @ %%o.getFieldValue("%s"));'
                              % (field, given, cls, field, field))
                expected.append("%s.%s %s" % (cls, field, word))
    if not script:
        return None
    return "\n".join(script), "\n".join(expected)


def writeFiles(work, files):
    for name, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(work, name)) or work, exist_ok=True)
        if isinstance(text, Copy):
            shutil.copy(text.source, os.path.join(work, name))
            continue
        with open(os.path.join(work, name), "w") as f:
            f.write(text + "\n")


def run(engine, script, files, window):
    with tempfile.TemporaryDirectory() as work:
        if window:
            shutil.copy(PICTURE, os.path.join(work, "ball.png"))
        writeFiles(work, files)
        with open(os.path.join(work, "main.cs"), "w") as f:
            f.write((WINDOW if window else "") + RUNNER)
        with open(os.path.join(work, "snippet.cs"), "w") as f:
            f.write(script + "\n")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", XDG_DATA_HOME=os.path.join(work, "data"))
        done = subprocess.run([engine, "main.cs"], cwd=work, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=60)
    text = done.stdout.decode("utf-8", "replace").split("\n")
    if BEGIN not in text:
        return "(the engine printed no start marker)\n" + "\n".join(text)
    text = text[text.index(BEGIN) + 1:]
    text = text[:text.index(END)] if END in text else text + ["(no end marker: the example quit or hung)"]
    if text and text[0] == "Executing snippet.cs.":
        text = text[1:]
    return "\n".join(text)


READY = "@@snippet ran"
# A side of a two-engine example: its script runs, and the game goes on until
# the script quits.
PAIR_RUNNER = 'echo("%s");\nexec("snippet.cs");\necho("%s");\n' % (BEGIN, READY)
DEFAULT_PORT = "28000"


def freePort():
    """A port free for datagrams and streams alike: an example's host may
    listen on it with either."""
    while True:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp, socket.socket() as tcp:
            udp.bind(("127.0.0.1", 0))
            port = udp.getsockname()[1]
            try:
                tcp.bind(("127.0.0.1", port))
            except OSError:
                continue
            return str(port)


# What a host prints when its port was taken between the choice and its own
# bind (by another test's connections, say): the example is played again on
# another port.
PORT_TAKEN = ("UDP port %s is in use", "TCPObject: unable to listen on port %s.")


def runPair(engine, scripts, files):
    """What the host and the joining engine print (two texts), the port that
    stood for the default one, and what went wrong with the engines (a side
    that did not quit by itself)."""
    for _ in range(3):
        outputs, port, problems = playPair(engine, scripts, files)
        if not any(taken % port in outputs[0] for taken in PORT_TAKEN):
            break
    return outputs, port, problems


def playPair(engine, scripts, files):
    """runPair's one try, on a port chosen for it."""
    port = freePort()
    with tempfile.TemporaryDirectory() as work:
        folders = {}
        for name, script in zip(("host", "join"), scripts):
            folder = folders[name] = os.path.join(work, name)
            os.makedirs(os.path.join(folder, "run"))
            writeFiles(folder, files)
            with open(os.path.join(folder, "main.cs"), "w") as f:
                f.write(PAIR_RUNNER)
            with open(os.path.join(folder, "snippet.cs"), "w") as f:
                f.write(script.replace(DEFAULT_PORT, port) + "\n")
        log = {name: os.path.join(folder, "out.txt") for name, folder in folders.items()}
        ended = {"host": "(the host did not quit by itself within %d s)" % gameProcess.PATIENCE,
                 "join": "(the joining engine was not started: the host's script did not run to its end)"}
        processes = {}
        deadline = time.monotonic() + gameProcess.PATIENCE
        try:
            for name, folder in folders.items():
                env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null",
                           XDG_DATA_HOME=os.path.join(folder, "data"), QUESSA_RUNTIME_DIR=os.path.join(folder, "run"))
                with open(log[name], "wb") as out:
                    processes[name] = subprocess.Popen([engine, "main.cs"], cwd=folder, env=env, stdout=out,
                                                       stderr=subprocess.STDOUT)
                if name == "host" and not gameProcess.wait_for(lambda: READY.encode() in open(log["host"], "rb").read()):
                    break
                ended["join"] = "(the joining engine did not quit by itself within %d s)" % gameProcess.PATIENCE
            for name, process in processes.items():
                try:
                    process.wait(timeout=max(1, deadline - time.monotonic()))
                    ended[name] = None
                except subprocess.TimeoutExpired:
                    pass
        finally:
            for process in processes.values():
                if process.poll() is None:
                    process.kill()
                    process.wait()
        outputs = []
        for name in ("host", "join"):
            text = open(log[name], "rb").read().decode("utf-8", "replace").split("\n") if name in processes else []
            if BEGIN in text:
                text = [line for line in text[text.index(BEGIN) + 1:] if line != READY]
                if text and text[0] == "Executing snippet.cs.":
                    text = text[1:]
            outputs.append("\n".join(text))
    return outputs, port, [problem for problem in ended.values() if problem]


def pairDiffers(got, expected):
    """Whether the lines of `got` that stand in `expected` differ from it."""
    wanted = expected.split("\n") if expected else []
    return [line for line in got.split("\n") if line in wanted] != wanted


GAME = re.compile(r"^<!-- example game: (\S+) (.+) -->$", re.M)


def gameCheck(engine, page):
    """The failures of the page's example game, or None when it has none."""
    m = GAME.search(open(page, encoding="utf-8").read())
    if not m:
        return None
    folder = os.path.join(os.path.dirname(os.path.abspath(page)), m.group(1))
    failures, expected = [], None
    for kind, arg, text, line in blocks(page):
        if kind == "file":
            with open(os.path.join(folder, arg), encoding="utf-8") as f:
                if f.read() != text + "\n":
                    failures.append("%s:%d: the block differs from %s" % (page, line, os.path.join(m.group(1), arg)))
        elif kind == "output" and arg == "game":
            expected = text.split("\n")
    if expected is None:
        return failures + ["%s: the example game has no `output game` block" % page]
    with tempfile.TemporaryDirectory() as work:
        source, player, home = os.path.join(work, "source"), os.path.join(work, "player"), os.path.join(work, "home")
        shutil.copytree(folder, source)
        subprocess.run(m.group(2) + " " + player, shell=True, cwd=source, check=True)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", XDG_DATA_HOME=home)
        done = subprocess.run([engine], cwd=player, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=60)
    got = done.stdout.decode("utf-8", "replace").replace(home, "~/.local/share").split("\n")
    if not any(got[i:i + len(expected)] == expected for i in range(len(got))):
        failures.append("%s: the example game prints\n%s\n--- where the page says\n%s\n---"
                        % (page, "\n".join(got), "\n".join(expected)))
    return failures


def main(args):
    if len(args) < 2:
        print(__doc__)
        return 2
    engine, failed, count = os.path.abspath(args[0]), 0, 0
    for page in args[1:]:
        for line, name, text in excerpts(page):
            count += 1
            source = os.path.join(os.path.dirname(os.path.abspath(page)), name)
            if not os.path.isfile(source) or not excerptFound(text, open(source, encoding="utf-8").read()):
                failed += 1
                print("FAIL: %s:%d shows code that %s does not hold:\n%s\n---" % (page, line, name, text))
        listed = examples(page)
        enums = enumCheck(page)
        if enums:
            listed.append(("its enum table", enums[0], enums[1], {}, True))
        for line, script, expected, files, window in listed:
            count += 1
            if window == "pair":
                outputs, port, problems = runPair(engine, script, files)
                differs = [pairDiffers(got, want.replace(DEFAULT_PORT, port)) for got, want in zip(outputs, expected)]
                if problems or any(differs):
                    failed += 1
                    for side, got, want in zip(("host", "joining engine"), outputs, expected):
                        print("FAIL: %s:%s: the %s prints\n%s\n--- where the page says (among other lines)\n%s\n---"
                              % (page, line, side, got, want.replace(DEFAULT_PORT, port)))
                    for problem in problems:
                        print("FAIL: %s:%s: %s" % (page, line, problem))
                continue
            got = run(engine, script, files, window)
            if got != expected:
                failed += 1
                print("FAIL: %s:%s prints\n%s\n--- where the page says\n%s\n---" % (page, line, got, expected))
        failures = gameCheck(engine, page)
        if failures is not None:
            count += 1
            failed += 1 if failures else 0
            for failure in failures:
                print("FAIL: " + failure)
    if failed:
        print("FAIL: %d of %d examples differ" % (failed, count))
        return 1
    print("SNIPPETS PASSED: %d examples" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
