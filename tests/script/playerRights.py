#!/usr/bin/env python3
"""playerRights.py QUESSA: what a player protects stays protected, and a
refusal says its real cause. The game runs as an ordinary user (tests here
may run as root, who may write anything: the game is then started as the
user "nobody" on a folder of its own); where no ordinary user can be had the
check is skipped with status 77.

Every writer a game uses (save, export, FileObject, compile, pathCopy, and
the appends of FileObject and export) is pointed at a file its owner made
read-only (mode 444): each refuses it with a line naming the file and the
reason, answers 0 where it answers, and leaves the file as it was. A write
into a folder the game may not enter (mode 000), or through a file where a
folder is needed, is refused with a line giving that cause, not as a path
leading outside the game.

Run as root, the game is started a second time as root itself, whom the
system lets write anything: the owner's write bit still decides, and every
read-only file stays as it was."""
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys

import gameProcess

SKIP = 77
DENIED = "Permission denied"

# The player's files, each made read-only before the run.
LOCKED = {"game.cs": "good game\r\n", "vars.cs": "good vars\r\n", "scores.txt": "good scores\r\n",
          "copy.txt": "good copy\r\n", "script.cs.dso": "good compiled file\r\n", "log.txt": "good log\r\n",
          "appvars.cs": "good appended vars\r\n"}

SHOW = r"""
function show(%what, %value)
{
   echo("rights: " @ %what @ " = " @ %value);
}
"""
GAME = SHOW + r"""
new ScriptObject(Player) { score = 42; };
show("save", Player.save("saves/game.cs"));
$Good::value = "a value";
export("$Good::*", "saves/vars.cs");
%f = new FileObject();
show("openForWrite", %f.openForWrite("saves/scores.txt"));
show("openForAppend", %f.openForAppend("saves/log.txt"));
%f.writeLine("appended");
%f.delete();
export("$Good::*", "saves/appvars.cs", true);
show("compile", compile("saves/script.cs"));
show("exec", exec("saves/script.cs"));
show("pathCopy", pathCopy("source.txt", "saves/copy.txt", false));
show("isWriteableFileName", isWriteableFileName("saves/scores.txt"));
show("fileDelete", fileDelete("saves/locked.txt"));
show("compile into a read-only folder", compile("ro/script.cs"));
show("fileDelete in a read-only folder", fileDelete("ro/kept.txt"));
%f = new FileObject();
show("into a closed folder", %f.openForWrite("closed/x.txt"));
show("below a closed folder", %f.openForWrite("closed/sub/x.txt"));
show("through a file", %f.openForWrite("saves/blocker.txt/x.txt"));
%f.delete();
quit();
"""

# What every run answers; an ordinary user's also those of FOLDER_ANSWERS.
ANSWERS = ["rights: save = 0", "rights: openForWrite = 0", "rights: openForAppend = 0", "rights: compile = 0",
           "rights: script ran", "rights: exec = 1", "rights: pathCopy = 0", "rights: isWriteableFileName = 0",
           "rights: fileDelete = 0", "rights: compile into a read-only folder = 0",
           "rights: fileDelete in a read-only folder = 0", "rights: through a file = 0"]
FOLDER_ANSWERS = ["rights: into a closed folder = 0", "rights: below a closed folder = 0"]

# What a deleting or writing run must leave, in a file its owner made
# read-only and in a folder its owner made read-only (mode 555): (path,
# text or None for no file, the line refusing it).
PROTECTED = [
    ("saves/locked.txt", "good locked\r\n", "Could not delete 'saves/locked.txt': %s." % DENIED),
    ("ro/kept.txt", "good kept\r\n", "Could not delete 'ro/kept.txt': %s." % DENIED),
    ("ro/script.cs.dso", None, "Could not write 'ro/script.cs.dso': %s." % DENIED),
]

# Refusals that must name their real cause, and never a way out of the game.
CAUSES = [
    ("closed/x.txt", "the folder 'closed' may not be entered (%s)" % DENIED),
    ("closed/sub/x.txt", "the folder 'closed' may not be entered (%s)" % DENIED),
    ("saves/blocker.txt/x.txt", "'saves/blocker.txt' is a file, not a folder"),
]


def player():
    """The command prefix and user id the game runs as, or None when no
    ordinary user can be had."""
    if os.geteuid() != 0:
        return [], os.geteuid(), os.getegid()
    setpriv = shutil.which("setpriv")
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return None
    if not setpriv:
        return None
    return ([setpriv, "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"],
            nobody.pw_uid, nobody.pw_gid)


