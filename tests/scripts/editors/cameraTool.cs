// The camera tool in a level-builder window, fed mouse input from
// gui/journals/cameraToolInput.txt: the view zooms out to twice the camera
// area, a drag inside the area moves it (one step of the tool's own history),
// a corner handle resizes it about its centre keeping its shape, and leaving
// the tool writes the scene's camera fields as one "Camera Change" step.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function CameraTool::onCameraChanged(%this, %position, %size) { $Cam::tool = %position @ "/" @ %size; }
function LevelBuilderSceneEdit::onCameraChanged(%this, %oldPosition, %oldSize, %newPosition, %newSize)
{
   $Cam::edit = %oldPosition @ "/" @ %oldSize @ "/" @ %newPosition @ "/" @ %newSize;
}

function cameraToolTest()
{
   new plxSceneGraph(CameraScene);
   new LevelBuilderSceneEdit(CameraEdit);
   new LevelBuilderCameraTool(CameraTool);
   new LevelBuilderBaseTool(CameraPointer);

   // The script methods: a text of two numbers, the origin when it has fewer.
   checkEq("the area starts 100 by 75", CameraTool.getCameraSize(), "100.000000 75.000000");
   CameraTool.setCameraPosition("10 20");
   checkEq("a position is set from two numbers", CameraTool.getCameraPosition(), "10.000000 20.000000");
   CameraTool.setCameraPosition("7");
   checkEq("one number is no position", CameraTool.getCameraPosition(), "0.000000 0.000000");
   CameraTool.setCameraSize("5");
   checkEq("one number is no size", CameraTool.getCameraSize(), "0.000000 0.000000");
   CameraTool.setCameraSize("3 4 5");
   checkEq("numbers past two are ignored", CameraTool.getCameraSize(), "3.000000 4.000000");
   CameraTool.setCameraPosition("0 0");
   CameraTool.setCameraSize("100 75");

   levelBuilderScene(CameraScreen, CameraWindow, CameraScene, CameraEdit, true);
   CameraWindow.setCurrentCameraPosition(0, 0, 100, 75);
   CameraEdit.addTool(CameraPointer, true);
   CameraEdit.addTool(CameraTool);
   check("the camera tool activates", CameraEdit.setActiveTool(CameraTool));
   CameraWindow.completeCameraMove();
   check("the view shows twice the area", near(CameraWindow.getCurrentCameraSize(), 199, 149));
   guiAfterFrame("playJournal(\"gui/journals/cameraToolInput.jrn\");");
}

function camAfterMove()
{
   checkEq("the drag moved the area", CameraTool.getCameraPosition(), "10.000000 0.000000");
   checkEq("and told the tool", $Cam::tool, "10.000000 0.000000/100.000000 75.000000");
   checkEq("the scene is not written while the tool is active", CameraScene.cameraPosition, "");
   CameraEdit.undo();
   checkEq("undo takes back the drag", CameraTool.getCameraPosition(), "0.000000 0.000000");
   CameraEdit.redo();
   checkEq("redo brings it again", CameraTool.getCameraPosition(), "10.000000 0.000000");
   checkEq("the editor's history is untouched", LevelBuilderUndoManager.getUndoCount(), 0);
}

function camAfterResize()
{
   checkEq("the handle resized about the centre", CameraTool.getCameraPosition(), "10.000000 0.000000");
   checkEq("keeping the shape", CameraTool.getCameraSize(), "120.000000 90.000000");
   check("leaving the tool works", CameraEdit.setActiveTool(CameraPointer));
   checkEq("the scene has the new position", CameraScene.cameraPosition, "10.000000 0.000000");
   checkEq("and size", CameraScene.cameraSize, "120.000000 90.000000");
   checkEq("the edit heard of the change",
           $Cam::edit, "0.000000 0.000000/100.000000 75.000000/10.000000 0.000000/120.000000 90.000000");
   checkEq("one step in the editor's history", LevelBuilderUndoManager.getUndoCount(), 1);
   checkEq("named for the camera", LevelBuilderUndoManager.getNextUndoName(), "Camera Change");
   CameraEdit.undo();
   checkEq("its undo writes the old area back", CameraScene.cameraSize, "100.000000 75.000000");
   CameraWindow.delete();
   CameraEdit.delete();
   CameraTool.delete();
   CameraPointer.delete();
   checkDone();
}

if (guiOpenCanvas("camera tool by input"))
   cameraToolTest();
else
   checkDone();
