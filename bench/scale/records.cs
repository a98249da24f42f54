// The two hostile records (an emitter file whose graph claims 4,096 keys, a
// tile layer file claiming 4,096 by 4,096 cells) loaded n times each.
new plxSceneGraph(BenchScene);
%effect = new plxParticleEffect() { scenegraph = BenchScene; };
%emitter = %effect.addEmitter();
%layer = BenchScene.getGlobalTileMap().createTileLayer("4 3", "2 2");

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %emitter.loadEmitter("records/manyKeys.emt");
%emitterMs = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %layer.loadTileLayer("records/manyCells.lyr");
benchDone("emitter " @ %emitterMs @ " layer " @ (getRealTime() - %start));
