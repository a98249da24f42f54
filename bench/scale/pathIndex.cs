// n objects following one path, read by their places from the first to the
// last with getAttachedObject, as a script listing a path's followers does;
// then one is deleted and they are read again.
new plxSceneGraph(BenchScene);
new plxPath(BenchRoute) { scenegraph = BenchScene; };
BenchRoute.addNode("0 0");
BenchRoute.addNode("200 0");
BenchRoute.addNode("200 200");
BenchRoute.addNode("0 200");
for (%i = 0; %i < $Bench::n; %i++) {
   $Bench::follower[%i] = new plxSceneObject() { scenegraph = BenchScene; Size = "1 1"; };
   BenchRoute.attachObject($Bench::follower[%i], 50 + %i % 50, 1, %i % 4, 3, "WRAP", 0, true);
}
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %wrong += BenchRoute.getAttachedObject(%i) != $Bench::follower[%i];
%walked = getRealTime() - %start;
if ($Bench::n > 0)
   $Bench::follower[0].delete();
%start = getRealTime();
for (%i = 1; %i < $Bench::n; %i++)
   %wrong += BenchRoute.getAttachedObject(%i - 1) != $Bench::follower[%i];
%again = getRealTime() - %start;
if (%wrong > 0)
   error("pathIndex: " @ %wrong @ " followers out of place");
benchDone("walk " @ %walked @ " afterDelete " @ %again);
