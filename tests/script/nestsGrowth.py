#!/usr/bin/env python3
"""nestsGrowth.py QUESSA IMAGE: controls cost what their size asks, measured by
growth.py against four times the size in a real window (SDL's offscreen
driver): a chain of stacks or rollouts wakes, widens and draws in time that
follows its depth (the depths stay within what a sanitized build's stack
takes), and a picture tiled over a larger area draws in the time the window
takes (IMAGE is the 16-pixel picture tiled).

An inspector is a stack: its chain wakes as theirs does. It is not measured
here, as making a chain of inspectors one add at a time costs the square of
its depth (each add lays out every inspector above it), which no count of
repeated wakes keeps apart from what is measured."""
import os
import shutil
import sys

import growth

GAME = r"""
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
$DisableSystemProfiling = true;
// The offscreen window never has the focus: a game in the background would
// wait between frames.
$pref::backgroundSleepTime = 1;
if (!createCanvas("GUI growth")) {
   echo("FAIL: no window");
   quit();
   return;
}
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
Canvas.setContent(new GuiControl(Blank));

// A chain of %depth controls of %class below a plain control, made once.
function chainOf(%class, %depth)
{
   %top = new GuiControl();
   %deepest = %top;
   for (%i = 0; %i < %depth; %i++) {
      %child = new (%class)();
      %deepest.add(%child);
      %deepest = %child;
   }
   $deepest = %deepest;
   return %top;
}

// Wakes the chain under %top, widens and draws it, and puts it to sleep.
function chainOnce(%top)
{
   Canvas.setContent(%top);
   %top.getObject(0).resize(0, 0, 300, 70);
   Canvas.repaint();
   if (getWord($deepest.getExtent(), 0) < 8)
      echo("FAIL: the deepest control is " @ $deepest.getExtent());
   Canvas.setContent(Blank);
}

%case = $Game::argv2;
%n = $Game::argv3;
// Every size, 0 too, pays for the first frame and the picture alike.
new GuiControl(Sky) { new GuiBitmapCtrl(Sea) { bitmap = "quadrants.png"; wrap = true; }; };
Canvas.setContent(%case $= "tiled" ? Sky : Blank);
Canvas.repaint();
// A chain is made once and its waking, widening and drawing repeated.
if (%case !$= "tiled" && %n > 0)
   %chain = chainOf(%case, %n);
for (%rep = 0; %rep < $Game::argv4 && %n > 0; %rep++) {
   if (%case $= "tiled") {
      // Eight frames a repetition: one frame costs little beside what the
      // first draw of the picture does once, which a loaded machine can
      // make cost many frames' worth.
      Sea.resize(0, 0, %n, %n);
      for (%frame = 0; %frame < 8; %frame++)
         Canvas.repaint();
   } else
      chainOnce(%chain);
}
quit();
"""

CASES = [
    ("GuiStackControl", 250, {"largest": 4000, "enough": 0.5}),
    ("GuiRolloutCtrl", 250, {"largest": 4000, "enough": 0.5}),
    # The picture covers 64 times the area at eight times the side, both far
    # past the window: what it costs is what the window shows.
    ("tiled", 4000, {"factor": 8, "limit": 3, "largest": 32000, "enough": 0.5}),
]

if __name__ == "__main__":
    image = sys.argv[2]
    sys.exit(growth.check_all(sys.argv[1], {"main.cs": GAME}, CASES,
                              extra_env={"SDL_VIDEODRIVER": "offscreen", "LP_NUM_THREADS": "0"},
                              prepare=lambda folder: shutil.copy(image, os.path.join(folder, "quadrants.png"))))
