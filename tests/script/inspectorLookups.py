#!/usr/bin/env python3
"""inspectorLookups.py QUESSA COUNTLIB: an inspected object's dynamic fields
each get a delete button showing the same picture, and the files of that
picture are looked for once per sheet, not once per field.

The game inspects an object of n dynamic fields, with no picture on disk
(the costly case: every miss is looked for under five names, in several
formats and in the folders above). COUNTLIB (tests/script/countLookups.c),
preloaded, counts the lookups of paths naming the picture; 200 fields may
cost no more lookups than one does."""
import os
import shutil
import subprocess
import sys

import gameProcess

GAME = r"""
$pref::Video::windowedRes = "800 600 32";
$pref::backgroundSleepTime = 1;
function onExit() {}
createCanvas("Inspector lookups");
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; };
new GuiControl(Screen) { extent = "800 600"; };
Canvas.setContent(Screen);
%object = new ScriptObject();
for (%i = 0; %i < $Game::argv2; %i++)
   %object.setFieldValue("field" @ %i, %i);
%sheet = new GuiInspector() { extent = "300 24"; };
Screen.add(%sheet);
%sheet.inspect(%object);
%rows = %sheet.getObject(%sheet.getCount() - 1).getObject(0);
%button = %rows.getObject(0).getObject(2);
echo("rows: " @ %rows.getCount() SPC %button.getClassName() SPC %button.bitmap);
quit();
"""


def main():
    quessa, countlib = sys.argv[1], os.path.abspath(sys.argv[2])
    game = gameProcess.make_game({"main.cs": GAME})
    env = dict(gameProcess.environment(game), SDL_VIDEODRIVER="offscreen", LD_PRELOAD=countlib,
               QUESSA_COUNT_PATHS="trashcan")
    failures = 0
    lookups = {}
    for fields in (1, 200):
        output = subprocess.run([os.path.abspath(quessa), "main.cs", str(fields)], cwd=game, env=env, timeout=60,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
        lines = output.splitlines()
        rows = [l for l in lines if l.startswith("rows: ")]
        counts = [l for l in lines if l.startswith("lookups: ")]
        want = "rows: %d GuiBitmapButtonCtrl common/gui/images/trashCan" % fields
        if rows != [want] or len(counts) != 1:
            failures += 1
            print("FAIL: %d fields: expected %r and a count, got %r:\n%s" % (fields, want, rows, output[-2000:]))
            continue
        lookups[fields] = int(counts[0].split()[1])
        print("%d fields: %d lookups of the picture's files" % (fields, lookups[fields]))
    shutil.rmtree(game, ignore_errors=True)
    if len(lookups) == 2 and not 0 < lookups[200] <= lookups[1]:
        failures += 1
        print("FAIL: 200 fields looked the picture up %d times, one field %d times" % (lookups[200], lookups[1]))
    return gameProcess.verdict(failures, 3)


if __name__ == "__main__":
    sys.exit(main())
