// A level n / 2 tiles of 20 units wide with a floor two tiles deep, n coins
// of 8 x 8 above it (one every 10 units, 16 units over the floor) and one
// player of 12 x 16 walking along the floor at 80 units a second, for a
// second of game time (62 frames). The coins are triggers that count what
// the player takes (chain 0), or sprites with collisions off (chain 1): what
// a coin costs a frame while nothing moves near it, beside what a sprite
// that takes no part in collisions does.
exec("tileFrames.cs");
if ($Bench::n > 0) {
   %wide = mCeil($Bench::n / 2) + 2;
   %layer = BenchScene.getGlobalTileMap().createTileLayer(%wide, 30, 20, 20);
   %layer.setArea(0, 0, %wide * 20, 600);
   %layer.CollisionActiveReceive = true;
   for (%x = 0; %x < %wide; %x++)
      for (%y = 28; %y < 30; %y++) {
         %layer.setStaticTile(%x, %y, BenchTile, 0);
         %layer.setTileCollisionActive(%x, %y, true);
      }
   for (%i = 0; %i < $Bench::n; %i++) {
      %position = 25 + %i * 10 SPC 540;
      if ($Bench::chain == 1)
         new plxStaticSprite() { scenegraph = BenchScene; imageMap = BenchTile; Size = "8 8"; Position = %position; };
      else
         new plxTrigger() { class = BenchCoin; scenegraph = BenchScene; Size = "8 8"; Position = %position;
            StayCallback = false; LeaveCallback = false; };
   }
   %player = new plxSceneObject(BenchPlayer) { scenegraph = BenchScene; Size = "12 16"; Position = "30 552";
      LinearVelocity = "80 0"; CollisionActiveSend = true; CollisionResponseMode = CLAMP; };
   %player.setConstantForce("0 900", true);
}
function BenchCoin::onEnter(%this, %object)
{
   if (%object == BenchPlayer.getId()) {
      $Bench::taken++;
      %this.safeDelete();
   }
}
benchFrames(62);
