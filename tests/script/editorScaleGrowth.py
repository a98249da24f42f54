#!/usr/bin/env python3
"""editorScaleGrowth.py QUESSA [CASE]: the editors' steps over a whole screen
or scene cost in proportion to what they touch, measured as whole game
processes (growth.py: CPU time, a size-0 run taken off):

  editRemove    the GUI editor over n controls: all selected with selectAll,
                then every other one deselected with removeSelection
  builderGroup  the level builder over a scene of n objects: all acquired,
                grouped, the grouping undone, redone and undone again
  builderDelete the same scene: all acquired, deleted, the deletion undone,
                redone and undone again

The editors run without a window, as their script tests run them. Each case
makes its editor with its controls or objects, does its steps, checks what
a script sees afterwards (selection orders, group members, recycle bins,
acquired counts) and deletes it all, as often as asked, then says "done";
a wrong result says "wrong:". Twice as many in the steps' cost at most four times as much:
eight times the size may cost at most sixteen times as much."""
import shutil
import sys

import gameProcess
import growth

GAME = r"""
$case = $Game::argv2;
$n = $Game::argv3;
function onExit() {}
function expect(%what, %got, %want)
{
   if (%got !$= %want)
      echo("wrong: " @ %what @ ": " @ %got @ " where " @ %want @ " was due");
}

// ---- The GUI editor --------------------------------------------------
function Editor::onAddSelected(%this, %id) { $announced++; }
function editRemoveSetUp()
{
   new GuiControl(Root) { extent = "800 600"; };
   for (%i = 0; %i < $n; %i++)
      Root.add(new GuiControl() { position = (%i % 80) * 10 SPC mFloor(%i / 80) % 60 * 10; extent = "8 8"; });
   Editor.setRoot(Root);
}
function editRemove()
{
   editRemoveSetUp();
   $announced = 0;
   Editor.selectAll();
   expect("controls announced", $announced, $n);
   for (%i = 0; %i < $n; %i += 2)
      Editor.removeSelection(Root.getObject(%i));
   // Every odd control is left, in the order they were selected.
   %left = Editor.getSelected();
   %count = mFloor($n / 2);
   expect("controls left", getWordCount(%left), %count);
   expect("the first left", getWord(%left, 0), Root.getObject(1).getId());
   expect("the last left", getWord(%left, %count - 1), Root.getObject(%count * 2 - 1).getId());
   Root.delete();
}

// ---- The level builder -----------------------------------------------
function refreshTreeView() {}
function LevelBuilderSceneEdit::onObjectResurrected(%this, %object) { $resurrected++; }
function builderSetUp()
{
   new plxSceneGraph(Scene);
   for (%i = 0; %i < $n; %i++)
      $object[%i] = new plxSceneObject() { scenegraph = Scene; };
   $members = Scene.getSceneObjectCount();
}
// The scene is deleted while the history still watches its objects: its
// steps leave it.
function builderTearDown()
{
   while (Edit.getRecycledObjectCount() > 0)
      Edit.getRecycledObject(0).delete();
   Scene.delete();
   expect("the history left", LevelBuilderUndoManager.getUndoCount() SPC LevelBuilderUndoManager.getRedoCount(),
          "0 0");
}
function selectAll()
{
   Edit.clearAcquisition();
   for (%i = 0; %i < $n; %i++)
      Edit.acquireObject($object[%i]);
   expect("objects acquired", Edit.getAcquiredObjectCount(), $n);
}
// The group made last: the scene's last member, holding every object in order.
function expectGroup(%what)
{
   %group = Scene.getObject(Scene.getCount() - 1);
   expect(%what @ ": the group", %group.getClassName() SPC %group.getCount(), "plxSceneObjectGroup" SPC $n);
   expect(%what @ ": its first and last", %group.getObject(0) SPC %group.getObject($n - 1),
          $object[0].getId() SPC $object[$n - 1].getId());
}
function expectUngrouped(%what)
{
   %last = Scene.getObject(Scene.getCount() - 1);
   expect(%what @ ": no group", %last.getClassName(), "plxSceneObject");
   expect(%what @ ": the scene", Scene.getSceneObjectCount(), $members);
}
function builderGroup()
{
   builderSetUp();
   selectAll();
   %bin = Edit.getRecycledObjectCount();
   Edit.groupAcquiredObjects();
   expectGroup("grouped");
   Edit.undo();
   expectUngrouped("undone");
   expect("the group recycled", Edit.getRecycledObjectCount(), %bin + 1);
   Edit.redo();
   expectGroup("redone");
   Edit.undo();
   expectUngrouped("undone again");
   builderTearDown();
}
function builderDelete()
{
   builderSetUp();
   selectAll();
   Edit.deleteAcquiredObjects();
   expect("recycled", Edit.getRecycledObjectCount(), $n);
   expect("the bin's first and last", Edit.getRecycledObject(0) SPC Edit.getRecycledObject($n - 1),
          $object[0].getId() SPC $object[$n - 1].getId());
   expect("the scene emptied", Scene.getSceneObjectCount(), $members - $n);
   $resurrected = 0;
   Edit.undo();
   expect("restored", $resurrected SPC Edit.getRecycledObjectCount() SPC Scene.getSceneObjectCount(),
          $n SPC 0 SPC $members);
   expect("acquired again", Edit.getAcquiredObjectCount(), $n);
   Edit.redo();
   expect("deleted again", Edit.getRecycledObjectCount(), $n);
   Edit.undo();
   expect("restored again", Edit.getRecycledObjectCount() SPC Scene.getSceneObjectCount(), 0 SPC $members);
   builderTearDown();
}

// The editors are made once, at size 0 too: what a size costs more is its
// work alone.
if ($case $= "editRemove") {
   new GuiEditCtrl(Editor) { extent = "800 600"; };
} else {
   new LevelBuilderSceneEdit(Edit);
   new LevelBuilderSceneWindow(EditWindow);
   EditWindow.setSceneEdit(Edit);
   new LevelBuilderBaseTool(Pointer);
   Edit.addTool(Pointer, true);
   Edit.setActiveTool(Pointer);
}
if ($n > 0) {
   for (%rep = 0; %rep < $Game::argv4; %rep++)
      call($case);
   echo("done " @ $case SPC $n);
}
quit();
"""

# (case, the size its growth starts from). Eight times that size cost
# seconds when the steps grew with the square: a deletion's own walks were
# cheap enough per object to need the larger start to stand out.
CASES = [("editRemove", 2000), ("builderGroup", 2000), ("builderDelete", 4000)]
FACTOR = 8


def main():
    quessa = sys.argv[1]
    cases = [c for c in CASES if len(sys.argv) < 3 or c[0] == sys.argv[2]]
    game = gameProcess.make_game({"main.cs": GAME})
    env = gameProcess.environment(game)
    failures = 0
    for case, size in cases:
        check = growth.check(quessa, game, case, size, env=env, factor=FACTOR, largest=size * FACTOR, enough=0.15,
                             timeout=300)
        print(check.line)
        if not check.ok:
            failures += 1
            continue
        failures += not growth.results_hold(check, case)
    shutil.rmtree(game, ignore_errors=True)
    return gameProcess.verdict(failures, len(cases))


if __name__ == "__main__":
    sys.exit(main())
