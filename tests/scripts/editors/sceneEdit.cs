// The level builder's scene edit through scripts: tools, acquisition and its
// callbacks, delete, group and break-apart steps in "LevelBuilderUndoManager",
// the recycle bin, guides, and the settings the editor's interface reads.

function LevelBuilderSceneEdit::onAcquireObject(%this, %object) { $SE::log = $SE::log @ "acquire:" @ %object.getName() @ " "; }
function LevelBuilderSceneEdit::onAcquireObjectSet(%this, %set) { $SE::log = $SE::log @ "set:" @ %set.getName() @ " "; }
function LevelBuilderSceneEdit::onRelinquishObject(%this, %object) { $SE::log = $SE::log @ "drop:" @ %object.getName() @ " "; }
function LevelBuilderSceneEdit::onObjectDeleted(%this, %object) { $SE::log = $SE::log @ "deleted:" @ %object.getName() @ " "; }
function LevelBuilderSceneEdit::onObjectResurrected(%this, %object) { $SE::log = $SE::log @ "back:" @ %object.getName() @ " "; }
function LevelBuilderSceneEdit::onToolActivate(%this, %tool) { $SE::log = $SE::log @ "on:" @ %tool.getName() @ " "; }
function LevelBuilderSceneEdit::onToolDeactivate(%this, %tool) { $SE::log = $SE::log @ "off:" @ %tool.getName() @ " "; }
function LevelBuilderSceneEdit::setHistoryUndoManager(%this, %manager) { $SE::history = %manager; }
function refreshTreeView() { $SE::refreshes++; }

// The group that holds %object among the scene's top-level members, or 0.
function groupOf(%object)
{
   for (%i = 0; %i < EditScene.getCount(); %i++) {
      %member = EditScene.getObject(%i);
      if (%member.getClassName() $= "plxSceneObjectGroup" && %member.isMember(%object))
         return %member;
   }
   return 0;
}

new plxSceneGraph(EditScene);
new plxSceneObject(A) { scenegraph = EditScene; };
new plxSceneObject(B) { scenegraph = EditScene; };
new plxSceneObject(C) { scenegraph = EditScene; };
EditScene.addToScene(A);
EditScene.addToScene(B);
EditScene.addToScene(C);

new LevelBuilderSceneEdit(Edit);
new LevelBuilderSceneWindow(EditWindow);
EditWindow.setSceneEdit(Edit);
checkEq("the window is the edit's last window", Edit.getLastWindow(), EditWindow.getId());
checkEq("the window knows its edit", EditWindow.getSceneEdit(), Edit.getId());
new LevelBuilderBaseTool(Pointer);
new LevelBuilderBaseEditTool(Mover);
checkEq("tools have default names", Pointer.getToolName() @ "|" @ Mover.getToolName(), "Base Tool|Edit Base Tool");
Mover.setToolTexture("moveIcon");
checkEq("a tool keeps its texture name", Mover.getToolTexture(), "moveIcon");

// Tools.
check("a tool is added as the default", Edit.addTool(Pointer, true));
check("a second tool is added", Edit.addTool(Mover));
$SE::out = captureOutput("$SE::r = Edit.addTool(Pointer);");
check("a tool is added only once", !$SE::r && strstr($SE::out, "The tool Pointer already exists in this tool manager.") >= 0);
$SE::out = captureOutput("$SE::r = Edit.setActiveTool(NoTool);");
check("an unknown tool is refused", !$SE::r && strstr($SE::out, "Unable to find tool NoTool.") >= 0);

// Acquisition needs an active tool.
$SE::log = "";
Edit.acquireObject(A);
checkEq("without a tool nothing is acquired", Edit.getAcquiredObjectCount() @ $SE::log, "0");
check("the pointer becomes active", Edit.setActiveTool(Pointer));
checkEq("the history shown is the edit's", $SE::history, LevelBuilderUndoManager.getId());
Edit.acquireObject(A);
Edit.acquireObject(B);
checkEq("one object, then a set", $SE::log, "on:Pointer acquire:A set: ");
checkEq("two are acquired", Edit.getAcquiredObjectCount(), 2);
check("A is acquired", Edit.isAcquired(A));
check("C is not", !Edit.isAcquired(C));
check("a name that is no object is not acquired", !Edit.isAcquired(NoSuchObject));
checkEq("the acquired set is a script object", Edit.getAcquiredObjects().getCount(), 2);

// Grouping makes a step; undo and redo take it apart and back.
Edit.groupAcquiredObjects();
$SE::group = groupOf(A);
check("the acquired objects share a new group", $SE::group != 0 && groupOf(B) == $SE::group);
checkEq("grouping is a step", LevelBuilderUndoManager.getNextUndoName(), "Group Objects");
Edit.undo();
check("undo takes the objects out again", groupOf(A) == 0);
Edit.redo();
checkEq("redo puts them back", groupOf(A), $SE::group);

