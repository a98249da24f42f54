#!/usr/bin/env python3
"""sceneGrowth.py QUESSA: work over a 2D scene and its content costs in
proportion to its size, measured by the real executable (growth.py: CPU time
of whole game processes, a size-0 run taken off):

  clear   n sprites of one image map cleared away with clearScene;
  expire  the same sprites deleted one by one, the oldest first, as shots
          and pickups run out;
  walk    a scene of n objects read back by position with getSceneObject;
  churn   the same walk while one object in a hundred dies as it is read and
          a new one is made in its place at the end, as a game's frame does;
  cells   an image map cutting a picture into n cells of 2 by 2 pixels;
  front   n objects on one layer, of which n / 32 times one from anywhere in
          the layer is brought to the front or sent to the back with
          setLayerDrawOrder;
  group   n objects joined to one group one at a time, as a level's loader
          fills it, its size read once it is full, and the objects deleted
          out of it.

Each game checks what it did (objects gone, ids in order, frames counted, the
front-to-back order a pick reports) and ends with an error when it is wrong,
which fails the check. Four times the size may cost at most eight times as
much: linear work costs about four times, work that grows with the square
of the size sixteen."""
import os
import shutil
import struct
import sys
import zlib

import gameProcess
import growth

GAME = r"""
$n = $Game::argv3;
// How many times the work is done: growth.py asks for more than once when
// the largest size a case takes is still quick. Each time makes its scene
// and objects again, so that every repetition costs what the first does.
$reps = $Game::argv4 $= "" ? 1 : $Game::argv4;
function wrong(%what)
{
   quitWithErrorMessage($Game::argv2 @ " at " @ $n @ ": " @ %what);
}

// The image map needs the window's renderer to be made.
function sprites()
{
   if (!isObject(Shared)) {
      createCanvas("Scene growth");
      datablock plxImageMapDatablock(Shared) { imageName = "quadrants.png"; imageMode = FULL; };
   }
   new plxSceneGraph(Scene);
   for (%i = 0; %i < $n; %i++)
      $made[%i] = new plxStaticSprite() { scenegraph = Scene; imageMap = Shared; Position = %i % 100 SPC mFloor(%i / 100); };
}

function clear()
{
   sprites();
   Scene.clearScene(true);
   if (Scene.getSceneObjectCount() != 0 || ($n > 0 && (isObject($made[0]) || isObject($made[$n - 1]))))
      wrong("sprites left after clearScene");
   if (Shared.getFrameCount() != 1)
      wrong("the image map was spoilt");
}

function expire()
{
   sprites();
   for (%i = 0; %i < $n; %i++)
      $made[%i].delete();
   // The scene's own tile map stays.
   if (Scene.getSceneObjectCount() != 1)
      wrong(Scene.getSceneObjectCount() - 1 @ " sprites left");
}

function walk()
{
   new plxSceneGraph(Scene);
   // The scene's own tile map comes first.
   %first = Scene.getSceneObjectCount();
   for (%i = 0; %i < $n; %i++)
      $made[%i] = new plxSceneObject() { scenegraph = Scene; };
   for (%i = 0; %i < $n; %i++)
      if (Scene.getSceneObject(%first + %i) != $made[%i].getId())
         wrong("position " @ %first + %i @ " holds " @ Scene.getSceneObject(%first + %i));
}

// Rows of 1,024 cells of 2 by 2 pixels, cut and packed without building the
// pages. Size 0 reads the picture too (as one cell), so that only the cutting
// and packing are left.
function cells()
{
   createCanvas("Scene growth");
   %across = $n > 0 ? 1024 : 1;
   %rows = $n > 0 ? mCeil($n / 1024) : 1;
   datablock plxImageMapDatablock(Cells) {
      imageName = "cells.png"; imageMode = CELL; cellWidth = 2; cellHeight = 2; cellCountX = %across;
      cellCountY = %rows; preload = false;
   };
   for (%r = 1; %r < $reps; %r++)
      Cells.compile();
   if (Cells.getFrameCount() != %rows * %across)
      wrong(Cells.getFrameCount() @ " frames");
   // The last frame's number, past a million, passes as its digits: as a
   // number it would become a six-digit text.
   %last = %rows * %across - 1;
   %low = %last % 1000;
   %lastText = (%last < 1000 ? "" : mFloor(%last / 1000) @ getSubStr("00", 0, 3 - strlen(%low))) @ %low;
   if (Cells.getFrameSize(%lastText) !$= "2 2")
      wrong("the last frame is " @ Cells.getFrameSize(%lastText));
}

// Every object is read at its place once a frame; each hundredth read
// finds one that dies, and a new one is made at the end of the scene, which
// the walk reaches in its turn. The scene lists objects in the order they
// were made, so the ids read rise all the way.
function churn()
{
   new plxSceneGraph(Scene);
   %first = Scene.getSceneObjectCount();
   for (%i = 0; %i < $n; %i++)
      new plxSceneObject() { scenegraph = Scene; };
   if ($n > 0) {
      %last = 0;
      %read = 0;
      for (%i = %first; %i < Scene.getSceneObjectCount(); %read++) {
         %object = Scene.getSceneObject(%i);
         if (!isObject(%object) || %object <= %last)
            wrong("position " @ %i @ " holds " @ %object @ " after " @ %last);
         %last = %object;
         if (%read % 100 == 99) {
            %object.delete();
            new plxSceneObject() { scenegraph = Scene; };
         } else
            %i++;
      }
      if (Scene.getSceneObjectCount() != %first + $n)
         wrong("the walk left " @ Scene.getSceneObjectCount() - %first @ " objects");
   }
}

// The objects stand on a layer of their own, and stay in the scene out of
// its own set: moving a member of a set is the set's cost, which the set
// growth checks measure. 50 of them, spread over the layer, also stand
// apart, where a pick finds only them: $order is theirs from back to front,
// kept as the calls move them and the others move around them.
function front()
{
   new plxSceneGraph(Scene);
   if ($n == 0)
      return;
   %spacing = mFloor($n / 50);
   for (%i = 0; %i < $n; %i++) {
      $made[%i] = new plxSceneObject() { scenegraph = Scene; Layer = 7; };
      Scene.remove($made[%i]);
      if (%i % %spacing == 0 && %i / %spacing < 50) {
         $order[%i / %spacing] = $made[%i].getId();
         $made[%i].setPosition(500, 500);
      }
   }
   %back = $made[0].getId();
   %front = $made[$n - 1].getId();
   %calls = mFloor($n / 32);
   for (%c = 0; %c < %calls; %c++) {
      %picked = $made[(%c * 7919 + $rep * 104729) % $n].getId();
      %command = %c % 2 ? "BACK" : "FRONT";
      %moved = Scene.setLayerDrawOrder(%picked, %command);
      // Only an object already at that end stays; which one stands at the
      // other end once that one left it is not known until a call puts
      // one there.
      %end = %command $= "FRONT" ? %front : %back;
      if (%end !$= "" && %moved != (%picked != %end))
         wrong(%command @ " of " @ %picked @ " gave " @ %moved);
      if (%command $= "FRONT") {
         %front = %picked;
         if (%back $= %picked)
            %back = "";
      } else {
         %back = %picked;
         if (%front $= %picked)
            %front = "";
      }
      for (%k = 0; %k < 50 && $order[%k] != %picked; %k++) {}
      if (%k == 50)
         continue;
      if (%command $= "FRONT") {
         for (; %k < 49; %k++)
            $order[%k] = $order[%k + 1];
         $order[49] = %picked;
      } else {
         for (; %k > 0; %k--)
            $order[%k] = $order[%k - 1];
         $order[0] = %picked;
      }
   }
   %expected = "";
   for (%k = 49; %k >= 0; %k--)
      %expected = %expected @ $order[%k] @ " ";
   if (Scene.pickPoint(500, 500) !$= %expected)
      wrong("picked front to back " @ Scene.pickPoint(500, 500) @ ", not " @ %expected);
}

// Rows of 100 objects one unit apart, each of the default size of 10.
function group()
{
   new plxSceneGraph(Scene);
   new plxSceneObjectGroup(Gathered);
   for (%i = 0; %i < $n; %i++) {
      $made[%i] = new plxSceneObject() { scenegraph = Scene; Position = %i % 100 SPC mFloor(%i / 100); };
      Gathered.add($made[%i]);
   }
   if ($n >= 100 && (Gathered.getWidth() != 109 || Gathered.getHeight() != mCeil($n / 100) + 9))
      wrong("the group measures " @ Gathered.getWidth() SPC Gathered.getHeight());
}

// What a repetition leaves: objects out of the scene's set are not the
// scene's to delete. A group's members leave it as they are deleted.
function dropScene()
{
   for (%i = 0; %i < $n; %i++)
      if (isObject($made[%i]))
         $made[%i].delete();
   Scene.delete();
   if (isObject(Gathered)) {
      if (Gathered.getCount() != 0)
         wrong(Gathered.getCount() @ " members outlived their deletion");
      Gathered.delete();
   }
}

// Size 0 makes the same window, image map and scene with nothing in them.
// The cells case repeats its cutting and packing itself.
if ($Game::argv2 $= "cells")
   cells();
else
   for ($rep = 0; $rep < ($n > 0 ? $reps : 1); $rep++) {
      call($Game::argv2);
      dropScene();
   }
quit();
"""

