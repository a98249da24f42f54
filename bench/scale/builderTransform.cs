// The selection tool over n acquired objects in a level builder window that
// draws nothing: a drag of the pointer moves them, one scales them, one
// turns them and a rubber band takes them again (the journal of
// tests/script/editorScaleGrowth.py's case), and each step is undone and
// redone. The objects and the camera grow by the
// square root of n, so the objects are as crowded at every size. The drags
// are timed with the steps they build.
function refreshTreeView() {}

$frameSkip = 1000000;
createCanvas("Scale bench");
new plxSceneGraph(BenchScene);
BenchScene.setScenePause(true);
%scale = $Bench::n > 0 ? mSqrt($Bench::n / 2000) : 1;
for (%i = 0; %i < $Bench::n; %i++) {
   if (%i < 3)
      %at = getWord("-20 20 0", %i) * %scale SPC getWord("-15 15 0", %i) * %scale;
   else
      %at = (((%i * 37) % 3800) / 100 - 19) * %scale SPC (((%i * 91) % 2800) / 100 - 14) * %scale;
   %side = (%i < 3 ? 2 : 0.5) * %scale;
   $Bench::object[%i] = new plxSceneObject() { scenegraph = BenchScene; Position = %at; Size = %side SPC %side; };
}
new LevelBuilderSceneEdit(BenchEdit);
new GuiControlProfile(BenchProfile) { modal = true; };
new GuiControl(BenchScreen) { profile = BenchProfile; extent = "800 600"; };
BenchScreen.add(new LevelBuilderSceneWindow(BenchWindow) { profile = BenchProfile; position = "0 0";
   extent = "400 300"; });
Canvas.setContent(BenchScreen);
Canvas.showCursor();
BenchWindow.setSceneGraph(BenchScene);
BenchWindow.setSceneEdit(BenchEdit);
BenchWindow.setCurrentCameraPosition(0, 0, 100 * %scale, 75 * %scale);
BenchEdit.setSnapToGrid(false);
BenchEdit.setRotationSnap(false);
new LevelBuilderSelectionTool(BenchTool);
BenchTool.setUndoSelections(true);
BenchEdit.addTool(BenchTool, true);
BenchEdit.setActiveTool(BenchTool);
for (%i = 0; %i < $Bench::n; %i++)
   BenchEdit.acquireObject($Bench::object[%i]);

// Each step: the drag that made it, then its undo and redo.
function benchStep(%name)
{
   $Bench::result = $Bench::result @ %name @ " " @ getRealTime() - $Bench::since @ " ";
   if ($Bench::n > 0 && LevelBuilderUndoManager.getNextUndoName() !$= %name @ " Objects")
      error("builderTransform: the step is " @ LevelBuilderUndoManager.getNextUndoName());
   %start = getRealTime();
   BenchEdit.undo();
   $Bench::result = $Bench::result @ "undo" @ %name @ " " @ getRealTime() - %start @ " ";
   %start = getRealTime();
   BenchEdit.redo();
   $Bench::result = $Bench::result @ "redo" @ %name @ " " @ getRealTime() - %start @ " ";
   BenchEdit.undo();
   $Bench::since = getRealTime();
}
function builderMoved() { benchStep("Move"); }
function builderScaled() { benchStep("Scale"); }
function builderRotated() { benchStep("Rotate"); }
function builderSelected() { benchStep("Select"); }
function builderRepeat()
{
   BenchWindow.delete();
   benchDone(trim($Bench::result));
}
$Bench::since = getRealTime();
playJournal("builderTransform.jrn");
