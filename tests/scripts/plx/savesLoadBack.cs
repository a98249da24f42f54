// What the engine saves it loads back: effects with many emitters and
// graphs with many keys, tile maps with many layers. An object holding more
// than its file can is refused at the save, with a line naming the limit,
// and the file it would have replaced stays as it was.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(RoundScene);

// The effect of a file as one line: its emitter count, the selected graph's
// key count and two of its keys, and the same of its last emitter.
function effectLine(%fx)
{
   %last = %fx.getEmitterObject(%fx.getEmitterCount() - 1);
   return %fx.getEmitterCount() SPC %fx.getDataKeyCount() SPC %fx.getDataKey(1) SPC
          %fx.getDataKey(%fx.getDataKeyCount() - 1) SPC "|" SPC %last.getEmitterName() SPC
          %last.getDataKeyCount() SPC %last.getDataKey(4999);
}

// 257 emitters, an effect graph of 5,000 keys and an emitter graph of as
// many: each was more than a file used to take.
$fx = new plxParticleEffect() { scenegraph = RoundScene; };
for (%i = 0; %i < 257; %i++)
   $fx.addEmitter();
$fx.selectGraph("quantity_scale");
for (%i = 1; %i < 5000; %i++)
   $fx.addDataKey(%i / 5, %i % 7);
%last = $fx.getEmitterObject(256);
%last.setEmitterName("Last");
%last.selectGraph("red_life");
for (%i = 1; %i < 5000; %i++)
   %last.addDataKey(%i / 5000, (%i % 3) / 2);
%effectFile = checkPath("many.eff");
%saved = effectLine($fx);
check("the effect saves", $fx.saveEffect(%effectFile));
%copy = new plxParticleEffect() { scenegraph = RoundScene; };
check("and loads", %copy.loadEffect(%effectFile));
%copy.selectGraph("quantity_scale");
%copy.getEmitterObject(256).selectGraph("red_life");
checkEq("whole", effectLine(%copy), %saved);
%copy.delete();

%emitterFile = checkPath("many.emt");
check("the emitter saves", %last.saveEmitter(%emitterFile));
%other = $fx.getEmitterObject(0);
check("and loads", %other.loadEmitter(%emitterFile));
%other.selectGraph("red_life");
checkEq("with its keys", %other.getDataKeyCount() SPC %other.getDataKey(4999), "5000 " @ %last.getDataKey(4999));

// Beyond the limits: each save is refused with its line, and the file saved
// above is left whole.
%crc = getFileCRC(%effectFile);
%sceneFile = checkPath("scene.scn");
check("the scene saves", RoundScene.saveScene(%sceneFile));
%sceneCrc = getFileCRC(%sceneFile);
for (%i = 257; %i < 4097; %i++)
   $fx.addEmitter();
checkPrints("4,097 emitters are refused", "$saved = $fx.saveEffect(\"" @ %effectFile @ "\");",
            "plxParticleEffect::saveEffect() - Cannot save 4097 emitters: an effect file holds at most 4096 emitters!");
checkEq("the save answers 0", $saved, 0);
checkEq("and the old file stays", getFileCRC(%effectFile), %crc);
checkPrints("a scene holding them is refused", "$saved = RoundScene.saveScene(\"" @ %sceneFile @ "\");",
            "plxSceneGraph::saveScene() - Cannot save 4097 emitters: an effect file holds at most 4096 emitters!");
checkEq("its save answers 0", $saved, 0);
checkEq("and its old file stays", getFileCRC(%sceneFile), %sceneCrc);
while ($fx.getEmitterCount() > 4096)
   $fx.removeEmitter($fx.getEmitterObject(4096), true);
check("4,096 emitters save", $fx.saveEffect(%effectFile));
%copy = new plxParticleEffect() { scenegraph = RoundScene; };
check("and load", %copy.loadEffect(%effectFile));
checkEq("all of them", %copy.getEmitterCount(), 4096);
%copy.delete();
$fx.delete();

// A key no finite number gives no place in a graph, and no file holds one.
$fx = new plxParticleEffect() { scenegraph = RoundScene; };
$fx.selectGraph("quantity_scale");
checkEq("a time that is no number is refused", $fx.addDataKey("nan", 1), -1);
checkEq("as is minus infinity", $fx.addDataKey("-inf", 1), -1);
checkEq("the graph keeps its key", $fx.getDataKeyCount(), 1);
$fx.delete();

// Tile maps: 4,096 layers save and load; one more is refused.
$map = RoundScene.getGlobalTileMap();
for (%i = 0; %i < 4096; %i++)
   $map.createTileLayer(1, 1, 1, 1);
%mapFile = checkPath("many.map");
check("4,096 layers save", $map.saveTileMap(%mapFile));
%mapCrc = getFileCRC(%mapFile);
$map.createTileLayer(1, 1, 1, 1);
checkPrints("4,097 are refused", "$saved = $map.saveTileMap(\"" @ %mapFile @ "\");",
            "plxTileMap::saveTileMap() - Cannot save 4097 tile layers: a tile map file holds at most 4096 layers!");
checkEq("the save answers 0", $saved, 0);
checkEq("and the old file stays", getFileCRC(%mapFile), %mapCrc);
check("which loads", $map.loadTileMap(%mapFile));
checkEq("with its layers", $map.getTileLayerCount(), 4096);
checkDone();
