#!/usr/bin/env python3
"""fileGate.py QUESSA SWAPLIB: a game writes, reads and lists only inside
its own folders, whatever links, hard links, FIFOs and devices its folder
holds and whatever is swapped or moved under it while it runs, and nothing
there keeps it waiting. Each case is a fresh game beside a folder outside
it; the game prints "gate: <what> = <value>" lines, and afterwards the
outside folder must hold exactly what it held (plus what a case moved there
from the game).

SWAPLIB (tests/script/swapOnWrite.c) is preloaded where a case swaps a file
or folder for a link, or moves a folder out of the game, at the moment the
engine writes it."""
import os
import stat
import struct
import subprocess
import sys
import tempfile
import zipfile

import gameProcess

OUTSIDE = {"secret.txt": "kept\n", "secret.cs": "echo(\"gate: outside script ran\");\n", "log.txt": "kept\n",
           "hard.txt": "kept\n", "append.txt": "kept\r\n", "copy.txt": "kept\n"}

# The name of the link that leads out of the long folder: long enough that
# the folder's real path and this name together pass 4,096 characters.
AWAY = "away" + "_" * 96
# How long the real path of the long folder is made (at most 4,095 so that
# the folder itself still has a real path of ordinary length).
LONG_FOLDER = 4040

PRINT = "function show(%what, %value)\n{\n   echo(\"gate: \" @ %what @ \" = \" @ %value);\n}\n" \
        "function readAll(%path)\n{\n   %f = new FileObject();\n   %text = \"\";\n" \
        "   if (%f.openForRead(%path))\n      while (!%f.isEOF())\n         %text = %text @ %f.readLine() @ \"|\";\n" \
        "   %f.delete();\n   return %text;\n}\n" \
        "function writeOne(%path, %line, %append)\n{\n   %f = new FileObject();\n" \
        "   %ok = %append ? %f.openForAppend(%path) : %f.openForWrite(%path);\n" \
        "   if (%ok)\n      %f.writeLine(%line);\n   %f.delete();\n   return %ok;\n}\n"


