#!/usr/bin/env python3
"""editorPages.py QUESSA PAGE LEVEL_JOURNAL GUI_JOURNAL: the level editor and
the GUI editor of the editors page (PAGE, docs/editors.md), used with the
mouse as the page writes them. Each example runs as the whole of a game's
script with its window open, as the page's own check runs it; then a journal
(made at build time from tests/scripts/gui/journals/levelEditorPage.txt and
guiEditorPage.txt) feeds it pointer and key records through the window
layer and the canvas, as a user's hand would, and its checkpoints check what
the clicks did: the level editor paints its floor, takes a stroke back and
saves it; the GUI editor selects a button without pressing it, drags it,
shows it, and saves the menu with its Save button, its status line showing
only its latest text. Last, the game started from the editor's folder while
the editor runs: refused on the editor's runtime folder, and given its
window with a runtime folder of its own, as the page says."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading

import gameProcess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import checkDocSnippets  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "tests", "scripts", "support"))
from pngRows import read_png  # noqa: E402

LEVEL_CHECKS = r"""
function levelToolChosen()
{
   checkEq("key 3 makes the tile tool the active tool", LevelEdit.getActiveTool().getName(), "FloorTool");
}

function levelCellPainted()
{
   checkEq("a click paints the cell under the pointer", Floor.getTileType(1, 1), "static CrateImage 0");
}

function strokeCells()
{
   return Floor.getTileType(4, 5) @ "|" @ Floor.getTileType(5, 5) @ "|" @ Floor.getTileType(6, 5);
}

function levelStrokePainted()
{
   checkEq("a stroke paints every cell it crosses", strokeCells(),
           "static CrateImage 0|static CrateImage 0|static CrateImage 0");
}

function levelStrokeUndone()
{
   checkEq("ctrl z takes the whole stroke back", strokeCells(), "||");
   checkEq("and leaves the cell painted before it", Floor.getTileType(1, 1), "static CrateImage 0");
}

function levelSaved()
{
   loadLevel("levels/one.cs");
   checkEq("ctrl s saved the painted floor", Floor.getTileType(1, 1), "static CrateImage 0");
   checkEq("as it was after the undo", strokeCells(), "||");
   checkDone();
}
"""

GUI_CHECKS = r"""
function pageShot(%file)
{
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%file, "PNG");
   Canvas.renderFront(false);
}

function guiClicked()
{
   checkEq("a click selects the button under it", MenuEditor.getSelected(), QuitButton.getId() @ " ");
   checkEq("the status line names it", EditorStatus.getValue(), "QuitButton at 280 270, 100 30");
}

function guiDragged()
{
   checkEq("a drag moves it by the pointer's travel", QuitButton.position, "300 280");
   checkEq("and only it", PlayButton.position, "280 220");
   checkEq("the inspector shows it", MenuInspector.getInspectObject(), QuitButton.getId());
   checkEq("the status line follows it", EditorStatus.getValue(), "QuitButton at 300 280, 100 30");
   pageShot("dragged.png");
}

function guiSaved()
{
   checkEq("the Save button saved the menu", EditorStatus.getValue(), "Saved menus/main.gui");
   pageShot("saved.png");
   loadMenu("menus/main.gui");
   checkEq("with the button where it was dragged", QuitButton.position, "300 280");
   checkDone();
}
"""

# The editor's entry script: the page's example with its window open, then
# its input; started with "hold" it only keeps its window.
EDITOR = checkDocSnippets.WINDOW + r"""
exec("check.cs");
exec("example.cs");
exec("checks.cs");
if ($Game::argv2 $= "hold") {
   echo("editor: ready");
   schedule(120000, 0, "quit");
} else
   playJournal("input.jrn");
