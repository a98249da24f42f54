// The shared-image scene cleared away with clearScene.
exec("sharedScene.cs");

%start = getRealTime();
BenchScene.clearScene(true);
%cleared = getRealTime() - %start;
if (BenchScene.getSceneObjectCount() != 0)
   error("sharedClear: " @ BenchScene.getSceneObjectCount() @ " objects left");
benchDone("clear " @ %cleared);
