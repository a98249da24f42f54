#!/usr/bin/env python3
"""instanceFolder.py QUESSA: without a runtime folder in the environment
(QUESSA_RUNTIME_DIR, XDG_RUNTIME_DIR), the single-instance guard's lock file
lies in a folder of the user's own below $TMPDIR, made with mode 0700, and
goes when the game ends; a second copy of the game is kept out through it.
Where another user could have put something first (that folder a link, or
another user's, or open to all; the lock file a link), the game does not
follow it: it opens its window unguarded and says why."""
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile
import threading

import gameProcess

GAME = r"""
echo("guard: canvas = " @ createCanvas("guard"));
// The holder keeps its window until the driver ends it.
if ($Game::argv2 $= "hold")
   schedule(120000, 0, "quit");
else
   quit();
"""

NOT_HELD = "Single-instance guard 'QuessaTest' is not held: "


def lock_name(folder):
    """The lock file's name for a game run in `folder` (its real path)."""
    value = 14695981039346656037
    for byte in os.path.realpath(folder).encode():
        value = ((value ^ byte) * 1099511628211) & (2 ** 64 - 1)
    return "quessa-QuessaTest-%016x.lock" % value


def environment(game, tmp):
    env = gameProcess.environment(game)
    for name in ("QUESSA_RUNTIME_DIR", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    env.update({"TMPDIR": tmp, "SDL_VIDEODRIVER": "offscreen"})
    return env


def run(quessa, game, tmp, *args):
    process = subprocess.run([quessa, "main.cs"] + list(args), cwd=game, env=environment(game, tmp),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=gameProcess.PATIENCE)
    return process.returncode, process.stdout


def check_guarded(quessa):
    """The guard's own folder is made, keeps a second copy out, and is left
    without a lock file once the game ends."""
    failures = checks = 0
    game = gameProcess.make_game({"main.cs": GAME})
    tmp = tempfile.mkdtemp(prefix="quessa-tmp-")
    folder = os.path.join(tmp, "quessa-%d" % os.geteuid())
    holder = subprocess.Popen([quessa, "main.cs", "hold"], cwd=game, env=environment(game, tmp),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    threading.Thread(target=lambda: lines.extend(holder.stdout), daemon=True).start()
    held = gameProcess.wait_for(lambda: "guard: canvas = 1\n" in lines or holder.poll() is not None)
    checks += 3
    if not held or holder.poll() is not None:
        failures += 1
        print("FAIL: the first copy did not get its window:\n%s" % "".join(lines))
    else:
        info = os.lstat(folder) if os.path.lexists(folder) else None
        if not info or not stat.S_ISDIR(info.st_mode) or stat.S_IMODE(info.st_mode) != 0o700 or \
                info.st_uid != os.geteuid() or not os.path.isfile(os.path.join(folder, lock_name(game))):
            failures += 1
            print("FAIL: expected the lock file in a folder %s of mode 0700: %s" %
                  (folder, sorted(os.listdir(tmp))))
        status, output = run(quessa, game, tmp)
        if "guard: canvas = 0" not in output.splitlines() or "this game is already running" not in output:
            failures += 1
            print("FAIL: a second copy was not kept out:\n%s" % output)
    holder.kill()
    holder.wait()
    # The copy that held the guard was killed; the next one takes it over,
    # and removes its file when it ends.
    status, output = run(quessa, game, tmp)
    checks += 1
    left = os.listdir(folder) if os.path.isdir(folder) else None
    if "guard: canvas = 1" not in output.splitlines() or left != []:
        failures += 1
        print("FAIL: a copy after a killed one should get its window and leave its folder empty: %s\n%s" %
              (left, output))
    shutil.rmtree(tmp, ignore_errors=True)
    return failures, checks


def prepared_cases():
    """(what, how to spoil the temporary folder, the reason expected)."""
    uid = os.geteuid()
    cases = []

    def linked_folder(tmp, game):
        os.mkdir(os.path.join(tmp, "elsewhere"))
        os.symlink(os.path.join(tmp, "elsewhere"), os.path.join(tmp, "quessa-%d" % uid))
        return os.path.join(tmp, "elsewhere")
    cases.append(("the folder is a link", linked_folder, "is not a folder of its own"))

    def open_folder(tmp, game):
        folder = os.path.join(tmp, "quessa-%d" % uid)
        os.mkdir(folder)
        os.chmod(folder, 0o777)
        return folder
    cases.append(("the folder is open to all", open_folder, "may be written by other users"))

    if uid == 0:
        def foreign_folder(tmp, game):
            folder = os.path.join(tmp, "quessa-%d" % uid)
            os.mkdir(folder, 0o700)
            nobody = pwd.getpwnam("nobody")
            os.chown(folder, nobody.pw_uid, nobody.pw_gid)
            return folder
        cases.append(("the folder is another user's", foreign_folder, "belongs to another user"))

    def linked_lock(tmp, game):
        folder = os.path.join(tmp, "quessa-%d" % uid)
        os.mkdir(folder, 0o700)
        os.mkdir(os.path.join(tmp, "target"))
        os.symlink(os.path.join(tmp, "target", "victim"), os.path.join(folder, lock_name(game)))
        return os.path.join(tmp, "target")
    cases.append(("the lock file is a link", linked_lock, "cannot be opened"))
    return cases


def check_spoiled(quessa):
    failures = checks = 0
    for what, spoil, reason in prepared_cases():
        game = gameProcess.make_game({"main.cs": GAME})
        tmp = tempfile.mkdtemp(prefix="quessa-tmp-")
        untouched = spoil(tmp, game)
        before = sorted(os.listdir(untouched))
        status, output = run(quessa, game, tmp)
        told = [line for line in output.splitlines() if line.startswith(NOT_HELD) and reason in line]
        checks += 2
        if status != 0 or "guard: canvas = 1" not in output.splitlines() or len(told) != 1:
            failures += 1
            print("FAIL: %s: expected the window and one line saying %r:\n%s" % (what, reason, output))
        if sorted(os.listdir(untouched)) != before:
            failures += 1
            print("FAIL: %s: the game wrote into %s: %s" % (what, untouched, os.listdir(untouched)))
        shutil.rmtree(tmp, ignore_errors=True)
    return failures, checks


def main():
    quessa = os.path.abspath(sys.argv[1])
    failures = checks = 0
    for result in (check_guarded(quessa), check_spoiled(quessa)):
        failures += result[0]
        checks += result[1]
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
