// n objects on one layer of a scene; 500 of them, spread over the layer,
// brought to its front with setLayerDrawOrder.
new plxSceneGraph(BenchScene);
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::object[%i] = new plxSceneObject() { scenegraph = BenchScene; };

%start = getRealTime();
for (%i = 0; %i < 500 && $Bench::n > 1; %i++)
   BenchScene.setLayerDrawOrder($Bench::object[(%i * 7919) % $Bench::n], "FRONT");
benchDone("front " @ getRealTime() - %start);