// Acquiring both members of a group acquires the group.
$SE::log = "";
Edit.clearAcquisition();
checkEq("clearing drops each object once", $SE::log, "drop:A drop:B ");
$SE::group.setName("Pair");
$SE::log = "";
Edit.acquireObject(A);
Edit.acquireObject(B);
checkEq("the group is acquired", $SE::log, "acquire:A set:Pair ");
checkEq("the acquired group is known", Edit.getAcquiredGroup(), $SE::group);

// Deleting recycles; undo brings the objects back and acquires them.
$SE::log = "";
$SE::refreshes = 0;
Edit.deleteAcquiredObjects();
checkEq("both went to the bin with their emptied group", Edit.getRecycledObjectCount(), 3);
checkEq("the bin's first entry", Edit.getRecycledObject(0), A.getId());
checkEq("no entry below the bin", Edit.getRecycledObject(-1), 0);
checkEq("no entry past the bin", Edit.getRecycledObject(3), 0);
check("the objects left the scene", !isObject(A.getSceneGraph()));
checkEq("the tree was refreshed", $SE::refreshes, 1);
Edit.undo();
checkEq("undo empties the bin", Edit.getRecycledObjectCount(), 0);
checkEq("the objects are back in their group", groupOf(A) @ groupOf(B), $SE::group @ $SE::group);
checkEq("and acquired", Edit.getAcquiredObjectCount(), 2);

// Breaking apart always makes a step.
Edit.breakApartAcquiredObjects();
check("the members left their group", groupOf(A) == 0);
checkEq("break apart is a step", LevelBuilderUndoManager.getNextUndoName(), "Break Apart Objects");
Edit.undo();
checkEq("undo regroups them", groupOf(A), $SE::group);

// Moving to and from the bin by hand.
Edit.moveToRecycleBin(C);
checkEq("C is in the bin", Edit.getRecycledObject(0), C.getId());
Edit.moveFromRecycleBin(C);
checkEq("C is back", C.getSceneGraph(), EditScene.getId());
Edit.moveFromRecycleBin(C);
checkEq("a second restore does nothing", Edit.getRecycledObjectCount(), 0);

// Switching tools.
$SE::log = "";
check("the mover becomes active", Edit.setActiveTool(Mover));
checkEq("the old tool goes off before the new one is announced", $SE::log, "off:Pointer on:Mover ");
checkEq("the active tool", Edit.getActiveTool(), Mover.getId());
check("the mover is removed", Edit.removeTool(Mover));
checkEq("no tool is active then", Edit.getActiveTool(), 0);
$SE::out = captureOutput("$SE::r = Edit.removeTool(Mover);");
check("a tool is removed only once", !$SE::r && strstr($SE::out, "The tool Mover does not exist in this tool manager.") >= 0);

// A deleted history is made again under its name.
LevelBuilderUndoManager.delete();
Edit.groupAcquiredObjects();
check("a new history takes the name", isObject(LevelBuilderUndoManager));

// Guides and settings.
Edit.addXGuide(10);
Edit.addXGuide(20);
Edit.addXGuide(30);
Edit.removeXGuide(10);
Edit.removeXGuide(11);
Edit.addYGuide(-5);
Edit.removeYGuide(-5);
Edit.setGridSizeX(2.5);
checkEq("grid x", Edit.getGridSnapX(), 2.5);
checkEq("grid y", Edit.getGridSnapY(), 5);
Edit.setSnapToGridY(false);
checkEq("snapping needs both axes", Edit.getSnapToGrid() @ Edit.getSnapToGridX() @ Edit.getSnapToGridY(), "010");
Edit.setGridColor(255, 128, 0);
checkEq("grid colour with alpha 255", Edit.getGridColor(), "255 128 0 255");
checkEq("fill colour", Edit.getFillColor(), "77 77 77 255");
Edit.setDesignResolution(1024, 768);
checkEq("design resolution", Edit.getDesignResolution(), "1024 768");
Edit.setRotationSnap(true);
Edit.setRotationSnapAngle(15);
Edit.setRotationSnapThreshold(3);
checkEq("rotation snap", Edit.getRotationSnap() @ " " @ Edit.getRotationSnapAngle() @ " " @ Edit.getRotationSnapThreshold(), "1 15 3");
Edit.setGridVisibility(false);
checkEq("visibilities", Edit.getGridVisibility() @ Edit.getCameraVisibility() @ Edit.getGuidesVisibility(), "011");
checkEq("no mouse event yet", Edit.getMousePosition(), "0.000000 0.000000");
$SE::out = captureOutput("Edit.setLastWindow(EditScene);");
check("only scene windows are last windows", strstr($SE::out, "LevelBuilderSceneEdit::setLastWindow - Invalid Scene Window!") >= 0);
checkEq("the last window stays", Edit.getLastWindow(), EditWindow.getId());
$SE::out = captureOutput("Edit.clearAcquisition(EditScene);");
check("clearing a non-object warns", strstr($SE::out, "LevelBuilderSceneEdit::clearAcquisition - Invalid object specified.") >= 0);

EditWindow.delete();
checkEq("a deleted window leaves no last window", Edit.getLastWindow(), 0);
Edit.delete();
Pointer.delete();
Mover.delete();
EditScene.delete();
checkDone();
