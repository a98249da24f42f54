// One character walking along the floor of a level n tiles wide and 30 high
// (its bottom two rows solid) with a CLAMP response, pulled down onto it,
// for a second of game time (62 frames).
exec("tileFrames.cs");
if ($Bench::n > 0) {
   %layer = benchLayer($Bench::n, 30);
   benchSolidRow(%layer, 28, 0, $Bench::n - 1);
   benchSolidRow(%layer, 29, 0, $Bench::n - 1);
   %walker = new plxSceneObject() { scenegraph = BenchScene; Size = "3 3"; Position = "20 110.5";
      LinearVelocity = "10 0"; CollisionActiveSend = true; CollisionResponseMode = CLAMP; };
   // Pulled down onto the floor; the level itself stays where it is.
   %walker.setConstantForce("0 50", true);
}
benchFrames(62);
