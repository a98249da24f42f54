// n objects of 4 x 4 along a level, one every 40 units on one line (a coin,
// an enemy or a pickup each), every one sending and receiving collisions and
// pacing to and fro at 8 units a second within its own 20 units, for a second
// of game time (62 frames): a level 40 n units long, many times the span of
// the scene's default grid (bins of 20 units, 256 of them a side).
exec("tileFrames.cs");
for (%i = 0; %i < $Bench::n; %i++) {
   %x = 20 + %i * 40;
   new plxSceneObject() { scenegraph = BenchScene; Size = "4 4"; Position = %x SPC 100;
      LinearVelocity = (%i % 2 ? 8 : -8) SPC 0; CollisionActiveSend = true; CollisionActiveReceive = true;
      WorldLimitMode = BOUNCE; WorldLimitMin = %x - 12 SPC 0; WorldLimitMax = %x + 12 SPC 200; };
}
benchFrames(62);