def run(quessa, prefix, uid, gid, ordinary):
    """Plays the game as the user `prefix` makes it, on a folder that user
    owns; returns the failures and the checks made. Only an ordinary user
    is kept out of a folder of mode 000."""
    game = gameProcess.make_game({"main.cs": GAME, "saves/script.cs": 'echo("rights: script ran");\n',
                                  "source.txt": "the copy's source\n", "saves/blocker.txt": "in the way\n",
                                  "closed/.keep": "", "ro/script.cs": "$x = 1;\n",
                                  **{path: text for path, text, _ in PROTECTED if text}})
    for name, text in LOCKED.items():
        with open(os.path.join(game, "saves", name), "w", newline="") as f:
            f.write(text)
    # The compiled file is older than its script, so exec compiles again.
    os.utime(os.path.join(game, "saves", "script.cs.dso"), (1, 1))
    for root, folders, files in os.walk(game):
        for name in folders + files + ["."]:
            os.chown(os.path.join(root, name), uid, gid)
    for name in LOCKED:
        os.chmod(os.path.join(game, "saves", name), 0o444)
    os.chmod(os.path.join(game, "saves", "locked.txt"), 0o444)
    os.chmod(os.path.join(game, "closed"), 0)
    os.chmod(os.path.join(game, "ro"), 0o555)
    try:
        env = gameProcess.environment(game)
        process = subprocess.run(prefix + [quessa, "main.cs"], cwd=game, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, timeout=gameProcess.PATIENCE)
        output, status = process.stdout, process.returncode
    finally:
        os.chmod(os.path.join(game, "closed"), 0o755)
        os.chmod(os.path.join(game, "ro"), 0o755)
    lines = output.splitlines()
    who = "as an ordinary user" if ordinary else "as root"
    failures = checks = 0

    checks += 1
    if status != 0:
        failures += 1
        print("FAIL: %s: the game ended with %s:\n%s" % (who, status, output))
    for line in ANSWERS + (FOLDER_ANSWERS if ordinary else []):
        checks += 1
        if line not in lines:
            failures += 1
            print("FAIL: %s: expected %r in:\n%s" % (who, line, output))
    for name, text in LOCKED.items():
        checks += 2
        path = os.path.join(game, "saves", name)
        kept = open(path, newline="").read() if os.path.isfile(path) else None
        if kept != text or stat.S_IMODE(os.stat(path).st_mode) != 0o444:
            failures += 1
            print("FAIL: %s: the read-only saves/%s was replaced: %r" % (who, name, kept))
        pattern = re.compile(r"Could not write '[^']*saves/%s': %s\.$" % (re.escape(name), DENIED))
        if not any(pattern.search(line) for line in lines):
            failures += 1
            print("FAIL: %s: no line names the read-only saves/%s and why:\n%s" % (who, name, output))
    for path, text, line in PROTECTED:
        checks += 2
        full = os.path.join(game, path)
        kept = open(full, newline="").read() if os.path.isfile(full) else None
        if kept != text:
            failures += 1
            print("FAIL: %s: %s should hold %r, holds %r" % (who, path, text, kept))
        if line not in lines:
            failures += 1
            print("FAIL: %s: expected %r in:\n%s" % (who, line, output))
    leftovers = sorted(n for n in os.listdir(os.path.join(game, "saves")) if n.endswith(".tmp"))
    checks += 1
    if leftovers:
        failures += 1
        print("FAIL: %s: the refused writes left %s" % (who, ", ".join(leftovers)))
    for path, cause in CAUSES if ordinary else []:
        checks += 1
        line = "Refused to write '%s': %s." % (path, cause)
        if line not in lines:
            failures += 1
            print("FAIL: expected %r in:\n%s" % (line, output))
    checks += 1
    if "outside the game's folders" in output:
        failures += 1
        print("FAIL: %s: a refusal blames a way out of the game:\n%s" % (who, output))
    shutil.rmtree(game, ignore_errors=True)
    return failures, checks


OWNED = SHOW + r"""
new ScriptObject(Player) { score = 42; };
show("save", Player.save("saves/game.cs"));
$Good::value = "a new value";
show("export", export("$Good::*", "saves/vars.cs"));
%f = new FileObject();
show("openForWrite", %f.openForWrite("saves/scores.txt"));
%f.writeLine("new scores");
%f.delete();
show("compile", compile("saves/script.cs"));
show("pathCopy", pathCopy("source.txt", "saves/copy.txt", false));
quit();
"""
# The player's files a game run as root writes anew.
REPLACED = ["game.cs", "vars.cs", "scores.txt", "script.cs.dso", "copy.txt"]
PLAYERS_MODE = 0o664


def check_replaced(quessa, uid, gid):
    """A game run as root writes anew files that belong to a player (mode
    664, the player's group): each keeps its owner, group and mode, so the
    player's next run may write it again."""
    game = gameProcess.make_game(dict({"main.cs": OWNED, "source.txt": "the copy's source\n",
                                       "saves/script.cs": "$x = 1;\n"},
                                      **{"saves/" + name: "old\n" for name in REPLACED}))
    os.utime(os.path.join(game, "saves", "script.cs.dso"), (1, 1))
    for root, folders, files in os.walk(game):
        for name in folders + files + ["."]:
            os.chown(os.path.join(root, name), uid, gid)
    for name in REPLACED:
        os.chmod(os.path.join(game, "saves", name), PLAYERS_MODE)
    process = subprocess.run([quessa, "main.cs"], cwd=game, env=gameProcess.environment(game),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=gameProcess.PATIENCE)
    lines = process.stdout.splitlines()
    failures = checks = 0
    for answer in ("save", "export", "openForWrite", "compile", "pathCopy"):
        checks += 1
        if "rights: %s = 1" % answer not in lines:
            failures += 1
            print("FAIL: as root over a player's files: expected 'rights: %s = 1' in:\n%s" % (answer, process.stdout))
    for name in REPLACED:
        checks += 1
        path = os.path.join(game, "saves", name)
        st = os.stat(path)
        written = open(path, "rb").read() != b"old\n"
        if (st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)) != (uid, gid, PLAYERS_MODE) or not written:
            failures += 1
            print("FAIL: as root over a player's files: saves/%s was %s, and is now %d:%d mode %o" %
                  (name, "written" if written else "not written", st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)))
    shutil.rmtree(game, ignore_errors=True)
    return failures, checks


def main():
    quessa = os.path.abspath(sys.argv[1])
    who = player()
    if who is None:
        print("SKIPPED: no ordinary user to run the game as")
        return SKIP
    failures, checks = run(quessa, *who, ordinary=True)
    if os.geteuid() == 0:
        for more in (run(quessa, [], 0, 0, ordinary=False), check_replaced(quessa, who[1], who[2])):
            failures, checks = failures + more[0], checks + more[1]
    else:
        print("(not root: the files of another user are not written here)")
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
