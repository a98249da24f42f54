#!/usr/bin/env python3
"""errorLines.py QUESSA: a script error names the line it happened on, in a
game's top-level statements (where a first game's code lives) as in function
bodies, whether the script runs from its text or from its compiled file. A
syntax error names the line where the statement stopped, not the line of the
token found after it, and says what was expected where that is known. An
entry script that does not compile runs as far as it compiled, then ends the
game with status 1 and a box saying so, which names the file, the line and
the text around the error as the terminal does. A missing image map that many
objects use is reported once, at the line of its first use."""
import subprocess
import sys

import gameProcess

# (files of the game, the line its output must hold). Every main.cs ends
# with quit().
CASES = [
    ({"main.cs": "doesNotExist();\n"}, "main.cs (1): Unable to find function doesNotExist"),
    ({"main.cs": "$x = 1;\n\nnothing.foo();\n"},
     "main.cs (3): Unable to find object: 'nothing' attempting to call function 'foo'"),
    ({"main.cs": "if ($x $= \"\") {\n   strlen();\n}\n"}, "main.cs (2): ::strlen - wrong number of arguments."),
    ({"main.cs": "for ($i = 0; $i < 2; $i++)\n   inLoop();\n"}, "main.cs (2): Unable to find function inLoop"),
    # A statement after a function takes none of the function's lines.
    ({"main.cs": "function f()\n{\n}\nafterFunction();\n"}, "main.cs (4): Unable to find function afterFunction"),
    ({"main.cs": "function g() {\n   inside(); }\ng();\n"}, "main.cs (2): Unable to find function inside"),
    ({"main.cs": "\nnew NoSuchClass(thing);\n"}, "main.cs (2): Unable to instantiate non-conobject class NoSuchClass."),
    ({"main.cs": "eval(\"\\n\\nmissingInEval();\");\n"}, "<input> (3): Unable to find function missingInEval"),
    # An executed file is compiled to a file and loaded from it.
    ({"main.cs": "exec(\"sub/b.cs\");\n", "sub/b.cs": "\n\nnoSuch();\n"}, "sub/b.cs (3): Unable to find function noSuch"),
    # Syntax errors, in a file the game executes (nothing of it runs).
    ({"main.cs": "exec(\"b.cs\");\n", "b.cs": "$a = 1;\n$b = 2\n$c = 3;\n"}, "b.cs Line: 2 - parse error: expected ';'"),
    ({"main.cs": "exec(\"b.cs\");\n", "b.cs": "if ($a\n   echo(1);\n"}, "b.cs Line: 1 - parse error: expected ')'"),
    ({"main.cs": "exec(\"b.cs\");\n", "b.cs": "function f()\n{\n   echo(1);\n\n"},
     "b.cs Line: 3 - parse error: expected '}'"),
    ({"main.cs": "exec(\"b.cs\");\n", "b.cs": "$a = 1 2;\n"}, "b.cs Line: 1 - parse error: expected ';'"),
    # A token no statement may start with is named on its own line.
    ({"main.cs": "exec(\"b.cs\");\n", "b.cs": "$a = 1;\n\n}\n"}, "b.cs Line: 3 - parse error"),
]

# Entry scripts that do not compile: (main.cs, the lines its output must hold
# in this order, a line it must not hold: the error report quotes the text
# around the error, so only a whole line counts). The game ends with status 1.
ENTRY_FAILURES = [
    ("echo(\"before\");\nfunction broken( {\necho(\"after\");\n",
     ["main.cs Line: 2 - parse error: expected ')'", "before", "Error: The entry script \"main.cs\" did not compile.",
      "Failed to initialize game, shutting down."], "after"),
    # What runs before the error may load other scripts, open the window and
    # schedule what comes next; the game still ends before its main loop.
    ("exec(\"good.cs\");\ncreateCanvas(\"Broken\");\nschedule(100, 0, \"echo\", \"the main loop ran\");\n$a = ;\n",
     ["main.cs Line: 4 - parse error", "good", "Error: The entry script \"main.cs\" did not compile."],
     "the main loop ran"),
]
# The box of an entry script that does not compile, as its lines stand one
# after another (a headless box prints its title before its first line).
ENTRY_BOX = ("echo(\"before\");\nfunction broken( {\necho(\"after\");\n",
             ["Error: The entry script \"main.cs\" did not compile.", "main.cs Line: 2 - parse error: expected ')'",
              "echo(\"before\");", "function broken( {", "##e##cho(\"after\");",
              "Failed to initialize game, shutting down."])
