#!/usr/bin/env python3
"""sliderFormats.py QUESSA: a text-edit slider's format comes from script or
a saved GUI file, so it may ask for a field a billion characters wide or a
billion digits. The game sets such formats and shows a number in each, in
bounded memory (the address space held to LIMIT) and bounded processor time:
the text shown is what the format would show, cut where every shown text is
cut, and a line says what was used instead; a format that is no single float
conversion is refused, with its own line, and each is said once."""
import os
import resource
import shutil
import subprocess
import sys

import gameProcess

GAME = r"""
function show(%name, %format)
{
   %slider = new GuiTextEditSliderCtrl(%name) { format = %format; range = "0 1"; };
   %slider.setText("0.5");
   %slider.setText("0.5");
   echo("TEXT " @ %name @ " [" @ %slider.getText() @ "]");
}
show(Digits, "%.999999999f");
show(Wide, "%999999999.2f");
show(LeftWide, "%-0999999999.1e|");
show(Plain, "%5.2f");
show(Sneaky, "%999999999s");
quit();
"""

# Far above what the game needs, far below what a billion digits take.
LIMIT = 1 << 30
PADDING = " " * 63

CASES = [
    ("Digits", "0.5" + "0" * 60, "format \"%.999999999f\" asks for more than a number shows, \"%.149f\" is used"),
    ("Wide", PADDING, "format \"%999999999.2f\" asks for more than a number shows, \"%256.2f\" is used"),
    ("LeftWide", ("5.0e-01" + PADDING)[:63],
     "format \"%-0999999999.1e|\" asks for more than a number shows, \"%-0256.1e|\" is used"),
    ("Plain", " 0.50", None),
    ("Sneaky", "0.50", "format \"%999999999s\" is not one float conversion, \"%3.2f\" is used"),
]


CPU_SECONDS = 5


def bounded():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))
    resource.setrlimit(resource.RLIMIT_CPU, (CPU_SECONDS, CPU_SECONDS + 1))


def main():
    quessa = sys.argv[1]
    folder = gameProcess.make_game({"main.cs": GAME})
    # The sanitizers reserve their shadow memory up front, and their time is
    # their own: a sanitized game runs unbounded.
    sanitized = bool(os.environ.get("QUESSA_SANITIZED"))
    try:
        done = subprocess.run([os.path.abspath(quessa), "main.cs"], cwd=folder, env=gameProcess.environment(folder),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=gameProcess.PATIENCE, preexec_fn=None if sanitized else bounded)
        status, output = done.returncode, done.stdout
    except subprocess.TimeoutExpired as expired:
        status, output = None, (expired.stdout or b"").decode(errors="replace")
    lines = output.splitlines()
    failures = 0
    if status != 0:
        print("FAIL: the game %s; its output ends:\n%s" % (
            "did not end within %d s" % gameProcess.PATIENCE if status is None else
            "took more than %d s of processor time" % CPU_SECONDS if status in (-24, -9) else
            "ended with status %s" % status, output[-2000:]))
        failures += 1
    for name, text, warning in CASES:
        shown = "TEXT %s [%s]" % (name, text)
        if shown not in lines:
            got = [line for line in lines if line.startswith("TEXT %s " % name)]
            print("FAIL: %s shows %s where %r was due" % (name, got[0] if got else "nothing", shown))
            failures += 1
        if warning:
            said = [line for line in lines if line.endswith(warning)]
            if len(said) != 1:
                print("FAIL: %s: the line %r was said %d times, once was due" % (name, warning, len(said)))
                failures += 1
    if any("\"%5.2f\"" in line for line in lines):
        print("FAIL: a format used as it is was reported")
        failures += 1
    shutil.rmtree(folder, ignore_errors=True)
    checks = 2 + len(CASES) + sum(1 for case in CASES if case[2])
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