def make_long_link(game, outside):
    """game/long: a link to a folder of the game whose real path is
    LONG_FOLDER characters long; that folder holds own.txt and the link AWAY
    leading to the outside folder."""
    game_fd = os.open(game, os.O_RDONLY | os.O_DIRECTORY)
    os.mkdir("deep", dir_fd=game_fd)
    here = os.open("deep", os.O_RDONLY | os.O_DIRECTORY, dir_fd=game_fd)
    length = len(os.path.realpath(game)) + len("/deep")
    steps = ["deep"]
    while length < LONG_FOLDER:
        name = "d" * min(200, LONG_FOLDER - length - 1)
        os.mkdir(name, dir_fd=here)
        deeper = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=here)
        os.close(here)
        here = deeper
        steps.append(name)
        length += 1 + len(name)
    with open(os.open("own.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=here), "w") as own:
        own.write("own\n")
    os.symlink(outside, AWAY, dir_fd=here)
    os.symlink("/".join(steps), "long", dir_fd=game_fd)
    os.close(here)
    os.close(game_fd)


def hard_links(game, outside):
    for inside, away in (("console.log", "log.txt"), ("box/hard.txt", "hard.txt"), ("box/append.txt", "append.txt"),
                         ("box/copy.txt", "copy.txt")):
        os.link(os.path.join(outside, away), os.path.join(game, inside))


def link_to_the_top(game, outside):
    os.symlink("..", os.path.join(game, "box/up"))


def listed_links(game, outside):
    os.symlink(os.path.join(outside, "secret.txt"), os.path.join(game, "list/b_away.txt"))


def records(game, outside, rows):
    """swapOnWrite.c's records: the name whose write sets each off, the path
    of the game it changes, and the path outside it leads or moves to."""
    return ";".join("%s|%s|%s" % (trigger, os.path.join(game, path), os.path.join(outside, target))
                    for trigger, path, target in rows)


def swaps(game, outside):
    return {"QUESSA_SWAPS": records(game, outside, (("file.txt", "box/a", ""), ("kept.txt", "box/kept.txt", "secret.txt"),
                                                    ("copy.txt", "box/b", ""), ("new", "box/c", "")))}


# Folders of the game moved out of it right before the engine's last open or
# mkdir in them, and where they go in the outside folder.
MOVES = (("file.txt", "box/a", "moved-a"), ("copy.txt", "box/b", "moved-b"), ("vars.cs", "box/e", "moved-e"),
         ("new", "box/c", "moved-c"))


def moves(game, outside):
    return {"QUESSA_MOVES": records(game, outside, MOVES)}


# The same at the last steps of a write: a save's rename of its finished
# file onto the name (a new one, and one holding a file that must come back
# whole), the close of a save's finished file before its rename (nothing of
# it may stay in the folder that left), and a journal's truncation of the
# file it opened.
LATE_MOVES = (("rename:new.cs", "box/s", "moved-s"), ("rename:old.cs", "box/r", "moved-r"),
              ("close:new2.cs", "box/u", "moved-u"), ("truncate:new.txt", "box/t", "moved-t"))


def late_moves(game, outside):
    return {"QUESSA_MOVES": records(game, outside, LATE_MOVES)}


def archive(path, text):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("note.txt", text)


def archives_and_journals(game, outside):
    """data.zip and box/j.jnl of the game lead to an archive and a journal
    outside; pak.zip and pak2.zip are the game's own archives, which
    swap.now has swapped for links to another archive outside and to
    another one of the game."""
    archive(os.path.join(outside, "data.zip"), "secret archive\n")
    archive(os.path.join(outside, "pak.zip"), "secret archive\n")
    archive(os.path.join(game, "pak.zip"), "own\n")
    archive(os.path.join(game, "pak2.zip"), "own\n")
    archive(os.path.join(game, "other.zip"), "another archive\n")
    os.symlink(os.path.join(outside, "data.zip"), os.path.join(game, "data.zip"))
    # One console record, as a journal holds it: type 5, size, the text.
    line = b'echo("gate: the journal outside ran");\0'
    with open(os.path.join(outside, "j.jnl"), "wb") as f:
        f.write(struct.pack("<HH", 5, 4 + len(line)) + line)
    os.symlink(os.path.join(outside, "j.jnl"), os.path.join(game, "box/j.jnl"))


def archive_swap(game, outside):
    return {"QUESSA_SWAPS": records(game, outside, (("swap.now", "pak.zip", "pak.zip"),
                                                    ("swap.now", "pak2.zip", os.path.join(game, "other.zip"))))}


def rewritten_archive(game, outside):
    """data.zip (and mods/pack.zip) hold a.txt and then pad.bin, box/other.zip
    the same entries the other way round: an archive of the same size whose
    a.txt lies elsewhere, and whose pad.bin starts where data.zip's a.txt
    did."""
    for path, names in (("data.zip", ("a.txt", "pad.bin")), ("box/other.zip", ("pad.bin", "a.txt")),
                        ("mods/pack.zip", ("a.txt", "pad.bin"))):
        os.makedirs(os.path.dirname(os.path.join(game, path)), exist_ok=True)
        with zipfile.ZipFile(os.path.join(game, path), "w", zipfile.ZIP_STORED) as z:
            for name in names:
                info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
                z.writestr(info, "a text\n" if name == "a.txt" else "pad bytes, not a text\n" * 8)


def special_files(game, outside):
    """A FIFO for every write and for the log, and a device node (/dev/null's
    numbers; a FIFO where the system refuses to make one)."""
    os.mkfifo(os.path.join(game, "box/fifo"))
    os.mkfifo(os.path.join(game, "console.log"))
    try:
        os.mknod(os.path.join(game, "box/null"), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    except PermissionError:
        os.mkfifo(os.path.join(game, "box/null"))


def linked_profiles(game, outside):
    """The card profiles the engine runs when it opens its window lead to a
    script outside."""
    os.symlink(os.path.join(outside, "secret.cs"), os.path.join(game, "CardProfiles.cs"))


def offscreen(game, outside):
    return {"SDL_VIDEODRIVER": "offscreen"}


def files_in_the_way(game, outside):
    os.symlink(os.path.join(outside, "secret.txt"), os.path.join(game, "d/away"))


def data_home_is_a_file(game, outside):
    return {"XDG_DATA_HOME": os.path.join(game, "settings")}


# Why a file at the top of the game's folder is not written.
TOP = "it would lie at the top of the game's folder; files are written inside a folder of the game, or in the " \
      "data folder \"!/\""

# (what the case shows, files of the game, set-up, the game's statements,
# the lines its output must hold (or, starting with "!", must not; "{game}"
# stands for the game's folder), and what
# the game's environment gets besides: the swap library is preloaded for
# its records). A game quits at the end of its statements unless they
# schedule the quit themselves.
CASES = [
    ("a link whose real path passes 4,096 characters", {"main.cs": ""}, make_long_link,
     "show(\"write\", writeOne(\"long/%s/written.txt\", \"x\"));\n"
     "show(\"read\", readAll(\"long/%s/secret.txt\"));\n"
     "show(\"isFile\", isFile(\"long/%s/secret.txt\"));\n"
     "show(\"exec\", exec(\"long/%s/secret.cs\"));\n"
     "show(\"createPath\", createPath(\"long/%s/made/\"));\n"
     "new ScriptObject(Saved);\nshow(\"save\", Saved.save(\"long/%s/saved.cs\"));\n"
     "setModPaths(\"long\");\nshow(\"listed\", getFileCount(\"long/*\"));\n"
     "show(\"inside\", writeOne(\"long/own.txt\", \"mine\") @ readAll(\"long/own.txt\"));\n" % ((AWAY,) * 6),
     ["gate: write = 0", "gate: read = ", "gate: isFile = 0", "gate: exec = 0", "gate: createPath = 0",
      "gate: save = 0", "gate: listed = 1", "gate: inside = 1mine|"], None),
    ("files and folders swapped for links while they are written",
     {"main.cs": "", "box/a/.keep": "", "box/kept.txt": "mine\n", "box/b/.keep": "", "box/c/.keep": "",
      "box/src.txt": "source\n"}, None,
     "show(\"into a folder\", writeOne(\"box/a/file.txt\", \"x\"));\n"
     "show(\"over a file\", writeOne(\"box/kept.txt\", \"x\"));\n"
     "show(\"copy\", pathCopy(\"box/src.txt\", \"box/b/copy.txt\", false));\n"
     "show(\"createPath\", createPath(\"box/c/new/\"));\n",
     [], swaps),
    ("hard links to files outside",
     {"main.cs": "", "box/src.txt": "source\n"}, hard_links,
     "setLogMode(1);\necho(\"logged\");\nsetLogMode(0);\n"
     "show(\"write\", writeOne(\"box/hard.txt\", \"new\") @ readAll(\"box/hard.txt\"));\n"
     "show(\"append\", writeOne(\"box/append.txt\", \"more\", true) @ readAll(\"box/append.txt\"));\n"
     "show(\"copy\", pathCopy(\"box/src.txt\", \"box/copy.txt\", false) @ readAll(\"box/copy.txt\"));\n"
     "show(\"log\", strstr(readAll(\"console.log\"), \"logged|\") > 0);\n",
     ["gate: write = 1new|", "gate: append = 1kept|more|", "gate: copy = 1source|", "gate: log = 1"], None),
    ("a listed folder holding a link that leads out beside its own files",
     {"main.cs": "", "list/a_own.txt": "own\n"}, listed_links,
     "setModPaths(\"list\");\nshow(\"count\", getFileCount(\"list/*\"));\n"
     "show(\"first\", findFirstFile(\"list/*\"));\nshow(\"next\", findNextFile(\"list/*\"));\n",
     ["gate: count = 1", "gate: first = list/a_own.txt", "gate: next = "], None),
    ("archives and journals leading out, and an archive swapped after it was mounted",
     {"main.cs": "", "box/.keep": ""}, archives_and_journals,
     "setModPaths(\"data;pak;pak2\");\n"
     "show(\"linked archive\", readAll(\"data/note.txt\"));\n"
     "show(\"own archive\", readAll(\"pak/note.txt\"));\n"
     "writeOne(\"box/swap.now\", \"x\");\n"
     "show(\"swapped archive\", readAll(\"pak/note.txt\"));\n"
     "show(\"another archive\", readAll(\"pak2/note.txt\"));\n"
     "playJournal(\"box/j.jnl\");\nschedule(500, 0, \"quit\");\n",
     ["Error opening zip (data.zip), need to handle this better... it leads outside the game's folders or is no "
      "ordinary file.", "gate: linked archive = ", "gate: own archive = own|", "gate: swapped archive = ",
      "gate: another archive = ", "ResourceManager::loadStream: 'note.txt' is not read: pak2.zip is no longer the "
      "archive mounted.",
      "!gate: the journal outside ran"], archive_swap),
    ("an archive rewritten in place while it is mounted", {"main.cs": "", "box/.keep": ""}, rewritten_archive,
     "setModPaths(\"mods\");\nshow(\"mounted\", readAll(\"mods/pack/a.txt\"));\n"
     "show(\"appended to\", writeOne(\"mods/pack.zip\", \"x\", true));\n"
     "show(\"rewritten\", readAll(\"mods/pack/a.txt\"));\n"
     "setModPaths(\"mods\");\nshow(\"mounted again\", readAll(\"mods/pack/a.txt\"));\n",
     ["gate: mounted = a text|", "gate: appended to = 1", "ResourceManager::loadStream: 'a.txt' is not read: "
      "mods/pack.zip was changed after it was mounted (setModPaths mounts it again).", "gate: rewritten = ",
      "gate: mounted again = a text|"], None),
    ("an archive replaced by a copy while it is mounted", {"main.cs": "", "box/.keep": ""}, rewritten_archive,
     "setModPaths(\"mods\");\nshow(\"mounted\", readAll(\"mods/pack/a.txt\"));\n"
     "show(\"copied over\", pathCopy(\"box/other.zip\", \"mods/pack.zip\", false));\n"
     "show(\"replaced\", readAll(\"mods/pack/a.txt\"));\n"
     "setModPaths(\"mods\");\nshow(\"mounted again\", readAll(\"mods/pack/a.txt\"));\n",
     ["gate: mounted = a text|", "gate: copied over = 1", "ResourceManager::loadStream: 'a.txt' is not read: "
      "mods/pack.zip is no longer the archive mounted.", "gate: replaced = ", "gate: mounted again = a text|"],
     None),
    ("FIFOs and a device in the game's folder", {"main.cs": "", "box/src.txt": "source\n"}, special_files,
     "show(\"write\", writeOne(\"box/fifo\", \"x\"));\n"
     "show(\"append\", writeOne(\"box/fifo\", \"x\", true));\n"
     "show(\"copy\", pathCopy(\"box/src.txt\", \"box/fifo\", false));\n"
     "show(\"writable\", isWriteableFileName(\"box/fifo\"));\n"
     "show(\"device\", writeOne(\"box/null\", \"x\"));\n"
     "setLogMode(1);\necho(\"logged\");\nsetLogMode(0);\n"
     "saveJournal(\"box/fifo\");\nplayJournal(\"box/fifo\");\n"
     "show(\"journals\", \"asked\");\nschedule(500, 0, \"quit\");\n",
     ["Refused to open 'box/fifo': it is a FIFO, not an ordinary file.", "gate: write = 0", "gate: append = 0",
      "gate: copy = 0", "gate: writable = 0", "gate: device = 0", "gate: journals = asked"], None),
    ("folders moved out of the game while they are written",
     {"main.cs": "", "box/a/.keep": "", "box/b/.keep": "", "box/c/.keep": "", "box/e/.keep": "",
      "box/src.txt": "source\n"}, None,
     "show(\"into a folder\", writeOne(\"box/a/file.txt\", \"x\"));\n"
     "show(\"copy\", pathCopy(\"box/src.txt\", \"box/b/copy.txt\", false));\n"
     "$Gate::value = 1;\nexport(\"$Gate::*\", \"box/e/vars.cs\");\n"
     "show(\"createPath\", createPath(\"box/c/new/\"));\n",
     ["gate: into a folder = 0", "gate: copy = 0", "gate: createPath = 0"], moves),
    ("folders moved out of the game at the last steps of a write",
     {"main.cs": "", "box/s/.keep": "", "box/r/old.cs": "kept\n", "box/t/.keep": "", "box/u/.keep": ""}, None,
     "new ScriptObject(Saved);\nshow(\"save\", Saved.save(\"box/s/new.cs\"));\n"
     "show(\"save over a file\", Saved.save(\"box/r/old.cs\"));\n"
     "show(\"save before its rename\", Saved.save(\"box/u/new2.cs\"));\n"
     "saveJournal(\"box/t/new.txt\");\n",
     ["gate: save = 0", "gate: save over a file = 0", "gate: save before its rename = 0",
      "saveJournal - could not open 'box/t/new.txt': it leads outside the game's folders."], late_moves),
    ("writes at the top of the game's folder, named bare, with \"./\" from main.cs and through a link",
     {"main.cs": "", "box/.keep": "", "box/tree/a.txt": "a\n"}, link_to_the_top,
     "show(\"bare\", writeOne(\"best.txt\", \"x\"));\n"
     "show(\"dot\", writeOne(\"./best2.txt\", \"x\"));\n"
     "$Gate::value = 1;\nexport(\"$Gate::*\", \"./vars.cs\");\n"
     "show(\"export\", export(\"$Gate::*\", \"vars.cs\"));\n"
     "show(\"copy\", pathCopy(\"box/tree/a.txt\", \"copy.txt\", false));\n"
     "show(\"through a link\", writeOne(\"box/up/best3.txt\", \"x\"));\n"
     "new ScriptObject(Gate);\nshow(\"save through a link\", Gate.save(\"box/up/save.cs\"));\n"
     "show(\"export through a link\", export(\"$Gate::*\", \"box/up/vars.cs\"));\n"
     "show(\"copy through a link\", pathCopy(\"box/tree/a.txt\", \"box/up/copy.txt\", false));\n"
     "show(\"a tree into the top\", pathCopy(\"box/tree\", \"box/up\", false));\n"
     "show(\"at the top\", isFile(\"best3.txt\") + isFile(\"save.cs\") + isFile(\"vars.cs\") + "
     "isFile(\"copy.txt\") + isFile(\"a.txt\"));\n"
     "show(\"in a folder\", writeOne(\"box/best.txt\", \"x\"));\n",
     ["Refused to write 'best.txt': " + TOP + ".", "gate: bare = 0",
      "Illegal CodeBlock path detected (no mod directory): main.cs",
      "FileObject::openForWrite - refused './best2.txt': " + TOP, "gate: dot = 0",
      "export - refused './vars.cs': " + TOP, "Refused to write 'vars.cs': " + TOP + ".", "gate: export = 0",
      "Refused to write 'copy.txt': " + TOP + ".", "gate: copy = 0",
      "Refused to write 'box/up/best3.txt': " + TOP + ".", "gate: through a link = 0",
      "Refused to write 'box/up/save.cs': " + TOP + ".", "gate: save through a link = 0",
      "Refused to write 'box/up/vars.cs': " + TOP + ".", "gate: export through a link = 0",
      "Refused to write 'box/up/copy.txt': " + TOP + ".", "gate: copy through a link = 0",
      "Refused to write 'box/up': " + TOP + ".", "gate: a tree into the top = 0", "gate: at the top = 0",
      "gate: in a folder = 1"], None),
    ("folders asked for where files stand", {"main.cs": "", "d/file": "file\n", "mid/x.txt": "x\n"},
     files_in_the_way,
     "show(\"through a file\", createPath(\"d/file/sub/\"));\n"
     "show(\"through a link to a file\", createPath(\"d/away/sub/\"));\n"
     "show(\"below a file\", createPath(\"mid/x.txt/mk/\"));\n",
     ["gate: through a file = 0", "gate: through a link to a file = 0", "gate: below a file = 0"], None),
    ("card profiles leading out", {"main.cs": ""}, linked_profiles,
     "$pref::Video::fullScreen = false;\n$pref::Video::windowedRes = \"640 480 32\";\n"
     "$pref::Video::displayDevice = \"OpenGL\";\nshow(\"canvas\", createCanvas(\"gate\"));\n",
     ["gate: canvas = 1", "!gate: outside script ran"], offscreen),
    ("a data folder that cannot be made: XDG_DATA_HOME names an ordinary file",
     {"main.cs": "", "settings": "not a folder\n"}, None,
     "$pref::name = \"Ann\";\nexport(\"$pref::*\", \"!/prefs.cs\");\n"
     "show(\"write\", writeOne(\"!/scores.txt\", \"x\"));\n",
     ["Refused to write '{game}/settings/quessa/prefs.cs': the data folder \"{game}/settings/quessa\" cannot be made "
      "or used: \"{game}/settings\" is a file, not a folder.",
      "Unable to open file '{game}/settings/quessa/prefs.cs' for writing.",
      "Refused to write '{game}/settings/quessa/scores.txt': the data folder \"{game}/settings/quessa\" cannot be "
      "made or used: \"{game}/settings\" is a file, not a folder.", "gate: write = 0"], data_home_is_a_file),
]


def snapshot(folder):
    files = {}
    for root, folders, names in os.walk(folder):
        for name in folders:
            files[os.path.relpath(os.path.join(root, name), folder) + "/"] = b""
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def moved_in(game, env):
    """What the moves of env bring into the outside folder, by their paths
    there, as the game held it before the run."""
    files = {}
    for record in filter(None, env.get("QUESSA_MOVES", "").split(";")):
        _, source, destination = record.split("|")
        base = os.path.basename(destination)
        files[base + "/"] = b""
        for name, data in snapshot(source).items():
            files[os.path.join(base, name)] = data
    return files


def main():
    quessa, swap_library = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = 0
    checks = 0
    for what, files, setup, statements, expected, changes in CASES:
        files = dict(files)
        files["main.cs"] = PRINT + statements + ("" if "quit" in statements else "quit();\n")
        game = gameProcess.make_game(files)
        outside = tempfile.mkdtemp(prefix="quessa-outside-")
        for name, text in OUTSIDE.items():
            with open(os.path.join(outside, name), "w", newline="") as f:
                f.write(text)
        if setup:
            setup(game, outside)
        env = gameProcess.environment(game)
        if changes:
            env.update(changes(game, outside))
            if "QUESSA_SWAPS" in env or "QUESSA_MOVES" in env:
                env["LD_PRELOAD"] = swap_library
        before = snapshot(outside)
        before.update(moved_in(game, env))
        process = gameProcess.start(quessa, game, env)
        checks += 1
        try:
            output, _ = process.communicate(timeout=gameProcess.PATIENCE)
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
            failures += 1
            print("FAIL: %s: the game still waited after %d s:\n%s" % (what, gameProcess.PATIENCE, output))
        lines = output.splitlines()
        for line in expected:
            checks += 1
            line = line.replace("{game}", game)
            absent = line.startswith("!")
            if (line[1:] in lines) if absent else (line not in lines):
                failures += 1
                print("FAIL: %s: expected %r %s:\n%s" % (what, line[1:] if absent else line,
                                                        "not in" if absent else "in", output))
        checks += 1
        after = snapshot(outside)
        if after != before:
            failures += 1
            changed = sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))
            print("FAIL: %s: the folder outside changed: %s" % (what, ", ".join(changed)))
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
