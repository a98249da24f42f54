// Particle effects as a game makes them: two emitters built by script, their
// graphs edited through the selected-graph methods, saved with saveEffect and
// loaded into a second effect with the same graphs, emitters and life mode;
// then a KILL effect that stops emitting and deletes itself.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(FxScene);
$fx = new plxParticleEffect(SavedFx) { scenegraph = FxScene; };
checkPrints("no emitters", "$fx.playEffect();", "plxParticleEffect::playEffect() - Cannot Play; no emitters!");
$first = $fx.addEmitter();
$second = $fx.addEmitter();
checkEq("emitters", $fx.getEmitterCount(), 2);
checkEq("named in order", $first.getEmitterName() SPC $second.getEmitterName(), "Emitter_1 Emitter_2");
checkEq("found by name", $fx.findEmitterObject("Emitter_2"), $second);
checkEq("parent", $second.getParentEffect(), $fx.getId());
$second.setEmitterName("Sparks");
$second.setEmitterType("linex");
checkEq("emitter type", $second.getEmitterType(), "LINEX");
$second.setParticleOrientationMode("sideways");
checkEq("unknown orientation", $second.getParticleOrientationMode(), "FIXED");
$second.setPivotPoint("0 1");
checkNear("pivot", $second.getPivotPoint(), "0 1");
$second.setBlending(true, "SRC_ALPHA", "ONE");
checkEq("blending", $second.getBlending(), "1 SRC_ALPHA ONE");

checkPrints("no graph selected", "$fx.addDataKey(1, 2);", "plxParticleEffect::addDataKey() - No Graph Selected!");
// An unknown graph name is followed by the names there are.
checkPrints("unknown graph", "$fx.selectGraph(\"nothing\");",
            "plxParticleEffect::selectGraph() - Invalid Graph Selected! (nothing)");
checkPrints("the effect's graphs listed", "$fx.selectGraph(\"nothing\");",
            "plxParticleEffect::selectGraph() - Graphs are: particlelife_scale quantity_scale sizex_scale " @
            "sizey_scale speed_scale spin_scale fixedforce_scale randommotion_scale visibility_scale " @
            "emissionforce_base emissionforce_var emissionangle_base emissionangle_var emissionarc_base emissionarc_var");
checkPrints("the emitter's graphs listed", "$first.selectGraph(\"Quantity_base\");",
            "plxParticleEmitter::selectGraph() - Graphs are: particlelife_base particlelife_var quantity_base " @
            "quantity_var sizex_base sizex_var sizex_life sizey_base sizey_var sizey_life speed_base speed_var " @
            "speed_life spin_base spin_var spin_life fixedforce_base fixedforce_var fixedforce_life " @
            "randommotion_base randommotion_var randommotion_life emissionforce_base emissionforce_var " @
            "emissionangle_base emissionangle_var emissionarc_base emissionarc_var red_life green_life blue_life " @
            "visibility_life");
$fx.selectGraph("speed_scale");
checkEq("key added", $fx.addDataKey(500, 3), 1);
checkNear("key read", $fx.getDataKey(1), "500 3");
checkNear("interpolated", $fx.getGraphValue(250), 2);
check("repeat", $fx.setTimeRepeat(1));
$second.selectGraph("red_life");
$second.addDataKey(0.5, 0.25);
$second.setValueScale(2);
checkEq("emitter keys", $second.getDataKeyCount(), 2);

checkPrints("CYCLE needs a time", "$fx.setEffectLifeMode(CYCLE);",
            "plxParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
$fx.setEffectLifeMode(CYCLE, 2);
checkEq("life mode", $fx.getEffectLifeMode(), "CYCLE 2.000000");

function SavedFx::onEffectSaved(%this) { $saved++; }
%file = checkPath("two.eff");
check("saved", $fx.saveEffect(%file));
checkEq("onEffectSaved", $saved, 1);

$copy = new plxParticleEffect() { scenegraph = FxScene; };
check("loaded", $copy.loadEffect(%file));
checkEq("same emitters", $copy.getEmitterCount(), 2);
%a = $copy.getEmitterObject(0);
%b = $copy.getEmitterObject(1);
checkEq("same names in order", %a.getEmitterName() SPC %b.getEmitterName(), "Emitter_1 Sparks");
checkEq("same life mode", $copy.getEffectLifeMode(), "CYCLE 2.000000");
$copy.selectGraph("speed_scale");
checkEq("same effect graph", $copy.getDataKey(1) SPC $copy.getTimeRepeat(), $fx.getDataKey(1) SPC $fx.getTimeRepeat());
%b.selectGraph("red_life");
checkEq("same emitter graph", %b.getDataKey(1) SPC %b.getValueScale(), $second.getDataKey(1) SPC $second.getValueScale());
checkEq("same settings", %b.getEmitterType() SPC %b.getBlending(), "LINEX 1 SRC_ALPHA ONE");

checkEq("fast-forward", getWord($copy.moveEffectTo(1, 0.5), 0), "true");
$copy.moveEmitter(0, 1);
checkEq("moved", $copy.getEmitterObject(0), %b);

// KILL: one second of emission, then the effect goes when its last particle has.
function FxKill::onStopEffect(%this) { $killStopped = 1; }
$kill = new plxParticleEffect(FxKill) { scenegraph = FxScene; };
$killId = $kill.getId();
$kill.addEmitter();
$kill.getEmitterObject(0).selectGraph("particlelife_base");
$kill.getEmitterObject(0).setDataKeyValue(0, 0.2);
$kill.setEffectLifeMode(KILL, 0.3);
check("playing", $kill.playEffect());
checkWaitFor("the KILL effect to go", "!isObject($killId)", "killed();");

function killed()
{
   checkEq("stopped first", $killStopped, 1);
   checkDone();
}
