#!/usr/bin/env python3
"""plxScaleGrowth.py QUESSA [CASE ...]: a trigger, a path and a group cost
what they hold, measured by the real executable (growth.py: CPU time of
whole game processes, a size-0 run taken off):

  trigger      one trigger with n objects inside it, each jiggling about
               and touching it every frame, as crowded at both sizes (n =
               2,000 and 16,000);
  path         n objects following one path round a square (n = 2,000 and
               8,000);
  groupBounds  n objects joining a group one by one, its size read after
               each join, and the group's bounds checked against the
               objects' own (n = 1,000 and 4,000);
  pathIndex    n objects following one path, read by their places from
               the first to the last sixteen times a repetition, while
               between the repetitions one leaves and joins again, one is
               deleted and a new one joins (n = 8,000 and 64,000);
  heldDelete   a scene shown in the level builder's window: n objects
               made, each moved (so each waits for its area to be
               refreshed), then all deleted from the last (n = 16,000 and
               128,000);
  pathLoad     n followers of one path, in a scene of as many other
               objects, as a level's saved text leaves them, linked when
               the scene is put together (n = 1,000 and 4,000).

Four times the objects may cost at most eight times as much (eight times
the trigger's, the path walk's and the held scene's at most sixteen): linear work costs four,
a walk of every object for each of them sixteen. The frame cases repeat 80
frames of 16 ms as many times as asked over objects made once; the group
case moves its objects into a new group as many times, the path walk case
walks its followers sixteen times as many, the held scene makes and deletes
its objects as many times, the path load writes and reads its scene as
many times."""
import sys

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
createCanvas("Scale growth");
new plxSceneGraph(Scene);

// Objects of half a unit in ten rows a unit apart, a unit apart in each,
// moving slowly and bouncing inside the strip they stand in; they touch the
// trigger around the strip (graph group 0) and nothing else. The strip is
// as long as the objects need, so they are as crowded at every size.
function trigger()
{
   %length = mCeil($n / 10) + 2;
   new plxTrigger(Zone) { scenegraph = Scene; Position = %length / 2 SPC 6; Size = %length + 2 SPC 14;
      StayCallback = false; };
   for (%i = 0; %i < $n; %i++) {
      %o = new plxSceneObject() { scenegraph = Scene; Size = "0.5 0.5"; GraphGroup = 1;
         Position = 1.5 + mFloor(%i / 10) SPC 1.5 + %i % 10;
         LinearVelocity = ((%i * 37) % 11 - 5) * 0.1 SPC ((%i * 91) % 13 - 6) * 0.1;
         CollisionActiveSend = true; WorldLimitMode = BOUNCE; WorldLimitMin = "1 1";
         WorldLimitMax = %length - 1 SPC 11; };
      %o.setCollisionGroups(0);
   }
}
function Zone::onEnter(%this, %object) { $entered++; }
function Zone::onLeave(%this, %object) { $left++; }
function triggerDone()
{
   if ($entered != $n || $left != 0)
      wrong($entered @ " entered and " @ $left @ " left");
}

// A square path of side 200; the objects start at its four corners in
// turn, at speeds of their own.
function path()
{
   new plxPath(Route) { scenegraph = Scene; };
   Route.addNode("0 0");
   Route.addNode("200 0");
   Route.addNode("200 200");
   Route.addNode("0 200");
   for (%i = 0; %i < $n; %i++) {
      %o = new plxSceneObject() { scenegraph = Scene; Size = "1 1"; };
      Route.attachObject(%o, 50 + %i % 50, 1, %i % 4, 3, "WRAP", 0, true);
      $follower[%i] = %o;
   }
}
function pathDone()
{
   if (Route.getAttachedObjectCount() != $n)
      wrong(Route.getAttachedObjectCount() @ " followers");
   for (%i = 0; %i < $n; %i += 97) {
      %p = $follower[%i].getPosition();
      %x = getWord(%p, 0);
      %y = getWord(%p, 1);
      // A step may carry it past a corner by up to its speed's share of a frame.
      if (%x < -2 || %x > 202 || %y < -2 || %y > 202 || (%x > 2 && %x < 198 && %y > 2 && %y < 198))
         wrong("follower " @ %i @ " left the square for " @ %p);
   }
}

