// An effect file refused part-way leaves the effect as it was: the same
// emitter objects, its graphs and their selection, its life mode and its
// place. The files are an effect the engine saved (three emitters, a quantity
// graph of five keys, at 5 5) and copies of it cut short or patched
// (records/makeEffects.sh made them).
exec("plx/support/plxCheck.cs");

new plxSceneGraph(RefusalScene);
$fx = new plxParticleEffect() { scenegraph = RefusalScene; position = "-3 2"; };
$first = $fx.addEmitter();
$second = $fx.addEmitter();
$fx.selectGraph("quantity_scale");
$fx.addDataKey(100, 2);
$fx.addDataKey(200, 3);
$fx.setEffectLifeMode(CYCLE, 2);

%damaged = "cutInSecondEmitter cutBeforeEnd unknownGraph badSecondEmitter";
for (%i = 0; %i < getWordCount(%damaged); %i++) {
   %file = getWord(%damaged, %i);
   checkPrints(%file @ " is refused", "$fx.loadEffect(\"plx/records/" @ %file @ ".eff\");",
               "plxParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
   checkEq(%file @ " leaves the emitters", $fx.getEmitterCount() SPC $fx.getEmitterObject(0) SPC
           $fx.getEmitterObject(1), "2 " @ $first SPC $second);
   checkEq(%file @ " leaves the selected graph's keys", $fx.getDataKeyCount(), 3);
   checkEq(%file @ " leaves the life mode", $fx.getEffectLifeMode(), "CYCLE 2.000000");
   checkNear(%file @ " leaves the place", $fx.getPosition(), "-3 2");
}
$third = $fx.addEmitter();
checkEq("new emitters are numbered on from the effect's own", $third.getEmitterName(), "Emitter_3");
$fx.removeEmitter($third);

check("the whole file loads", $fx.loadEffect("plx/records/whole.eff"));
checkEq("its emitters take the place of the old", $fx.getEmitterCount() SPC isObject($first) SPC isObject($second),
        "3 0 0");
checkEq("with their names", $fx.getEmitterObject(1).getEmitterName(), "Sparks");
checkEq("its graph", $fx.getDataKeyCount(), 5);
checkNear("and its place", $fx.getPosition(), "5 5");
checkDone();
