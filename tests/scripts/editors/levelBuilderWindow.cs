// A level-builder window on a scene, fed mouse and key input from
// gui/journals/levelBuilderInput.txt: the scene edit learns where the mouse
// is, events no tool takes reach the window's own callbacks, escape raises
// onEscapeTool, camera areas keep the window's aspect, and the edited scene
// stands still until the window lets it go.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function EditWindow::onMouseMove(%this, %modifier, %worldPos, %clicks) { $LB::move = %worldPos; }
function EditWindow::onMouseDown(%this, %modifier, %worldPos, %clicks) { $LB::down = %worldPos; }
function EditWindow::onMouseDragged(%this, %modifier, %worldPos, %clicks) { $LB::dragged = %worldPos; }
function EditWindow::onMouseUp(%this, %modifier, %worldPos, %clicks) { $LB::up = %worldPos; }
function EditWindow::onEscapeTool(%this) { $LB::escapes++; }

function levelBuilderWindowTest()
{
   new plxSceneGraph(EditScene);
   new plxSceneObject(Runner) { scenegraph = EditScene; };
   EditScene.addToScene(Runner);
   Runner.setLinearVelocity(40, 0);

   new LevelBuilderSceneEdit(Edit);
   new LevelBuilderBaseTool(Pointer);
   levelBuilderScene(Screen, EditWindow, EditScene, Edit, true);
   check("the tool activates through the window", levelBuilderActivate(Edit, Pointer));
   check("a tool active elsewhere is no override", !EditWindow.setToolOverride(Pointer));
   EditWindow.clearToolOverride();

   // Camera areas are widened to the window's 4:3 (the size read back is one
   // less than the area on each axis).
   EditWindow.setCurrentCameraPosition(0, 0, 100, 100);
   check("a square area is widened", near(EditWindow.getCurrentCameraSize(), 132.333, 99));
   EditWindow.setCurrentCameraPosition(0, 0, 100, 75);
   check("a 4:3 area stays", near(EditWindow.getCurrentCameraSize(), 99, 74));

   $LB::escapes = 0;
   $LB::startX = getWord(Runner.getPosition(), 0);
   guiAfterFrame("playJournal(\"gui/journals/levelBuilderInput.jrn\");");
}

function lbAfterMove()
{
   check("the edit has the mouse's world point", near(Edit.getMousePosition(), 5, 0));
   checkEq("and the camera's centre", Edit.getCameraPosition(), "0.000000 0.000000");
   checkEq("the camera's zoom", Edit.getCameraZoom(), 1);
   check("a move no tool takes reaches the window", near($LB::move, 5, 0));
}

function lbAfterDrag()
{
   check("the press reached the window", near($LB::down, 5, 0));
   check("the drag reached the window", near($LB::dragged, 15, 5));
   check("the release reached the window", near($LB::up, 15, 5));
   check("the edit followed the drag", near(Edit.getMousePosition(), 15, 5));
}

function lbAfterKeys()
{
   checkEq("escape raised onEscapeTool once", $LB::escapes, 1);
}

function lbDone()
{
   check("the edited scene stood still", mAbs(getWord(Runner.getPosition(), 0) - $LB::startX) < 0.001);
   EditWindow.delete();
   schedule(300, 0, "lbReleased");
}

function lbReleased()
{
   check("without the window the scene moves again", getWord(Runner.getPosition(), 0) > $LB::startX + 1);
   Edit.delete();
   Pointer.delete();
   checkDone();
}

if (guiOpenCanvas("level builder window by input"))
   levelBuilderWindowTest();
else
   checkDone();