// The followers of path(), walked by their places as a script lists them,
// where a follower that leaves gives its place to the last one and a deleted
// one's followers move up one place. A repetition walks them sixteen times,
// so that it outweighs making the followers, whose cost a loaded machine
// varies most. Each walk reads every place: the ids
// read must mix (by exclusive or) to those of the followers, and every 97th
// place, with the places changed since the last walk, must hold the
// follower the path's order puts there. Between the repetitions one
// follower leaves and joins again, one near the end is deleted and a new
// one joins.
function pathIndex()
{
   path();
   $mix = 0;
   for (%i = 0; %i < $n; %i++)
      $mix ^= $follower[%i];
   %changed = "";
   for (%r = 0; %r < $reps; %r++) {
      for (%walk = 0; %walk < 16; %walk++) {
         %mix = 0;
         for (%i = 0; %i < $n; %i++) {
            %o = Route.getAttachedObject(%i);
            %mix ^= %o;
            if (%i % 97 == 0 && %o != $follower[%i])
               %changed = %changed SPC %i;
         }
         if (%mix != $mix)
            return wrong("walk " @ %r @ ": the followers read are not those attached");
      }
      for (%w = 0; %w < getWordCount(%changed); %w++) {
         %i = getWord(%changed, %w);
         if (Route.getAttachedObject(%i) != $follower[%i])
            return wrong("walk " @ %r @ ": place " @ %i @ " holds " @ Route.getAttachedObject(%i) @ ", not " @
                         $follower[%i]);
      }
      %last = $n - 1;
      %k = (%r * 7919) % $n;
      %o = $follower[%k];
      Route.detachObject(%o);
      Route.attachObject(%o, 60, 1, 0, 3, "WRAP", 0, false);
      $follower[%k] = $follower[%last];
      $follower[%last] = %o;
      %j = %last - %r % 7;
      $mix ^= $follower[%j];
      $follower[%j].delete();
      %changed = %k;
      for (%i = %j; %i < %last; %i++) {
         $follower[%i] = $follower[%i + 1];
         %changed = %changed SPC %i;
      }
      $follower[%last] = new plxSceneObject() { scenegraph = Scene; Size = "1 1"; };
      Route.attachObject($follower[%last], 70, 1, 0, 3, "WRAP", 0, false);
      $mix ^= $follower[%last];
      %changed = %changed SPC %last;
   }
}
function pathIndexDone()
{
   if (Route.getAttachedObjectCount() != $n)
      wrong(Route.getAttachedObjectCount() @ " followers");
}

// Objects of 2 x 2 along a rising line: each join widens the group by one
// step. Every repetition moves them all into a new group.
function groupBounds()
{
   for (%i = 0; %i < $n; %i++)
      $member[%i] = new plxSceneObject() { scenegraph = Scene; Size = "2 2"; Position = %i * 0.5 SPC %i * 0.25; };
   for (%r = 0; %r < $reps; %r++) {
      %group = new plxSceneObjectGroup();
      Scene.addToScene(%group);
      for (%i = 0; %i < $n; %i++) {
         %group.add($member[%i]);
         %size = %group.getSize();
         %centre = %group.getPosition();
      }
      %want = (($n - 1) * 0.5 + 2) SPC (($n - 1) * 0.25 + 2);
      if (VectorDist(%size, %want) > 0.01 || VectorDist(%centre, VectorScale(VectorSub(%want, "2 2"), 0.5)) > 0.01)
         wrong("a group of size " @ %size @ " about " @ %centre @ ", not " @ %want);
   }
}
function groupBoundsDone() {}

// A scene held by the level builder's window lists the objects an editor
// moves until their areas are next read; deleting one must not search that
// list. They are deleted from the last moved, with the list still full.
function heldDelete()
{
   new LevelBuilderSceneWindow(HeldWindow);
   HeldWindow.setSceneGraph(Scene);
   %before = Scene.getSceneObjectCount();
   for (%r = 0; %r < $reps; %r++) {
      for (%i = 0; %i < $n; %i++)
         $held[%i] = new plxSceneObject() { scenegraph = Scene; Size = "1 1"; };
      for (%i = 0; %i < $n; %i++)
         $held[%i].setPosition(%i % 100 SPC mFloor(%i / 100));
      for (%i = $n - 1; %i >= 0; %i--)
         $held[%i].delete();
      if (Scene.getSceneObjectCount() != %before)
         return wrong(Scene.getSceneObjectCount() - %before @ " objects left");
   }
   // A held scene runs no callbacks: let it go so that the game can end.
   HeldWindow.delete();
}
function heldDeleteDone() {}

