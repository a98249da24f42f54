// A scene of n objects walked by position with getSceneObject for three
// frames, while one object in a hundred dies as it is read and a new one is
// made at the end of the scene, as a game's frame does.
new plxSceneGraph(BenchScene);
%first = BenchScene.getSceneObjectCount();
for (%i = 0; %i < $Bench::n; %i++)
   new plxSceneObject() { scenegraph = BenchScene; };

%start = getRealTime();
%read = 0;
for (%frame = 0; %frame < 3 && $Bench::n > 0; %frame++) {
   for (%i = %first; %i < BenchScene.getSceneObjectCount(); %read++) {
      %object = BenchScene.getSceneObject(%i);
      if (%read % 100 == 99) {
         %object.delete();
         new plxSceneObject() { scenegraph = BenchScene; };
      } else
         %i++;
   }
}
%walk = getRealTime() - %start;
if (BenchScene.getSceneObjectCount() != %first + $Bench::n)
   error("sceneChurn: " @ BenchScene.getSceneObjectCount() - %first @ " objects left of " @ $Bench::n);
benchDone("walks " @ %walk);
