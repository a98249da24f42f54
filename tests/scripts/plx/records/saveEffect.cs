// Saves the effect that makeEffects.sh cuts and patches into damaged copies:
// three emitters (the second named Sparks), a quantity graph of five keys, at
// 5 5. Run by makeEffects.sh as: quessa main.cs plx/records/saveEffect.cs
new plxSceneGraph(SaveScene);
%fx = new plxParticleEffect() { scenegraph = SaveScene; position = "5 5"; };
%fx.addEmitter();
%fx.addEmitter().setEmitterName("Sparks");
%fx.addEmitter();
%fx.selectGraph("quantity_scale");
for (%i = 1; %i <= 4; %i++)
   %fx.addDataKey(%i * 100, %i);
if (%fx.saveEffect("plx/records/whole.eff"))
   echo("saved plx/records/whole.eff");
quit();