"""

GAME = 'echo("game: canvas = " @ createCanvas("Game"));\nquit();\n'


def page_example(page, heading):
    """The script of the first example below the heading."""
    lines = open(page, encoding="utf-8").read().split("\n")
    at = lines.index(heading) + 1
    return next(script for line, script, _, _, _ in checkDocSnippets.examples(page) if line > at)


def make_editor(page, heading, checks, journal):
    game = gameProcess.make_game({"editor.cs": EDITOR, "main.cs": GAME, "checks.cs": checks,
                                  "example.cs": page_example(page, heading) + "\n"})
    shutil.copy(os.path.join(ROOT, "tests", "scripts", "support", "check.cs"), os.path.join(game, "check.cs"))
    shutil.copy(checkDocSnippets.PICTURE, os.path.join(game, "ball.png"))
    shutil.copy(journal, os.path.join(game, "input.jrn"))
    return game


def environment(game, runtime=None):
    env = gameProcess.environment(game)
    env["SDL_VIDEODRIVER"] = "offscreen"
    if runtime:
        env["QUESSA_RUNTIME_DIR"] = runtime
    return env


def play(quessa, game):
    """Runs the editor through its journal: (failures, checks) of its own."""
    try:
        done = subprocess.run([os.path.abspath(quessa), "editor.cs"], cwd=game, env=environment(game),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=gameProcess.PATIENCE)
        output = done.stdout
    except subprocess.TimeoutExpired as late:
        output = (late.stdout or b"").decode("utf-8", "replace") + "\n(the editor had not ended)\n"
    lines = output.splitlines()
    passed = [line for line in lines if line.startswith("ALL ") and line.endswith(" CHECKS PASSED")]
    # A button the editor pressed would have run its command.
    pressed = [line for line in lines if "startGame" in line]
    if len(passed) != 1 or pressed:
        print("FAIL: the editor's checks did not all pass:\n%s" % output)
        return 1, 1
    return 0, int(passed[0].split()[1])


def status_end(rows):
    """The rightmost column of the status line (10 to 629 across, 500 to
    519 down) that is not its panel's fill; 0 when there is none."""
    fill = rows[515][5]
    return max([x for y in range(500, 520) for x in range(10, 630) if rows[y][x] != fill] or [0])


def check_gui_shots(game):
    """What the GUI editor drew: the button it edits, its handles over it, and
    a status line that shows only its latest text."""
    failures = checks = 0
    dragged, saved = (read_png(os.path.join(game, name)) for name in ("dragged.png", "saved.png"))
    expected = [
        ("the menu's backdrop", (100, 100), (20, 30, 60)),
        ("the dragged button's fill", (310, 303), (40, 80, 160)),
        ("the editor's handle on the button's corner, over the button", (300, 280), (0, 0, 0)),
        ("the editor's panel", (5, 515), (200, 200, 200)),
    ]
    for what, (x, y), colour in expected:
        checks += 1
        if dragged[y][x] != colour:
            failures += 1
            print("FAIL: %s at %d %d: got %s, want %s" % (what, x, y, dragged[y][x], colour))
    checks += 2
    longer, shorter = status_end(dragged), status_end(saved)
    if not 10 < longer < 630:
        failures += 1
        print("FAIL: the status line shows no text after the drag (it ends at %d)" % longer)
    elif not 10 < shorter < longer:
        failures += 1
        print("FAIL: the shorter status text should end before the longer one did: %d, then %d "
              "(what was drawn under it stays)" % (longer, shorter))
    return failures, checks


def check_side_by_side(quessa, game):
    """The game started in the editor's folder while the editor runs."""
    failures, checks = 0, 2
    editor = subprocess.Popen([os.path.abspath(quessa), "editor.cs", "hold"], cwd=game, env=environment(game),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    threading.Thread(target=lambda: lines.extend(editor.stdout), daemon=True).start()
    own = tempfile.mkdtemp(prefix="quessa-runtime-")
    try:
        if not gameProcess.wait_for(lambda: "editor: ready\n" in lines or editor.poll() is not None) or \
                editor.poll() is not None:
            print("FAIL: the editor did not keep its window:\n%s" % "".join(lines))
            return 2, checks
        for runtime, canvas, what in ((None, "0", "on the editor's runtime folder"),
                                      (own, "1", "with a runtime folder of its own")):
            done = subprocess.run([os.path.abspath(quessa), "main.cs"], cwd=game, env=environment(game, runtime),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                  timeout=gameProcess.PATIENCE)
            refused = "this game is already running" in done.stdout
            if "game: canvas = " + canvas not in done.stdout.splitlines() or refused != (canvas == "0"):
                failures += 1
                print("FAIL: the game beside the editor %s should %s:\n%s" %
                      (what, "be refused" if canvas == "0" else "open its window", done.stdout))
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(own, ignore_errors=True)
    return failures, checks


def main():
    quessa, page, level_journal, gui_journal = sys.argv[1:5]
    failures = checks = 0
    level = make_editor(page, "## A small level editor", LEVEL_CHECKS, level_journal)
    gui = make_editor(page, "## A small GUI editor", GUI_CHECKS, gui_journal)
    results = [play(quessa, level), play(quessa, gui)]
    if results[1][0] == 0:
        results.append(check_gui_shots(gui))
    results.append(check_side_by_side(quessa, level))
    for result in results:
        failures += result[0]
        checks += result[1]
    for game in (level, gui):
        shutil.rmtree(game, ignore_errors=True)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
