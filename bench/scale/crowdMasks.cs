// n objects crowded into 4 x 4 units, each sending and receiving collisions,
// whose masks make them ignore each other (graph group 1, colliding with
// group 2 only); they drift and bounce off the crowd's edges for a second of
// game time (62 frames).
exec("tileFrames.cs");
for (%i = 0; %i < $Bench::n; %i++) {
   %o = new plxSceneObject() { scenegraph = BenchScene; Size = "0.25 0.25"; GraphGroup = 1;
      Position = 100.2 + (%i % 61) * 0.06 SPC 100.2 + (mFloor(%i / 61) % 61) * 0.06;
      LinearVelocity = ((%i * 37) % 11 - 5) * 0.1 SPC ((%i * 91) % 13 - 6) * 0.1;
      CollisionActiveSend = true; CollisionActiveReceive = true;
      WorldLimitMode = BOUNCE; WorldLimitMin = "100 100"; WorldLimitMax = "104 104"; };
   %o.setCollisionGroups(2);
}
benchFrames(62);
