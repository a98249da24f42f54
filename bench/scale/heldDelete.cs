// A scene shown in the level builder's window: n objects made and each
// moved, so that each waits for its area to be refreshed, then all deleted
// from the first.
new plxSceneGraph(BenchScene);
new LevelBuilderSceneWindow(BenchWindow);
BenchWindow.setSceneGraph(BenchScene);
%before = BenchScene.getSceneObjectCount();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::object[%i] = new plxSceneObject() { scenegraph = BenchScene; Size = "1 1"; };
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::object[%i].setPosition(%i % 100 SPC mFloor(%i / 100));
%moved = getRealTime() - %start;
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::object[%i].delete();
%deleted = getRealTime() - %start;
if (BenchScene.getSceneObjectCount() != %before)
   error("heldDelete: " @ BenchScene.getSceneObjectCount() - %before @ " objects left");
BenchWindow.delete();
benchDone("move " @ %moved @ " delete " @ %deleted);
