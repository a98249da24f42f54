#!/usr/bin/env python3
"""errorLines.py QUESSA: a script error names the line it happened on, in a
game's top-level statements (where a first game's code lives) as in function
bodies, whether the script runs from its text or from its compiled file. A
syntax error names the line where the statement stopped, not the line of the
token found after it, and says what was expected where that is known."""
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
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
