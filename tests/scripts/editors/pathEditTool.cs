// The path edit tool in a level-builder window, fed mouse input from
// gui/journals/pathEditTool.txt: clicks add nodes where they lie between
// their neighbours, a drag moves a node onto the grid, a Bezier handle turns
// and stretches its node, and each change is one step of the history.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function pathEditToolTest()
{
   new plxSceneGraph(PathScene);
   new plxPath(EditedPath) { scenegraph = PathScene; };
   PathScene.addToScene(EditedPath);
   new plxPath(CurvedPath) { scenegraph = PathScene; };
   PathScene.addToScene(CurvedPath);
   CurvedPath.setPathType("BEZIER");
   CurvedPath.addNode("0 0", -1, 10, 90);

   new LevelBuilderSceneEdit(PathEdit);
   new LevelBuilderPathEditTool(PathTool);
   levelBuilderScene(PathScreen, PathWindow, PathScene, PathEdit);
   PathWindow.setCurrentCameraPosition(0, 0, 100, 75);

   checkEq("the tool's name", PathTool.getToolName(), "Path Tool");
   %out = captureOutput("PathTool.editObject(PathScene);");
   check("only paths are edited", strstr(%out, "Invalid object passed to LevelBuilderPathedTool::editObject") >= 0);
   check("the tool activates", levelBuilderActivate(PathEdit, PathTool));
   PathTool.editObject(EditedPath);
   guiAfterFrame("playJournal(\"gui/journals/pathEditTool.jrn\");");
}

function pathAfterClicks()
{
   checkEq("two clicks added two nodes", EditedPath.getNodeCount(), 2);
   check("the second went first", near(EditedPath.getNode(0), 20, 0));
   check("the first is after it", near(EditedPath.getNode(1), 0, 0));
   checkEq("each is a step", LevelBuilderUndoManager.getUndoCount(), 2);
   checkEq("named for what it did", LevelBuilderUndoManager.getNextUndoName(), "Add Path Node");
}

function pathAfterDrag()
{
   check("the dragged node snapped to the grid", near(EditedPath.getNode(0), 25, 0));
   checkEq("the move is a step", LevelBuilderUndoManager.getNextUndoName(), "Move Path Node");
   PathEdit.undo();
   check("undo puts it back", near(EditedPath.getNode(0), 20, 0));
   PathEdit.redo();
   check("redo moves it again", near(EditedPath.getNode(0), 25, 0));
   PathTool.finishEdit();
   check("finishing fits the path's box to its nodes", near(EditedPath.getPosition(), 12.5, 0));
   PathTool.editObject(CurvedPath);
}

function pathDone()
{
   %node = CurvedPath.getNode(0);
   check("the node stayed put", near(%node, 0, 0));
   check("the handle turned it", mAbs(getWord(%node, 2) - 180) < 0.01);
   check("and stretched it to twice the distance", mAbs(getWord(%node, 3) - 8) < 0.01);
   checkEq("the turn is a step", LevelBuilderUndoManager.getNextUndoName(), "Rotate Path Node");
   CurvedPath.delete();
   checkEq("deleting the path takes its steps", LevelBuilderUndoManager.getUndoCount(), 3);
   PathScreen.delete();
   PathEdit.delete();
   PathTool.delete();
   checkDone();
}

if (guiOpenCanvas("path edit tool by input"))
   pathEditToolTest();
else
   checkDone();
