// The link point tool in a level-builder window, fed mouse input from
// gui/journals/linkPointTool.txt: a press inside the edited object adds a
// link point that the same drag moves, as one "Add Link Point" step; a drag
// on a link point is a "Move Link Point" step; undo and redo step through
// both; a name that is no scene object is refused with the tool's warning.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

// Pointer positions are whole pixels: a pixel and a half of slack.
$LevelBuilder::slack = 0.3;

function linkPointToolTest()
{
   new plxSceneGraph(LinkScene);
   new plxSceneObject(Ship) { scenegraph = LinkScene; };
   LinkScene.addToScene(Ship);
   Ship.setSize(20, 10);
   Ship.setPosition(0, 0);
   Ship.setRotation(30);

   new LevelBuilderSceneEdit(LinkEdit);
   new LevelBuilderLinkPointTool(LinkTool);
   levelBuilderScene(Screen, EditWindow, LinkScene, LinkEdit);
   check("the tool activates", levelBuilderActivate(LinkEdit, LinkTool));
   checkEq("the link point tool goes by the mount tool's name", LinkTool.getToolName(), "Mount Tool");

   %out = captureOutput("LinkTool.editObject(NoSuchShip);");
   check("a name that is no scene object is refused",
         strstr(%out, "Invalid object passed to LevelBuilderLinkPointTool::editObject") >= 0);
   check("argument counts are held", strstr(captureOutput("LinkTool.finishEdit(1);"), "wrong number of arguments") >= 0);

   LinkTool.editObject(Ship);
   checkEq("the edited object is shown unrotated", Ship.getRotation(), 0);
   // Skip the framing move: the journal's points are in the fixture's view.
   EditWindow.completeCameraMove();
   EditWindow.setCurrentCameraPosition(0, 0, 100, 75);
   guiAfterFrame("playJournal(\"gui/journals/linkPointTool.jrn\");");
}

function linkAfterAdd()
{
   checkEq("one link point was added", Ship.getLinkCount(), 1);
   check("it followed the drag", near(Ship.getLinkPoint(1), -5, 2.5));
   checkEq("the press and drag are one step", LevelBuilderUndoManager.getUndoCount(), 1);
   checkEq("named", LevelBuilderUndoManager.getNextUndoName(), "Add Link Point");
}

function linkAfterMove()
{
   check("the link point moved to the corner", near(Ship.getLinkPoint(1), 9.75, -4.75));
   checkEq("as a move step", LevelBuilderUndoManager.getNextUndoName(), "Move Link Point");
   LinkEdit.undo();
   check("undo puts it back", near(Ship.getLinkPoint(1), -5, 2.5));
   LinkEdit.undo();
   checkEq("and removes the added one", Ship.getLinkCount(), 0);
   LinkEdit.redo();
   check("redo brings it back with its id", near(Ship.getLinkPoint(1), -5, 2.5));

   LinkTool.finishEdit();
   checkEq("finishing restores the rotation", Ship.getRotation(), 30);
   EditWindow.delete();
   LinkEdit.delete();
   LinkTool.delete();
   checkDone();
}

if (guiOpenCanvas("link point tool by input"))
   linkPointToolTest();
else
   checkDone();