// A level's path and its followers as its saved text leaves them before the
// scene is put together: each follower with its link id, the path with an
// entry naming each, in an order of their own. Putting the scene together
// must find each follower without a search of the scene, which holds as
// many other objects before them. Each repetition makes the followers anew.
function pathLoad()
{
   new plxPath(Route) { scenegraph = Scene; };
   Route.addNode("0 0");
   Route.addNode("200 0");
   Route.addNode("200 200");
   for (%i = 0; %i < $n; %i++)
      new plxSceneObject() { scenegraph = Scene; Size = "1 1"; };
   for (%r = 0; %r < $reps; %r++) {
      for (%i = 0; %i < $n; %i++) {
         $follower[%i] = new plxSceneObject() { scenegraph = Scene; Size = "1 1"; mountID = 1000 + %i; };
         // The entries name the followers from the last made.
         %id = 1000 + $n - 1 - %i;
         Route.object[%i] = %id SPC %i % 3 SPC 2 SPC 50 + %i % 50 SPC "1 1 0.5 0 WRAP";
      }
      Route.objectCount = $n;
      Scene.performPostInit();
      if (Route.getAttachedObjectCount() != $n)
         return wrong(Route.getAttachedObjectCount() @ " followers linked");
      for (%i = 0; %i < $n; %i += 97)
         if (Route.getAttachedObject(%i) != $follower[$n - 1 - %i])
            return wrong("place " @ %i @ " holds " @ Route.getAttachedObject(%i));
      if (Route.object[0] !$= "" || $follower[0].mountID !$= "")
         return wrong("the links were kept after use");
      for (%i = 0; %i < $n; %i++)
         $follower[%i].delete();
   }
}
function pathLoadDone() {}

// The frame cases run 80 frames a repetition, so that a repetition outweighs
// making the objects, whose cost a loaded machine varies most; the group
// and path walk cases have done their work before the first frame and quit
// at it.
$frames = $case $= "trigger" || $case $= "path" ? $reps * 80 : 0;
$frame = -1;
function Scene::onUpdateScene(%this)
{
   if ($frame++ < $frames)
      return;
   if ($n > 0)
      call($case @ "Done");
   quit();
}

// Size 0 runs the same frames over an empty scene.
if ($n > 0)
   call($case);
"""

# (case, the smaller size, how many times larger the other is, the CPU
# seconds of work that make a size measurable). The trigger's objects cost
# a good deal each besides its own bookkeeping (their collisions with it),
# so its sizes lie further apart: eight times the objects may cost at most
# sixteen times as much, where a walk of the crowd for each of them costs
# some forty. The path walk's sizes lie eight times apart too, both past
# what the processor's caches hold of the followers: a walk of the records
# for every place read costs sixty-four times as much.
CASES = [
    ("trigger", 2000, 8, 0.4),
    ("path", 2000, 4, 0.4),
    ("groupBounds", 1000, 4, 0.4),
    ("pathIndex", 8000, 8, 0.4),
    ("heldDelete", 16000, 8, 0.4),
    ("pathLoad", 1000, 4, 0.4),
]
# The followers of the frame case crowd one square whatever their number, and
# each frame moves every one through the scene's tables: four times the
# followers run 1.13 times the instructions each, yet cost 1.7 to 2.2 times
# the CPU time each, more on a loaded machine, where the larger tables miss
# the caches. They may cost three times their count; a walk of the crowd for
# each of them costs sixteen.
LIMITS = {"path": 12}


def main():
    only = sys.argv[2:]
    cases = [(case, size, {"factor": factor, "limit": LIMITS.get(case, 2 * factor), "largest": size * factor, "enough": enough})
             for case, size, factor, enough in CASES if not only or case in only]
    return growth.check_all(sys.argv[1], {"main.cs": GAME}, cases,
                            extra_env={"SDL_VIDEODRIVER": "offscreen", "LP_NUM_THREADS": "0"})


if __name__ == "__main__":
    sys.exit(main())