# Image maps that do not exist, used over and over: the game says so once
# for each name, at its first use, and in no other line.
MISSING_IMAGE = ("new plxSceneGraph(Scene);\n"
                 "datablock plxImageMapDatablock(WallImage) { imageName = \"images/wall\"; imageMode = FULL; };\n"
                 "for (%i = 0; %i < 20; %i++)\n"
                 "   new plxStaticSprite() { scenegraph = Scene; imageMap = WallImage; };\n"
                 "%layer = Scene.getGlobalTileMap().createTileLayer(\"4 4\", \"2 2\");\n"
                 "for (%i = 0; %i < 16; %i++)\n"
                 "   %layer.setStaticTile(%i % 4, mFloor(%i / 4), FloorImage, 0);\n"
                 "function later(%name)\n{\n   %s = new plxStaticSprite();\n   %s.setImageMap(%name);\n}\n"
                 "later(WallImage);\nlater(Other);\n")
INVALID = "- plxImageMapDatablock Datablock is invalid! (%s); later uses of this name are not reported."
MISSING_IMAGE_LINES = [
    "main.cs (4): plxStaticSprite::setImageMap() " + INVALID % "WallImage",
    "main.cs (7): plxTileLayer::setStaticTile() " + INVALID % "FloorImage",
    "main.cs (11): plxStaticSprite::setImageMap() " + INVALID % "Other",
]

# Before the fix the game idled for ever.
ENTRY_WAIT = gameProcess.PATIENCE


def check_entry_failure(quessa, script, expected, absent):
    folder = gameProcess.make_game({"main.cs": script, "good.cs": "echo(\"good\");\n"})
    process = gameProcess.start(quessa, folder)
    try:
        output, _ = process.communicate(timeout=ENTRY_WAIT)
    except subprocess.TimeoutExpired:
        process.kill()
        output, _ = process.communicate()
        print("FAIL: %r still ran after %d seconds:\n%s" % (script, ENTRY_WAIT, output))
        return False
    lines = output.splitlines()
    found = [lines.index(line) if line in lines else -1 for line in expected]
    if process.returncode != 1 or -1 in found or found != sorted(found) or absent in lines:
        print("FAIL: %r ended with status %d; expected status 1 and %r in order, without %r, in:\n%s"
              % (script, process.returncode, expected, absent, output))
        return False
    return True


def main():
    quessa = sys.argv[1]
    failures = 0
    checks = 0
    for files, expected in CASES:
        files = dict(files)
        files["main.cs"] += "quit();\n"
        folder = gameProcess.make_game(files)
        # A second run of an executed file loads the compiled file the first
        # one wrote: it must name the same line.
        runs = 2 if len(files) > 1 else 1
        for run in range(runs):
            checks += 1
            status, output = gameProcess.run(quessa, folder)
            lines = output.splitlines()
            if expected not in lines or any(" (0): " in line for line in lines):
                failures += 1
                print("FAIL: run %d of %r: expected %r in:\n%s" % (run + 1, files, expected, output))
    checks += 1
    status, output = gameProcess.run(quessa, gameProcess.make_game({"main.cs": MISSING_IMAGE + "quit();\n"}))
    invalid = [line for line in output.splitlines() if "Datablock is invalid" in line]
    if invalid != MISSING_IMAGE_LINES:
        failures += 1
        print("FAIL: a missing image map used many times printed %d lines about it:\n%s\nexpected:\n%s"
              % (len(invalid), "\n".join(invalid), "\n".join(MISSING_IMAGE_LINES)))
    for script, expected, absent in ENTRY_FAILURES:
        checks += 1
        if not check_entry_failure(quessa, script, expected, absent):
            failures += 1
    checks += 1
    status, output = gameProcess.run(quessa, gameProcess.make_game({"main.cs": ENTRY_BOX[0]}))
    lines, box = output.splitlines(), ENTRY_BOX[1]
    if not any(lines[i:i + len(box)] == box for i in range(len(lines))):
        failures += 1
        print("FAIL: the box of an entry script that does not compile should read\n%s\nin:\n%s"
              % ("\n".join(box), output))
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
