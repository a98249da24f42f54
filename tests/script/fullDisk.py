#!/usr/bin/env python3
"""fullDisk.py QUESSA FULLDISKLIB: what a game writes survives a full disk.
Every writer a game uses (save, compile, export, FileObject, pathCopy, and
the scene, effect, tile layer and tile map saves) writes over a good file in
a folder whose disk is full; each must answer 0 where it answers anything,
leave the good file byte for byte as it was and nothing else beside it, and
print one line naming the file and the system's reason; an append (by
FileObject or export) adds all it was given or leaves the file as it was,
never a cut line. A script whose
compiled file could not be written still runs from its text, and so does
one whose compiled file is torn. The console log on a full disk costs one
line on the terminal, not the game. A journal asked for in a folder that
does not exist yet is recorded there. A screenshot is a picture of what the
window shows, or a line and no file. A log given up on a full disk is
taken up again by setLogMode, keeping what the file holds.

FULLDISKLIB (tests/script/fullDisk.c) is preloaded to fill the disk below
the game's folder "saves" (or the whole game's): at the write, at the sync
or at the close, as different file systems refuse."""
import os
import re
import subprocess
import sys
import time

import gameProcess

REASON = "No space left on device"

# The good files a player's saves folder holds before the run.
GOOD = {name: ("good %s\r\n" % name).encode() for name in
        ("game.cs", "vars.cs", "appvars.cs", "scores.txt", "append.txt", "copy.txt", "level.scn", "fx.eff",
         "layer.lyr", "map.map")}
# The files appended to: on a full disk they keep what they held.
APPENDED = ("append.txt", "appvars.cs")
SCRIPT = 'echo("full: script ran");\n'
TORN_SCRIPT = 'echo("full: torn script ran");\n'
# Version 36, then a string table longer than the file: a compiled file cut
# short by a full disk.
TORN_DSO = bytes([36, 0, 0, 0, 0xff, 0xff, 0, 0]) + b"cut"

WRITERS = r"""
function show(%what, %value)
{
   echo("full: " @ %what @ " = " @ %value);
}
function writeOne(%path, %line, %append)
{
   %f = new FileObject();
   %ok = %append ? %f.openForAppend(%path) : %f.openForWrite(%path);
   if (%ok)
      %f.writeLine(%line);
   %kept = %f.close();
   %f.delete();
   return %ok && %kept;
}
new ScriptObject(Player) { score = 42; };
show("save", Player.save("saves/game.cs"));
show("compile", compile("saves/script.cs"));
show("exec", exec("saves/script.cs"));
show("torn exec", exec("saves/torn.cs"));
// Each write is longer than the room the smallest disk below leaves.
%long = "a line longer than the few bytes a full disk still takes, so that it is cut";
$Good::value = %long;
show("export", export("$Good::*", "saves/vars.cs"));
show("export appending", export("$Good::*", "saves/appvars.cs", true));
show("object", writeOne("saves/scores.txt", %long));
show("object appending", writeOne("saves/append.txt", %long, true));
show("copy", pathCopy("source.txt", "saves/copy.txt", false));
show("new copy", pathCopy("source.txt", "saves/new.txt", false));
new plxSceneGraph(Level);
show("scene", Level.saveScene("saves/level.scn"));
%fx = new plxParticleEffect() { scenegraph = Level; };
%fx.addEmitter();
show("effect", %fx.saveEffect("saves/fx.eff"));
%layer = Level.getGlobalTileMap().createTileLayer(2, 2, 2, 2);
show("layer", %layer.saveTileLayer("saves/layer.lyr"));
show("map", Level.getGlobalTileMap().saveTileMap("saves/map.map"));
saveJournal("saves/run.jrn");
// Each frame records its time: a hundred frames outgrow what the disk takes,
// however few a busy machine gives in a stretch of time. An event posted with
// no delay runs in the next frame.
function frames(%left)
{
   if (%left <= 0)
      quit();
   else
      schedule(0, 0, "frames", %left - 1);
}
frames(100);
"""

# The answers every run must give: the good file is kept, so nothing
# reports success.
ANSWERS = ["full: save = 0", "full: compile = 0", "full: script ran", "full: exec = 1", "full: torn script ran",
           "full: torn exec = 1", "full: export = 0", "full: object = 0", "full: copy = 0", "full: new copy = 0",
           "full: scene = 0", "full: effect = 0", "full: layer = 0", "full: map = 0"]
# And those of the appends, which a disk that refuses only syncs takes.
APPEND_ANSWERS = ["full: export appending = %d", "full: object appending = %d"]

# Whose failure a line must name, by the file's name below saves/, and how
# many times: compile and then exec each try to write the compiled file. An
# append is refused at its write or its close (a sync is not asked of it).
NAMED = {"game.cs": 1, "script.cs.dso": 2, "vars.cs": 1, "scores.txt": 1, "copy.txt": 1, "new.txt": 1,
         "level.scn": 1, "fx.eff": 1, "layer.lyr": 1, "map.map": 1}

