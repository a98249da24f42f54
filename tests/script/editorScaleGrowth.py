#!/usr/bin/env python3
"""editorScaleGrowth.py QUESSA [CASE [JOURNAL]]: the editors' steps over a whole screen
or scene cost in proportion to what they touch, measured as whole game
processes (growth.py: CPU time, a size-0 run taken off):

  editRemove    the GUI editor over n controls: all selected with selectAll,
                then every other one deselected with removeSelection
  builderGroup  the level builder over a scene of n objects: all acquired,
                grouped, the grouping undone, redone and undone again
  builderDelete the same scene: all acquired, deleted, the deletion undone,
                redone and undone again
  builderTransform the selection tool over n acquired objects in a level
                builder window: moved, scaled and turned by dragging with
                the pointer, each step undone, redone and undone again;
                then taken again by a rubber band, a step undone and
                redone, and the steps of every repetition kept while the
                objects are deleted at the end

The editors run without a window, as their script tests run them, but for
builderTransform, whose input is a journal (JOURNAL, made at build time from
tests/scripts/gui/journals/builderTransformGrowth.txt) played into a
window that draws nothing, once for each repetition. Each case
makes its editor with its controls or objects, does its steps, checks what
a script sees afterwards (selection orders, group members, recycle bins,
acquired counts) and deletes it all, as often as asked, then says "done";
a wrong result says "wrong:". Twice as many in the steps' cost at most four times as much:
eight times the size may cost at most sixteen times as much."""
import os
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

// ---- The selection tool ---------------------------------------------
// Objects 0 and 1 (2 x 2) mark the corners of the acquired objects' box,
// object 2 (2 x 2) its middle, where a press takes them all; the others
// (half a unit) lie inside the box. All of it, and the camera, grow by the
// square root of the size, so the objects are as crowded at every size and
// the window shows the same picture.
function transformSetUp()
{
   new plxSceneGraph(Scene);
   Scene.setScenePause(true);
   $scale = $n > 0 ? mSqrt($n / 2000) : 1;
   for (%i = 0; %i < $n; %i++) {
      if (%i < 3)
         %at = getWord("-20 20 0", %i) * $scale SPC getWord("-15 15 0", %i) * $scale;
      else
         %at = (((%i * 37) % 3800) / 100 - 19) * $scale SPC (((%i * 91) % 2800) / 100 - 14) * $scale;
      %side = (%i < 3 ? 2 : 0.5) * $scale;
      %size = %side SPC %side;
      $object[%i] = new plxSceneObject() { scenegraph = Scene; Position = %at; Size = %size; };
      $start[%i] = %at;
   }
   // The window takes the pointer; no text is drawn, so no font is named.
   new GuiControlProfile(BuilderProfile) { modal = true; };
   new GuiControl(BuilderScreen) { profile = BuilderProfile; extent = "800 600"; };
   BuilderScreen.add(new LevelBuilderSceneWindow(EditWindow) { profile = BuilderProfile; position = "0 0";
      extent = "400 300"; });
   Canvas.setContent(BuilderScreen);
   Canvas.showCursor();
   EditWindow.setSceneGraph(Scene);
   EditWindow.setSceneEdit(Edit);
   EditWindow.setCurrentCameraPosition(0, 0, 100 * $scale, 75 * $scale);
   Edit.setSnapToGrid(false);
   Edit.setRotationSnap(false);
   new LevelBuilderSelectionTool(SelectTool);
   SelectTool.setUndoSelections(true);
   Edit.addTool(SelectTool, true);
   Edit.setActiveTool(SelectTool);
   for (%i = 0; %i < $n; %i++)
      Edit.acquireObject($object[%i]);
   $rep = 0;
}
// The sampled objects' (every 97th and the three marks) `%what`: position,
// size or rotation.
function transformSample(%what)
{
   %text = "";
   for (%i = 0; %i < $n; %i += (%i < 3 ? 1 : 97)) {
      %o = $object[%i];
      switch$ (%what) {
      case "position": %text = %text @ %o.getPosition() @ ";";
      case "size": %text = %text @ %o.getSize() @ ";";
      case "rotation": %text = %text @ %o.getRotation() @ ";";
      }
   }
   return %text;
}
// A step just made by the pointer: it changed the objects' `%what`, and
// undo, redo and undo again give what it began and ended with.
function transformStep(%name, %what)
{
   if ($n == 0)
      return;
   %after = transformSample(%what);
   expect(%name @ ": the step", LevelBuilderUndoManager.getNextUndoName(), %name);
   Edit.undo();
   %before = transformSample(%what);
   if (%before $= %after)
      echo("wrong: " @ %name @ " changed nothing: " @ getSubStr(%after, 0, 200));
   Edit.redo();
   expect(%name @ ": redone", transformSample(%what), %after);
   Edit.undo();
   expect(%name @ ": undone again", transformSample(%what), %before);
}
function builderMoved()
{
   transformStep("Move Objects", "position");
   if ($n > 0)
      expect("back where they began", transformSample("position"), $startPositions);
}
function builderScaled()
{
   transformStep("Scale Objects", "size");
   if ($n > 0)
      expect("scaled back where they began", transformSample("position"), $startPositions);
}
// Undoing a turn gives the objects their rotations back but leaves them
// where the turn carried them: the next repetition starts from the same
// places.
function builderRotated()
{
   transformStep("Rotate Objects", "rotation");
   for (%i = 0; %i < $n; %i++)
      $object[%i].setPosition($start[%i]);
}
// The rubber band took every object again as a step, which undo and redo
// give back whole; it stays in the history.
function builderSelected()
{
   if ($n == 0)
      return;
   expect("the rubber band's step", LevelBuilderUndoManager.getNextUndoName(), "Select Objects");
   expect("taken by the rubber band", Edit.getAcquiredObjectCount(), $n);
   Edit.undo();
   expect("taken before it", Edit.getAcquiredObjectCount(), $n);
   Edit.redo();
   expect("taken again", Edit.getAcquiredObjectCount() SPC LevelBuilderUndoManager.getNextUndoName(),
          $n SPC "Select Objects");
}
// The window lets the scene go before the game ends, which deletes the
// objects while the history still records them: what deleting costs is
// measured by the held scene's own growth check, not here.
function finish()
{
   EditWindow.delete();
   quit();
}
function builderRepeat()
{
   $rep++;
   if ($rep < $Game::argv4) {
      playJournal("transform.jrn");
      return;
   }
   if ($n > 0) {
      expect("still acquired", Edit.getAcquiredObjectCount(), $n);
      // The pointer's steps end undone, each dropped by the next; the rubber
      // bands' steps stay.
      expect("the history", (LevelBuilderUndoManager.getUndoCount() > 0) SPC LevelBuilderUndoManager.getRedoCount(),
             "1 0");
      echo("done " @ $case SPC $n);
   }
   finish();
}

