// Records whose counts promise more than their files hold are refused before
// anything is made or read for those counts: an emitter file of 1.2 KB whose
// graph claims 4,096 keys, and a tile layer file of 340 bytes that claims
// 4,096 by 4,096 cells. Both were saved by the engine and their counts raised.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(HostileScene);
$fx = new plxParticleEffect() { scenegraph = HostileScene; };
$emitter = $fx.addEmitter();
$emitter.selectGraph("particlelife_base");
checkEq("a fresh graph holds its one key", $emitter.getDataKeyCount(), 1);
checkPrints("the emitter file is refused", "$emitter.loadEmitter(\"plx/records/manyKeys.emt\");",
            "plxParticleEmitter::loadEmitter() - Error Loading Emitter!");
checkEq("and no key of it was taken", $emitter.getDataKeyCount(), 1);

$map = HostileScene.getGlobalTileMap();
$layer = $map.createTileLayer("4 3", "2 2");
check("the tile layer file is refused", !$layer.loadTileLayer("plx/records/manyCells.lyr"));
check("without a grid of its size", $layer.getTileCount() !$= "4096 4096");
checkDone();
