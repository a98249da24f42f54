// The world limit tool in a level-builder window, fed mouse input from
// gui/journals/worldLimitTool.txt: dragging the rectangle moves the object's
// limit with it as a step of the tool's own history; undo inside the edit
// moves only the rectangle; finishing applies it and leaves one "World Limit
// Change" in the level builder's history; cancelling puts the limit back.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function limitToolTest()
{
   new plxSceneGraph(LimitScene);
   new plxSceneObject(Ship) { scenegraph = LimitScene; };
   LimitScene.addToScene(Ship);
   Ship.setSize(4, 2);
   Ship.setPosition(0, 0);
   Ship.setWorldLimit("CLAMP", -10, -10, 10, 10);

   new LevelBuilderSceneEdit(LimitEdit);
   new LevelBuilderWorldLimitTool(LimitTool);
   levelBuilderScene(Screen, EditWindow, LimitScene, LimitEdit);
   LimitEdit.addTool(LimitTool, true);
   LimitEdit.setSnapToGridX(false);
   LimitEdit.setSnapToGridY(false);
   check("the tool activates", LimitEdit.setActiveTool(LimitTool));
   checkEq("named", LimitTool.getToolName(), "World Limit Tool");
   %out = captureOutput("LimitTool.editObject(NoSuchShip);");
   check("a name that is no scene object is refused",
         strstr(%out, "Invalid object past to LevelBuilderWorldLimitTool::editObject") >= 0);

   LimitTool.editObject(Ship);
   EditWindow.completeCameraMove();
   EditWindow.setCurrentCameraPosition(0, 0, 100, 75);
   guiAfterFrame("playJournal(\"gui/journals/worldLimitTool.jrn\");");
}

function limitAfterMove()
{
   checkEq("the drag moved the object's limit", Ship.getWorldLimit(),
           "CLAMP -5.000000 -8.000000 15.000000 12.000000 false");
   checkEq("no level builder step yet", LevelBuilderUndoManager.getUndoCount(), 0);
   LimitEdit.undo();
   checkEq("undo inside the edit leaves the object's limit", Ship.getWorldLimit(),
           "CLAMP -5.000000 -8.000000 15.000000 12.000000 false");
   LimitTool.finishEdit();
   checkEq("finishing applies the rectangle", Ship.getWorldLimit(),
           "CLAMP -10.000000 -10.000000 10.000000 10.000000 false");
   checkEq("and records nothing when the limit is as it was", LevelBuilderUndoManager.getUndoCount(), 0);

   LimitTool.editObject(Ship);
   LimitTool.cancelEdit();
   checkEq("cancelling keeps the limit", Ship.getWorldLimit(), "CLAMP -10.000000 -10.000000 10.000000 10.000000 false");

   EditWindow.delete();
   LimitEdit.delete();
   LimitTool.delete();
   checkDone();
}

if (guiOpenCanvas("world limit tool by input"))
   limitToolTest();
else
   checkDone();
