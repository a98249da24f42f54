// A box with a CLAMP response sliding down a wall of tiles past an opening,
// frame by frame, each case in a scene of its own stepping at a fixed rate.
// A square box exactly on the wall's edge only touches the corner of the
// tile after the opening as it slides along that tile's face, and goes on at
// full speed. A box with its corners cut, as docs/physics.md shows, goes past
// the opening whatever the tiles' size, the wall's place, the length of the
// steps, and whether it slid down beside the wall or ran into it on a slant
// first.
exec("plx/support/plxCheck.cs");

$pref::backgroundSleepTime = 1;
$timeAdvance = 10;
check("createCanvas", createCanvas("Tile walls"));
datablock plxImageMapDatablock(WallImage) { imageName = "plx/images/square"; imageMode = FULL; };

// A wall of 10 tiles of %size down x %left to %left + %size, without its
// fifth (y from -%size to 0), and a box of three quarters of a tile sliding
// down beside it at 5 tiles a second: on the wall's edge, or starting a fifth
// of a tile away and moving towards it too (%slant).
function slideCase(%size, %left, %rate, %cut, %slant)
{
   %scene = new plxSceneGraph() { scenePhysicsFPSActive = true; scenePhysicsTargetFPS = %rate; };
   %layer = %scene.getGlobalTileMap().createTileLayer(2, 10, %size, %size);
   %layer.setArea(%left - %size, -5 * %size, %left + %size, 5 * %size);
   %layer.CollisionActiveReceive = true;
   for (%row = 0; %row < 10; %row++)
      if (%row != 4) {
         %layer.setStaticTile(1, %row, WallImage, 0);
         %layer.setTileCollisionActive(1, %row, true);
      }
   %half = 0.375 * %size;
   %box = new plxSceneObject() { scenegraph = %scene; size = 2 * %half SPC 2 * %half;
      position = %left - %half - (%slant ? 0.2 * %size : 0) SPC -3.5 * %size;
      CollisionActiveSend = true; CollisionResponseMode = CLAMP; };
   if (%cut)
      %box.setCollisionPolyCustom(8, "-0.9 -1 0.9 -1 1 -0.7 1 0.7 0.9 1 -0.9 1 -1 0.7 -1 -0.7");
   %box.setLinearVelocity(%slant ? %size : 0, 5 * %size);
   %box.caseName = "size " @ %size @ ", wall at " @ %left @ ", " @ %rate @ " steps a second" @
                   (%slant ? ", on a slant" : "") @ (%cut ? ", corners cut" : ", square");
   %box.tile = %size;
   return %box;
}

%places = "4 0" TAB "3.3 10" TAB "3.3 7.1" TAB "1.7 -3.35" TAB "2.5 0.3" TAB "0.9 1.13" TAB "1.1 2.37";
%rates = "100 60 30";
$cases = 0;
for (%p = 0; %p < getFieldCount(%places); %p++)
   for (%r = 0; %r < getWordCount(%rates); %r++)
      for (%slant = 0; %slant < 2; %slant++)
         $cut[$cases++] = slideCase(getWord(getField(%places, %p), 0), getWord(getField(%places, %p), 1),
                                    getWord(%rates, %r), true, %slant);
// Where the box stands exactly on the wall's edge.
for (%r = 0; %r < getWordCount(%rates); %r++)
   $square[%r] = slideCase(4, 0, getWord(%rates, %r), false, false);

// The boxes reach the opening's far side after 0.7 seconds.
function checkSlides()
{
   for (%i = 1; %i <= $cases; %i++)
      check($cut[%i].caseName @ ": past the opening (at " @ $cut[%i].getPosition() @ ")",
            $cut[%i].getPositionY() > $cut[%i].tile);
   for (%r = 0; %r < 3; %r++) {
      check($square[%r].caseName @ ": past the opening (at " @ $square[%r].getPosition() @ ")",
            $square[%r].getPositionY() > 4 && $square[%r].getPositionX() == -1.5);
      checkNear($square[%r].caseName @ ": at full speed", $square[%r].getLinearVelocity(), "0 20");
   }
   checkDone();
}
schedule(1500, 0, "checkSlides");