# Where the disk says no: (QUESSA_FULL_FAIL, QUESSA_FULL_BYTES).
FAILURES = [("write", 0), ("write", 48), ("fsync", 0), ("close", 0)]


def saves_folder(game):
    saves = os.path.join(game, "saves")
    os.makedirs(saves, exist_ok=True)
    for name, data in GOOD.items():
        with open(os.path.join(saves, name), "wb") as f:
            f.write(data)
    with open(os.path.join(saves, "script.cs"), "w") as f:
        f.write(SCRIPT)
    with open(os.path.join(saves, "torn.cs"), "w") as f:
        f.write(TORN_SCRIPT)
    with open(os.path.join(saves, "torn.cs.dso"), "wb") as f:
        f.write(TORN_DSO)
    # The torn compiled file is newer than its script, so it is trusted.
    past = time.time() - 60
    os.utime(os.path.join(saves, "torn.cs"), (past, past))
    with open(os.path.join(game, "source.txt"), "w") as f:
        f.write("the copy's source, longer than what the disk has room for\n" * 4)


def listing(folder):
    return sorted(os.listdir(folder))


def run_game(quessa, game, env):
    process = gameProcess.start(quessa, game, env)
    try:
        output, _ = process.communicate(timeout=gameProcess.PATIENCE)
    except subprocess.TimeoutExpired:
        process.kill()
        output, _ = process.communicate()
        return None, output
    return process.returncode, output


def check_writers(quessa, library):
    """Each writer against each way a full disk refuses."""
    failures = checks = 0
    for fail, budget in FAILURES:
        what = "%s refused at %d bytes" % (fail, budget)
        game = gameProcess.make_game({"main.cs": WRITERS})
        saves_folder(game)
        before = {name: open(os.path.join(game, "saves", name), "rb").read() for name in listing(game + "/saves")}
        env = gameProcess.environment(game)
        env.update({"LD_PRELOAD": library, "QUESSA_FULL_DIR": os.path.join(game, "saves"),
                    "QUESSA_FULL_BYTES": str(budget), "QUESSA_FULL_FAIL": fail})
        status, output = run_game(quessa, game, env)
        lines = output.splitlines()
        checks += 1
        if status != 0:
            failures += 1
            print("FAIL: %s: the game ended with %s:\n%s" % (what, status, output))
        for line in ANSWERS + [answer % (fail == "fsync") for answer in APPEND_ANSWERS]:
            checks += 1
            if line not in lines:
                failures += 1
                print("FAIL: %s: expected %r in:\n%s" % (what, line, output))
        named = dict(NAMED, **({name: 1 for name in APPENDED} if fail != "fsync" else {}))
        for name, times in named.items():
            checks += 1
            pattern = re.compile(r"Could not write 'saves/%s': %s\.$" % (re.escape(name), REASON))
            told = [line for line in lines if pattern.search(line)]
            if len(told) != times:
                failures += 1
                print("FAIL: %s: expected %d line(s) naming saves/%s and %r, got %d:\n%s" %
                      (what, times, name, REASON, len(told), output))
        checks += 1
        after = {name: open(os.path.join(game, "saves", name), "rb").read() for name in listing(game + "/saves")}
        # A journal is written as it goes: its name may stand, holding what
        # the disk took.
        after.pop("run.jrn", None)
        # An append that is not synced meets no failure there: it adds its
        # whole lines.
        for name in APPENDED if fail == "fsync" else ():
            appended = after.get(name, b"")
            if appended.startswith(before[name]) and appended.endswith(b"\n"):
                after[name] = before[name]
        if after != before:
            failures += 1
            changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
            print("FAIL: %s: the saves folder changed: %s" % (what, ", ".join(changed)))
        checks += 1
        journal = [line for line in lines if line.startswith("saveJournal - could not write 'saves/run.jrn'")]
        if fail == "write" and len(journal) != 1:
            failures += 1
            print("FAIL: %s: expected one line for the journal, got %d:\n%s" % (what, len(journal), output))
    return failures, checks


LOGGING = r"""
setLogMode(2);
for (%%i = 0; %%i < 200; %%i++)
   echo("a line the log is to keep " @ %%i);
echo("full: still running");
// The disk has room again: the log is taken up as its line says, keeping
// what it holds.
%%room = new FileObject();
%%room.openForWrite("room/made.txt");
%%room.delete();
%s
echo("full: the log resumed");
quit();
"""
# The ways a player takes the log up again: the same mode, or off and on.
RESUMING = {"setLogMode(2) again": "setLogMode(2);", "setLogMode(0) and (2)": "setLogMode(0);\nsetLogMode(2);"}


