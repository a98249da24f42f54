// n objects of a scene joining a group of that scene one by one, the
// group's size read after each join, as a loader or an editor reading as
// it goes does.
new plxSceneGraph(BenchScene);
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::member[%i] = new plxSceneObject() { scenegraph = BenchScene; Size = "2 2"; Position = %i * 0.5 SPC %i * 0.25; };
%group = new plxSceneObjectGroup();
BenchScene.addToScene(%group);
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++) {
   %group.add($Bench::member[%i]);
   %size = %group.getSize();
}
%joined = getRealTime() - %start;
if ($Bench::n > 0 && VectorDist(%size, ($Bench::n - 1) * 0.5 + 2 SPC ($Bench::n - 1) * 0.25 + 2) > 0.01)
   error("groupBounds: a group of size " @ %size);
benchDone("join " @ %joined);