# An index past 999,999 is written as a number with six digits ("1e+06"),
# so two objects would share a slot of $made: the sizes stay below.
MILLION = 1000000

# (case, the size to start from, the largest size its game can take, the
# CPU seconds of work that make a size measurable)
CASES = [
    # Making the objects costs more than what is measured does at small
    # sizes.
    ("clear", 1000, MILLION, 0.6),
    ("expire", 1000, MILLION, 0.6),
    ("walk", 1000, MILLION, 0.3),
    ("churn", 1000, MILLION, 0.3),
    # The picture holds 1,024 by 1,024 cells: a quarter of that is the
    # largest small size, measured as it is when it costs enough.
    ("cells", 1024, 1024 * 1024, 0.4),
    ("front", 1000, MILLION, 0.6),
    ("group", 1000, MILLION, 0.6),
]


def picture(path, width, height):
    """A picture of colour bands as an RGB PNG."""
    base = bytes((x * 7) & 255 for x in range(width * 3))
    rows = b"".join(b"\0" + base.translate(bytes((i + y) & 255 for i in range(256))) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def main():
    quessa = sys.argv[1]
    folder = gameProcess.make_game({"main.cs": GAME})
    here = os.path.dirname(os.path.abspath(__file__))
    shutil.copy(os.path.join(here, "..", "scripts", "gui", "images", "quadrants.png"), folder)
    # 1,024 cells of 2 pixels across, 1,024 rows of them down.
    picture(os.path.join(folder, "cells.png"), 2048, 2048)
    env = gameProcess.environment(folder)
    env["SDL_VIDEODRIVER"] = "offscreen"
    # The software renderer's own threads would add CPU time of their own.
    env["LP_NUM_THREADS"] = "0"
    only = sys.argv[2:]
    failures = 0
    checks = 0
    for case, size, largest, enough in CASES:
        if only and case not in only:
            continue
        checks += 1
        result = growth.check(quessa, folder, case, size, largest=largest, enough=enough, env=env)
        print(result.line)
        if not result.ok:
            failures += 1
    shutil.rmtree(folder, ignore_errors=True)
    return gameProcess.verdict(failures, checks)


if __name__ == "__main__":
    sys.exit(main())
