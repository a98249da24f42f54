// The sort point tool in a level-builder window, fed mouse input from
// gui/journals/sortPointTool.txt: a click places the sort point in the
// object's local units ("Moved Sort Point"), a click that leaves it where it
// is records nothing, a click outside resets it to the centre; the edit
// shows the object unrotated and finishing restores its rotation.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

// Pointer positions are whole pixels: a pixel and a half of slack.
$LevelBuilder::slack = 0.06;

function sortPointToolTest()
{
   new plxSceneGraph(SortScene);
   new plxSceneObject(Ship) { scenegraph = SortScene; };
   SortScene.addToScene(Ship);
   Ship.setSize(20, 10);
   Ship.setPosition(0, 0);
   Ship.setRotation(90);

   new LevelBuilderSceneEdit(SortEdit);
   new LevelBuilderSortPointTool(SortTool);
   levelBuilderScene(Screen, EditWindow, SortScene, SortEdit);
   check("the tool activates", levelBuilderActivate(SortEdit, SortTool));
   checkEq("named", SortTool.getToolName(), "Sort Point Tool");
   %out = captureOutput("SortTool.editObject(NoSuchShip);");
   check("a name that is no scene object is refused",
         strstr(%out, "Invalid object passed to LevelBuilderSortPointTool::editObject") >= 0);

   SortTool.editObject(Ship);
   checkEq("the edited object is shown unrotated", Ship.getRotation(), 0);
   EditWindow.completeCameraMove();
   EditWindow.setCurrentCameraPosition(0, 0, 100, 75);
   guiAfterFrame("playJournal(\"gui/journals/sortPointTool.jrn\");");
}

function sortAfterClick()
{
   check("the sort point is the click's local point", near(Ship.getSortPoint(), 0.5, 0.5));
   checkEq("one step", LevelBuilderUndoManager.getUndoCount(), 1);
   checkEq("named", LevelBuilderUndoManager.getNextUndoName(), "Moved Sort Point");
}

function sortAfterOutside()
{
   check("a click outside resets the sort point", near(Ship.getSortPoint(), 0, 0));
   checkEq("the click in place added no step", LevelBuilderUndoManager.getUndoCount(), 2);
   SortEdit.undo();
   check("undo restores it", near(Ship.getSortPoint(), 0.5, 0.5));

   SortTool.finishEdit();
   checkEq("finishing restores the rotation", Ship.getRotation(), 90);
   EditWindow.delete();
   SortEdit.delete();
   SortTool.delete();
   checkDone();
}

if (guiOpenCanvas("sort point tool by input"))
   sortPointToolTest();
else
   checkDone();
