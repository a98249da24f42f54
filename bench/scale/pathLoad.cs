// A scene of n objects following one path, written as script text and read
// back: the text run, then the scene put together, its path finding its
// followers by their saved links.
new plxSceneGraph(BenchScene);
new plxPath(BenchRoute) { scenegraph = BenchScene; };
BenchRoute.addNode("0 0");
BenchRoute.addNode("200 0");
BenchRoute.addNode("200 200");
for (%i = 0; %i < $Bench::n; %i++) {
   %o = new plxSceneObject() { scenegraph = BenchScene; Size = "1 1"; };
   %o.place = %i;
   BenchRoute.attachObject(%o, 50 + %i % 50, 1, %i % 3, 2, "WRAP", 0, true);
}
%file = "saves/pathLoad" @ $Bench::n @ ".cs";
%start = getRealTime();
BenchScene.save(%file);
%saved = getRealTime() - %start;
BenchScene.delete();
%start = getRealTime();
exec(%file);
%read = getRealTime() - %start;
%start = getRealTime();
BenchScene.performPostInit();
%linked = getRealTime() - %start;
%wrong = BenchRoute.getAttachedObjectCount() != $Bench::n;
for (%i = 0; %i < BenchRoute.getAttachedObjectCount(); %i += 97)
   %wrong += BenchRoute.getAttachedObject(%i).place !$= %i;
if (%wrong > 0)
   error("pathLoad: followers out of place");
benchDone("save " @ %saved @ " read " @ %read @ " link " @ %linked);
