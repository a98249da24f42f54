#!/usr/bin/env python3
"""scriptText.py QUESSA: scripts saved by other editors run wherever a game
hands script text to the compiler: as the entry script, through exec (from
the compiled file it writes and from the text), compile, and eval of a
file's text. A UTF-8 byte-order mark at the start is no part of the script;
a lone carriage return ends a line, for the comments and for the line an
error names; a file holding a NUL byte is refused with a line naming the
byte's line, and none of it runs. The files come from scriptText/make.sh."""
import os
import shutil
import subprocess
import sys

import gameProcess

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scriptText")

# How a fixture reaches the compiler: the game's main.cs (the fixture itself
# when "entry"; otherwise a main.cs that uses the fixture, copied to
# scripts/, in place of FILE).
MAINS = {
    "exec": 'echo("exec: " @ exec("scripts/FILE"));\n',
    "text": '$Scripts::ignoreDSOs = true;\necho("exec: " @ exec("scripts/FILE"));\n',
    "compile": 'echo("compile: " @ compile("scripts/FILE"));\n',
    "compiled": 'echo("compile: " @ compile("scripts/FILE"));\necho("exec: " @ exec("scripts/FILE"));\n',
    # Read a line at a time, as a game reads a file of its own, then evaluated.
    "eval": '%file = new FileObject();\n%file.openForRead("scripts/FILE");\n'
            'while (!%file.isEOF())\n   %text = %text @ %file.readLine() @ "\\n";\n'
            '%file.delete();\neval(%text);\n',
}

BOM_RAN = "bom.cs ran to its end"
CR_RAN = "crOnly.cs ran to its end"
CR_UNKNOWN = "(5): Unable to find function unknownOnLineFive"
NUL_REFUSED = "Line: 3 - NUL byte in the script text: the file is refused."
NUL_RAN = ["nul.cs ran before its NUL", "nul.cs ran after its NUL"]

# (fixture, how, exit status, lines the output must hold in this order (as
# the end of a line), lines the fixture prints that must not be there). No
# other line may name a syntax error or a refusal (" Line: ").
CASES = [
    ("bom.cs", "entry", 0, [BOM_RAN], []),
    ("bom.cs", "exec", 0, [BOM_RAN, "exec: 1"], []),
    ("bom.cs", "text", 0, [BOM_RAN, "exec: 1"], []),
    ("bom.cs", "compiled", 0, ["compile: 1", BOM_RAN, "exec: 1"], []),
    ("bom.cs", "eval", 0, [BOM_RAN], []),
    ("crOnly.cs", "entry", 0, [CR_RAN, "main.cs " + CR_UNKNOWN], []),
    ("crOnly.cs", "exec", 0, [CR_RAN, "scripts/crOnly.cs " + CR_UNKNOWN, "exec: 1"], []),
    ("crOnly.cs", "text", 0, [CR_RAN, "scripts/crOnly.cs " + CR_UNKNOWN, "exec: 1"], []),
    ("crOnly.cs", "compiled", 0, ["compile: 1", CR_RAN, "scripts/crOnly.cs " + CR_UNKNOWN, "exec: 1"], []),
    ("crOnlyError.cs", "exec", 0, ["scripts/crOnlyError.cs Line: 3 - parse error", "exec: 0"],
     ["crOnlyError.cs ran"]),
    ("nul.cs", "entry", 1, ["main.cs " + NUL_REFUSED, "Error: The entry script \"main.cs\" did not compile."],
     NUL_RAN),
    ("nul.cs", "exec", 0, ["scripts/nul.cs " + NUL_REFUSED, "exec: 0"], NUL_RAN),
    ("nul.cs", "text", 0, ["scripts/nul.cs " + NUL_REFUSED, "exec: 0"], NUL_RAN),
    ("nul.cs", "compile", 0, ["scripts/nul.cs " + NUL_REFUSED, "compile: 0"], NUL_RAN),
]

# A game that does not end (a broken entry script used to leave it idling).
WAIT = gameProcess.PATIENCE


def make_game(fixture, how):
    folder = gameProcess.make_game({})
    source = os.path.join(FIXTURES, fixture)
    if how == "entry":
        shutil.copy(source, os.path.join(folder, "main.cs"))
        return folder
    os.makedirs(os.path.join(folder, "scripts"))
    shutil.copy(source, os.path.join(folder, "scripts", fixture))
    main = MAINS[how].replace("FILE", fixture)
    with open(os.path.join(folder, "main.cs"), "w") as out:
        out.write(main + "quit();\n")
    return folder


def in_order(lines, expected):
    at = 0
    for want in expected:
        while at < len(lines) and not lines[at].endswith(want):
            at += 1
        if at == len(lines):
            return False
        at += 1
    return True


def run_case(quessa, folder):
    # Read as bytes: an error report quotes the text around the error, which
    # may split a multi-byte character.
    process = subprocess.Popen([os.path.abspath(quessa), "main.cs"], cwd=folder,
                               env=gameProcess.environment(folder), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        output, _ = process.communicate(timeout=WAIT)
        code = process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        output, _ = process.communicate()
        code = None
    return code, output.decode("utf-8", "replace")


def main():
    quessa = sys.argv[1]
    failures = 0
    checks = 0
    for fixture, how, status, expected, absent in CASES:
        folder = make_game(fixture, how)
        # A second run of an executed file loads the compiled file the
        # first one wrote.
        for run in range(2 if how == "exec" else 1):
            checks += 1
            code, output = run_case(quessa, folder)
            lines = output.splitlines()
            # An error report quotes the text around the error: a line the
            # fixture prints counts only as a whole line.
            ran = [line for line in lines if any(line.endswith(text) for text in absent)]
            errors = [line for line in lines if " Line: " in line and not any(line.endswith(e) for e in expected)]
            if code != status or not in_order(lines, expected) or ran or errors:
                failures += 1
                print("FAIL: %s as %s, run %d: status %s (expected %d); expected %r in order, none of %r, in:\n%s"
                      % (fixture, how, run + 1, code, status, expected, absent, output))
        shutil.rmtree(folder, ignore_errors=True)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
