// n objects on one layer of a scene; 1,000 of them, spread over the layer,
// brought to its front and 1,000 sent to its back with setLayerDrawOrder,
// first while they are members of the scene's own set (as objects made in a
// scene are), then again once they are out of it (what the layer's draw
// order costs alone: moving a member of a set is the set's own cost).
new plxSceneGraph(BenchScene);
%first = new plxSceneObject() { scenegraph = BenchScene; };
for (%i = 1; %i < $Bench::n; %i++)
   %last = new plxSceneObject() { scenegraph = BenchScene; };
// Objects made one after another have ids one after another.
if ($Bench::n > 1 && %last - %first != $Bench::n - 1)
   error("layerFront: the ids run from " @ %first @ " to " @ %last);

// Each round picks other objects, from anywhere in the layer.
function moveAll(%first, %command, %round)
{
   for (%i = 0; %i < 1000 && $Bench::n > 1; %i++)
      BenchScene.setLayerDrawOrder(%first + (%i * 7919 + %round * 1000003) % $Bench::n, %command);
}

%start = getRealTime();
moveAll(%first, "FRONT", 0);
%front = getRealTime() - %start;
%start = getRealTime();
moveAll(%first, "BACK", 1);
%back = getRealTime() - %start;

for (%i = 0; %i < $Bench::n; %i++)
   BenchScene.remove(%first + %i);
%start = getRealTime();
moveAll(%first, "FRONT", 2);
%layerFront = getRealTime() - %start;
%start = getRealTime();
moveAll(%first, "BACK", 3);
%layerBack = getRealTime() - %start;
benchDone("front " @ %front @ " back " @ %back @ " outOfSetFront " @ %layerFront @ " outOfSetBack " @ %layerBack);
