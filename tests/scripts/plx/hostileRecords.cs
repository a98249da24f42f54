// Records whose counts promise more than their files hold are refused before
// anything is made or read for those counts: an emitter file of 1.2 KB whose
// graph claims 4,096 keys, and a tile layer file of 340 bytes that claims
// 4,096 by 4,096 cells. Both were saved by the engine and their counts raised.
// Tile layer records whose pan is no number are refused.
// Emitter records asking for floods of particles change nothing when refused
// and are held to the engine's ranges when read.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(HostileScene);
$fx = new plxParticleEffect() { scenegraph = HostileScene; };
$emitter = $fx.addEmitter();
$emitter.selectGraph("particlelife_base");
checkEq("a fresh graph holds its one key", $emitter.getDataKeyCount(), 1);
checkPrints("the emitter file is refused", "$emitter.loadEmitter(\"plx/records/manyKeys.emt\");",
            "plxParticleEmitter::loadEmitter() - Error Loading Emitter!");
checkEq("and no key of it was taken", $emitter.getDataKeyCount(), 1);

// Two emitter records of 264 bytes written by hand in the engine's layout,
// whose graphs ask for a million particles a second, scaled a thousandfold,
// each living a million seconds. The first claims a particle it does not
// hold, so it is refused after its graphs and settings were read: the
// emitter keeps what it had, and plays as it did. The second is whole: it
// loads with its ranges held to the built-in ones, so it emits a thousand a
// second, and a long play stops at the emitter's cap of live particles.
$flood = $fx.addEmitter();
$flood.selectGraph("quantity_base");
checkPrints("the record claiming a particle it lacks is refused",
            "$flood.loadEmitter(\"plx/records/floodRefused.emt\");",
            "plxParticleEmitter::loadEmitter() - Error Loading Emitter!");
checkEq("the refused record named nothing", $flood.getEmitterName(), "Emitter_2");
checkNear("the rate keeps its range", $flood.getMinValue() SPC $flood.getMaxValue(), "0 1000");
checkNear("and its key", $flood.getDataKey(0), "0 10");
$flood.selectGraph("particlelife_base");
checkNear("the life keeps its range", $flood.getMaxValue(), 1000);
$fx.removeEmitter($emitter);
checkEq("the effect plays as it did: ten a second", getWord($fx.moveEffectTo(0.5, 0.5), 1), 5);

check("the whole record loads", $flood.loadEmitter("plx/records/floodHeld.emt"));
checkEq("and names the emitter", $flood.getEmitterName(), "flood");
$flood.selectGraph("quantity_base");
checkNear("the rate is held to its built-in range", $flood.getMinValue() SPC $flood.getMaxValue(), "0 1000");
$flood.selectGraph("particlelife_base");
checkNear("and so is the life", $flood.getMaxValue(), 1000);
checkEq("one step of 100 seconds makes the cap of live particles", getWord($fx.moveEffectTo(100, 100), 1), 65536);
checkEq("and so does the step after", getWord($fx.moveEffectTo(200, 100), 1), 65536);

$map = HostileScene.getGlobalTileMap();
$layer = $map.createTileLayer("4 3", "2 2");
check("the tile layer file is refused", !$layer.loadTileLayer("plx/records/manyCells.lyr"));
check("without a grid of its size", $layer.getTileCount() !$= "4096 4096");

// A layer record whose pan or pan speed is no number (4 bytes of a layer the
// engine saved, made by makeTileLayers.sh) is refused; the whole record loads.
check("the whole layer loads", $layer.loadTileLayer("plx/records/wholeLayer.lyr"));
checkEq("with its pan and speed", $layer.getPanPositionX() SPC $layer.getPanPositionY() SPC $layer.getAutoPanX() SPC
        $layer.getAutoPanY(), "1.25 2.5 0.5 0.75");
checkPrints("a pan that is no number is refused", "$layer.loadTileLayer(\"plx/records/nanPan.lyr\");",
            "plxTileLayer::setPanPosition() - Invalid pan position (nan, 2.500000) ignored!");
checkPrints("so is a pan speed", "$layer.loadTileLayer(\"plx/records/infAutoPan.lyr\");",
            "plxTileLayer::setAutoPan() - Invalid auto-pan speed (0.500000, inf) ignored!");
checkEq("and the layer keeps the pan it had", $layer.getPanPositionX() SPC $layer.getPanPositionY(), "1.25 2.5");
checkDone();
