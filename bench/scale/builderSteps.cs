// The level builder over a scene of n objects: all acquired (select all),
// grouped and the grouping undone; all acquired again, deleted and the
// deletion undone. Each step watches every object it records.
function refreshTreeView() {}

new plxSceneGraph(BenchScene);
for (%i = 0; %i < $Bench::n; %i++) {
   %object = new plxSceneObject() { scenegraph = BenchScene; };
   $Bench::object[%i] = %object;
}
new LevelBuilderSceneEdit(BenchEdit);
new LevelBuilderSceneWindow(BenchWindow);
BenchWindow.setSceneEdit(BenchEdit);
new LevelBuilderBaseTool(BenchTool);
BenchEdit.addTool(BenchTool, true);
BenchEdit.setActiveTool(BenchTool);

function selectAll()
{
   BenchEdit.clearAcquisition();
   for (%i = 0; %i < $Bench::n; %i++)
      BenchEdit.acquireObject($Bench::object[%i]);
}

%members = BenchScene.getSceneObjectCount();
%start = getRealTime();
selectAll();
%acquired = getRealTime() - %start;

%start = getRealTime();
BenchEdit.groupAcquiredObjects();
%grouped = getRealTime() - %start;
%group = BenchScene.getObject(BenchScene.getCount() - 1);
%inGroup = %group.getClassName() $= "plxSceneObjectGroup" ? %group.getCount() : 0;

%start = getRealTime();
BenchEdit.undo();
%ungrouped = getRealTime() - %start;

selectAll();
%start = getRealTime();
BenchEdit.deleteAcquiredObjects();
%deleted = getRealTime() - %start;
%inBin = BenchEdit.getRecycledObjectCount();

%start = getRealTime();
BenchEdit.undo();
%restored = getRealTime() - %start;

if ($Bench::n > 0 && (%inGroup != $Bench::n || %inBin != $Bench::n + 1 ||
    BenchEdit.getAcquiredObjectCount() != $Bench::n || BenchScene.getSceneObjectCount() != %members))
   error("builderSteps: " @ %inGroup SPC %inBin SPC BenchEdit.getAcquiredObjectCount() SPC
         BenchScene.getSceneObjectCount());
BenchWindow.delete();
BenchEdit.delete();
BenchTool.delete();
BenchScene.delete();
benchDone("acquire " @ %acquired @ " group " @ %grouped @ " undoGroup " @ %ungrouped @ " delete " @ %deleted @
          " undoDelete " @ %restored);
