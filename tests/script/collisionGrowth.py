#!/usr/bin/env python3
"""collisionGrowth.py QUESSA [CASE ...]: the frames of a scene cost what the
objects that move in it touch, whatever the size of the level they move
in, measured by the real executable (growth.py: CPU time of whole game
processes, a size-0 run taken off):

  floor   a level n tiles wide and 30 high, its bottom two rows solid, and
          objects that send collisions flying above the floor (n = 25 and
          200);
  walker  the same level, and characters walking on its floor with a CLAMP
          response (n = 50 and 400);
  square  a level n by n tiles with its bottom row solid, and the flyers
          (n = 40 and 160);
  solid   a level n by n tiles, every tile solid, and objects moving over it
          (n = 20 and 40);
  crowd   n objects crowded into 4 x 4 units, all sending and receiving
          collisions, whose masks make them ignore each other (n = 1,000 and
          4,000: twice as long a crowd costs twice as much);
  along   n objects along a level, one every 40 units (a coin, an enemy or
          a pickup each), all sending and receiving collisions and pacing
          within their own 24 units: the level is n times 40 units long,
          many times the span of the scene's grid of 256 bins of 20 units
          (n = 6,400 and 25,600: four times the objects cost four times as
          much, each search meeting only its neighbours).

Whatever the level's size, the objects move in the same few screens of it,
the same way: the bigger level may cost at most twice what the smaller one
does (a crowd four times as large, or four times the objects along a
level four times as long, at most eight times). The game repeats a
second of game time (62 frames of 16 ms) as many times as asked, over a
level and objects it made once, then checks where the objects ended."""
import os
import shutil
import sys

import gameProcess
import growth