// The editors are made once, at size 0 too: what a size costs more is its
// work alone. The selection tool's case quits when its journal has played
// as often as asked.
if ($case $= "builderTransform") {
   // Nothing is drawn: the pointer's steps alone are measured.
   $frameSkip = 1000000;
   createCanvas("Editor growth");
   new LevelBuilderSceneEdit(Edit);
   transformSetUp();
   $startPositions = transformSample("position");
   playJournal("transform.jrn");
} else {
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
   finish();
}
"""

# (case, the size its growth starts from). Eight times that size cost
# seconds when the steps grew with the square: a deletion's own walks were
# cheap enough per object to need the larger start to stand out. The
# selection tool's objects outgrow the processor's caches between 4,000 and
# 16,000, which costs each of them more: its sizes both lie past that.
CASES = [("editRemove", 2000), ("builderGroup", 2000), ("builderDelete", 4000), ("builderTransform", 8000)]
FACTOR = 8
# Grouping walks every object through tables keyed by object (notifications,
# selections) in no order the caches can follow: eight times the objects run
# 1.05 times the instructions each, yet cost 8 to 20 times the CPU time on a
# loaded machine, where the larger tables miss the caches more. It may cost
# three times the objects' count; a walk of the whole scene per object still
# costs sixty-four.
LIMITS = {"builderGroup": 3 * FACTOR}


def main():
    quessa = sys.argv[1]
    cases = [c for c in CASES if len(sys.argv) < 3 or c[0] == sys.argv[2]]
    game = gameProcess.make_game({"main.cs": GAME})
    if len(sys.argv) > 3:
        shutil.copy(sys.argv[3], os.path.join(game, "transform.jrn"))
    env = gameProcess.environment(game)
    env.update({"SDL_VIDEODRIVER": "offscreen", "LP_NUM_THREADS": "0"})
    failures = 0
    for case, size in cases:
        check = growth.check(quessa, game, case, size, env=env, factor=FACTOR, limit=LIMITS.get(case),
                             largest=size * FACTOR, enough=0.15, timeout=300)
        print(check.line)
        if not check.ok:
            failures += 1
            continue
        failures += not growth.results_hold(check, case)
    shutil.rmtree(game, ignore_errors=True)
    return gameProcess.verdict(failures, len(cases))


if __name__ == "__main__":
    sys.exit(main())
