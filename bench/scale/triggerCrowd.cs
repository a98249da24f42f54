// One trigger around n objects of half a unit in ten rows a unit apart, a
// unit apart in each, jiggling about inside their strip and touching the
// trigger every frame (and nothing else: their masks leave out each
// other), for a second of game time (62 frames); the strip is as long as
// the objects need, so they are as crowded at every size. The trigger
// counts who enters and leaves.
exec("tileFrames.cs");
if ($Bench::n > 0) {
   %length = mCeil($Bench::n / 10) + 2;
   new plxTrigger(BenchZone) { scenegraph = BenchScene; Position = %length / 2 SPC 6; Size = %length + 2 SPC 14;
      StayCallback = false; };
   for (%i = 0; %i < $Bench::n; %i++) {
      %o = new plxSceneObject() { scenegraph = BenchScene; Size = "0.5 0.5"; GraphGroup = 1;
         Position = 1.5 + mFloor(%i / 10) SPC 1.5 + %i % 10;
         LinearVelocity = ((%i * 37) % 11 - 5) * 0.1 SPC ((%i * 91) % 13 - 6) * 0.1;
         CollisionActiveSend = true; WorldLimitMode = BOUNCE; WorldLimitMin = "1 1";
         WorldLimitMax = %length - 1 SPC 11; };
      %o.setCollisionGroups(0);
   }
}
function BenchZone::onEnter(%this, %object) { $Bench::entered++; }
function BenchZone::onLeave(%this, %object) { $Bench::left++; }
benchFrames(62);