GAME = r"""
$case = $Game::argv2;
$n = $Game::argv3;
$reps = $Game::argv4 $= "" ? 1 : $Game::argv4;
function wrong(%what)
{
   quitWithErrorMessage($case @ " at " @ $n @ ": " @ %what);
}

// Game time moves 16 ms a frame and nothing is drawn; without the focus
// the game sleeps a millisecond between frames instead of spinning.
$timeAdvance = 16;
$frameSkip = 1000000;
$pref::backgroundSleepTime = 1;
createCanvas("Collision growth");
datablock plxImageMapDatablock(GrowthTile) { imageName = "quadrants.png"; imageMode = FULL; };
new plxSceneGraph(Scene);

/// A level of `wide` x `high` tiles of 4 x 4 units from (0, 0), its rows
/// from `firstSolid` down solid.
function level(%wide, %high, %firstSolid)
{
   %layer = Scene.getGlobalTileMap().createTileLayer(%wide, %high, 4, 4);
   %layer.setArea(0, 0, %wide * 4, %high * 4);
   %layer.CollisionActiveReceive = true;
   for (%y = %firstSolid; %y < %high; %y++)
      for (%x = 0; %x < %wide; %x++) {
         %layer.setStaticTile(%x, %y, GrowthTile, 0);
         %layer.setTileCollisionActive(%x, %y, true);
      }
}

/// `count` objects of 3 x 3 that send collisions (but not with each other:
/// they are in graph group 1 and collide with group 0), moving at 8 units a
/// second in directions of their own and bouncing off the edges of the box
/// from `low` to `high`, where they start in rows.
function movers(%count, %low, %high, %fields)
{
   %span = %high - %low - 4;
   for (%i = 0; %i < %count; %i++) {
      %o = new plxSceneObject() { scenegraph = Scene; Size = "3 3"; GraphGroup = 1;
         Position = %low + 2 + (%i * 7.3) % %span SPC %low + 2 + (%i * 3.1) % %span;
         CollisionActiveSend = true; WorldLimitMode = BOUNCE;
         WorldLimitMin = %low SPC %low; WorldLimitMax = %high SPC %high; };
      %o.setLinearVelocityPolar(%i * 37, 8);
      %o.setCollisionGroups(0);
      if (%fields !$= "")
         eval(%o @ "." @ %fields);
      $mover[%i] = %o;
   }
   $movers = %count;
}

function within(%low, %high)
{
   for (%i = 0; %i < $movers; %i++) {
      %p = $mover[%i].getPosition();
      if (getWord(%p, 0) < %low || getWord(%p, 0) > %high || getWord(%p, 1) < %low || getWord(%p, 1) > %high)
         wrong("object " @ %i @ " left the box for " @ %p);
   }
}

function floor()
{
   level($n, 30, 28);
   movers(1000, 0, 100);
}
function floorDone() { within(0, 100); }

// Characters on the floor's top (y = 112), walking to and fro along its
// first 100 units.
function walker()
{
   level($n, 30, 28);
   for (%i = 0; %i < 400; %i++) {
      %o = new plxSceneObject() { scenegraph = Scene; Size = "3 3"; GraphGroup = 1;
         Position = 2 + %i * 0.24 SPC 110.5; CollisionActiveSend = true; CollisionResponseMode = CLAMP;
         WorldLimitMode = BOUNCE; WorldLimitMin = "0 -1000"; WorldLimitMax = "100 1000"; };
      %o.setLinearVelocity(%i % 2 ? 10 : -10, 0);
      // Pulled down onto the floor; the level itself stays where it is.
      %o.setConstantForce("0 50", true);
      %o.setCollisionGroups(0);
      $mover[%i] = %o;
   }
   $movers = 400;
}
function walkerDone()
{
   for (%i = 0; %i < $movers; %i++)
      if (mAbs($mover[%i].getPositionY() - 110.5) > 0.1)
         wrong("walker " @ %i @ " left the floor for " @ $mover[%i].getPosition());
}

function square()
{
   level($n, $n, $n - 1);
   movers(1000, 0, 100);
}
function squareDone() { within(0, 100); }

// The objects pass over the tiles without being pushed off them.
function solid()
{
   level($n, $n, 0);
   movers(300, 10, 70, "CollisionPhysicsSend = false;");
}
function solidDone() { within(10, 70); }

function crowd()
{
   for (%i = 0; %i < $n; %i++) {
      %o = new plxSceneObject() { scenegraph = Scene; Size = "0.25 0.25"; GraphGroup = 1;
         Position = 100.2 + (%i % 61) * 0.06 SPC 100.2 + (mFloor(%i / 61) % 61) * 0.06;
         LinearVelocity = ((%i * 37) % 11 - 5) * 0.1 SPC ((%i * 91) % 13 - 6) * 0.1;
         CollisionActiveSend = true; CollisionActiveReceive = true; CollisionCallback = true;
         WorldLimitMode = BOUNCE; WorldLimitMin = "100 100"; WorldLimitMax = "104 104"; };
      %o.setCollisionGroups(2);
      $mover[%i] = %o;
   }
   $movers = $n;
}
function crowdDone()
{
   if ($hits > 0)
      wrong($hits @ " collisions in a crowd that ignores itself");
   for (%i = 0; %i < $movers; %i += 97) {
      %p = $mover[%i].getPosition();
      if (getWord(%p, 0) < 100 || getWord(%p, 0) > 104 || getWord(%p, 1) < 100 || getWord(%p, 1) > 104)
         wrong("object " @ %i @ " left the crowd for " @ %p);
   }
}
function plxSceneObject::onCollision(%this) { $hits++; }

// Nothing touches: each object paces within its own stretch of the line.
function along()
{
   for (%i = 0; %i < $n; %i++) {
      %x = 20 + %i * 40;
      $mover[%i] = new plxSceneObject() { scenegraph = Scene; Size = "4 4"; Position = %x SPC 100;
         LinearVelocity = (%i % 2 ? 8 : -8) SPC 0; CollisionActiveSend = true; CollisionActiveReceive = true;
         CollisionCallback = true; WorldLimitMode = BOUNCE; WorldLimitMin = %x - 12 SPC 0;
         WorldLimitMax = %x + 12 SPC 200; };
   }
   $movers = $n;
}
function alongDone()
{
   if ($hits > 0)
      wrong($hits @ " collisions between objects 40 units apart");
   for (%i = 0; %i < $movers; %i += 97) {
      %x = getWord($mover[%i].getPosition(), 0);
      if (mAbs(%x - (20 + %i * 40)) > 12.5)
         wrong("object " @ %i @ " left its stretch for " @ %x);
   }
}

// Size 0 runs the same frames over an empty scene.
if ($n > 0)
   call($case);
$frames = $reps * 62;
$frame = -1;
function Scene::onUpdateScene(%this)
{
   if ($frame++ < $frames)
      return;
   if ($n > 0)
      call($case @ "Done");
   quit();
}
"""

# (case, the smaller size, how many times larger the other is, the most
# that may cost more, the CPU seconds of work that make a size measurable)
CASES = [
    ("floor", 25, 8, 2, 0.3),
    ("walker", 50, 8, 2, 0.3),
    ("square", 40, 4, 2, 0.3),
    # Laying the larger level's 1,200 more tiles from script costs about a
    # quarter of a second's frames: the frames are measured long enough to
    # leave it far behind.
    ("solid", 20, 2, 2, 0.8),
    ("crowd", 1000, 4, 8, 0.3),
    ("along", 6400, 4, 8, 0.3),
]


def main():
    quessa = sys.argv[1]
    only = sys.argv[2:]
    folder = gameProcess.make_game({"main.cs": GAME})
    here = os.path.dirname(os.path.abspath(__file__))
    shutil.copy(os.path.join(here, "..", "scripts", "gui", "images", "quadrants.png"), folder)
    env = gameProcess.environment(folder)
    env["SDL_VIDEODRIVER"] = "offscreen"
    # The software renderer's own threads would add CPU time of their own.
    env["LP_NUM_THREADS"] = "0"
    failures = checks = 0
    for case, size, factor, limit, enough in CASES:
        if only and case not in only:
            continue
        checks += 1
        result = growth.check(quessa, folder, case, size, factor=factor, limit=limit, largest=size * factor,
                              enough=enough, env=env)
        print(result.line)
        failures += not result.ok
    shutil.rmtree(folder, ignore_errors=True)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