def check_log(quessa, library):
    """The console log on a full disk: one line on the terminal; taken up
    again by setLogMode once the disk has room, keeping what it holds."""
    failures = checks = 0
    for how, calls in RESUMING.items():
        game = gameProcess.make_game({"main.cs": LOGGING % calls})
        env = gameProcess.environment(game)
        env.update({"LD_PRELOAD": library, "QUESSA_FULL_DIR": game, "QUESSA_FULL_BYTES": "400",
                    "QUESSA_FULL_FAIL": "write", "QUESSA_FULL_ROOM": os.path.join(game, "room", "made.txt")})
        status, output = run_game(quessa, game, env)
        lines = output.splitlines()
        told = [line for line in lines if "console.log" in line and REASON in line]
        path = os.path.join(game, "console.log")
        log = open(path, "rb").read().decode("latin-1") if os.path.isfile(path) else ""
        checks += 4
        if status != 0:
            failures += 1
            print("FAIL: a full disk under the log ended the game with %s:\n%s" % (status, output[-2000:]))
        if "full: still running" not in lines:
            failures += 1
            print("FAIL: the game did not go on past its log's full disk:\n%s" % output[-2000:])
        if len(told) != 1:
            failures += 1
            print("FAIL: expected one line telling of the log's full disk, got %d:\n%s" % (len(told), output[-2000:]))
        if not log.startswith("//") or "a line the log is to keep 0" not in log or "full: the log resumed" not in log:
            failures += 1
            print("FAIL: the log taken up by %s should hold its first lines and the new one:\n%s" % (how, log[-2000:]))
    return failures, checks


JOURNAL = "saveJournal(\"journals/session.jrn\");\nschedule(300, 0, \"quit\");\n"


def check_journal_folder(quessa):
    """A journal in a folder that does not exist yet is recorded there."""
    game = gameProcess.make_game({"main.cs": JOURNAL})
    status, output = run_game(quessa, game, gameProcess.environment(game))
    path = os.path.join(game, "journals", "session.jrn")
    size = os.path.getsize(path) if os.path.isfile(path) else -1
    if status != 0 or size <= 0:
        print("FAIL: a journal in a new folder: status %s, %s:\n%s" %
              (status, "%d bytes" % size if size >= 0 else "no file", output))
        return 1, 1
    return 0, 1


SHOT = """$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "%s 32";
$pref::Video::displayDevice = "OpenGL";
echo("full: canvas = " @ createCanvas("shot"));
function shoot()
{
   screenShot("saves/shot.png", "PNG");
   echo("full: shot taken");
   quit();
}
schedule(200, 0, "shoot");
"""

PNG = b"\x89PNG\r\n\x1a\n"


def check_screenshots(quessa, library):
    """A screenshot is a valid picture of what the window shows, or a line
    and no file: in a window smaller than any video mode, and on a full disk
    (where the picture taken before stays)."""
    failures = checks = 0
    for size, full in (("320 240", False), ("640 480", True)):
        what = "a screenshot of a %s window%s" % (size.replace(" ", "x"), " on a full disk" if full else "")
        game = gameProcess.make_game({"main.cs": SHOT % size, "saves/.keep": ""})
        shot = os.path.join(game, "saves", "shot.png")
        if full:
            with open(shot, "wb") as f:
                f.write(PNG + b"the picture taken before")
        env = gameProcess.environment(game)
        env["SDL_VIDEODRIVER"] = "offscreen"
        if full:
            env.update({"LD_PRELOAD": library, "QUESSA_FULL_DIR": os.path.join(game, "saves"), "QUESSA_FULL_BYTES": "0"})
        status, output = run_game(quessa, game, env)
        lines = output.splitlines()
        data = open(shot, "rb").read() if os.path.isfile(shot) else None
        if full:
            told = any(re.search(r"Could not write '[^']*saves/shot\.png': %s\.$" % REASON, line) for line in lines)
            kept = data == PNG + b"the picture taken before"
        else:
            told = any(line.startswith("screenShot - ") and "'saves/shot.png'" in line for line in lines)
            kept = data is None
        checks += 2
        if status != 0 or "full: shot taken" not in lines:
            failures += 1
            print("FAIL: %s: the game ended with %s before its shot:\n%s" % (what, status, output))
        if not (told and kept) and not (data and data.startswith(PNG) and len(data) > 100 and not full):
            failures += 1
            print("FAIL: %s: expected a picture, or a line and %s; got %s and %s:\n%s" %
                  (what, "the old file" if full else "no file", "a line" if told else "no line",
                   "no file" if data is None else "%d bytes" % len(data), output))
    return failures, checks


def main():
    quessa, library = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = checks = 0
    for result in (check_writers(quessa, library), check_log(quessa, library), check_journal_folder(quessa),
                   check_screenshots(quessa, library)):
        failures += result[0]
        checks += result[1]
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
