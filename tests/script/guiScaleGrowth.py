#!/usr/bin/env python3
"""guiScaleGrowth.py QUESSA [CASE]: changes in the middle or at the front of
long GUI lists cost what they change, measured as whole game processes
(growth.py):

  listFront   a log with its newest line on top: n items inserted at the
              front of a list box in a scroll control (one selected on the
              way, which moves down as the others come), then all deleted
              from the front, three times over
  listWidth   a list box out of any scroll control, as wide as its widest
              text: n items added at its end and front, the widest among
              them, then deleted from the front, three times over
  menuItems   n items added one by one to one menu of a menu bar, then the
              last ones removed by their ids and the menu cleared
  stackMiddle a flat stack of n rows changed n / 10 times in its middle,
              rows resized with setExtent and rows deleted, the places of
              rows after the changes read on the way and at the end
  stackFields a flat stack of n rows changed n / 10 times in its middle:
              rows' extents written by their field (and by setFieldValue),
              each followed by a row resized with setExtent or deleted
              further down, which lays the written one out; the last row's
              place read between a write and its layout now and then
  tabSelect   a tab book of n pages, each selected once by index in a
              scattered order; each onTabSelected sees the page selected
              before hidden when it stands before the new one and shown
              when after (the pages are hidden in their order around the
              callback)
  tabFront    a tab book of n pages emptied from its first page: half
              deleted, half taken out of the book and then deleted; a page
              selected by index on the way, and the last page shown

One case, or all of them. Each case checks what a script sees (counts,
texts, selections, places, visibility) and says "done"; a wrong result says
"wrong:". A case does all of its work, its controls made and deleted, as
many times as the check asks."""
import shutil
import sys

import gameProcess
import growth

GAME = r"""
$pref::Video::windowedRes = "800 600 32";
$pref::backgroundSleepTime = 1;
$case = $Game::argv2;
$n = $Game::argv3;
function onExit() {}
function expect(%what, %got, %want)
{
   if (%got !$= %want)
      echo("wrong: " @ %what @ ": " @ %got @ " where " @ %want @ " was due");
}

// The list box measures its rows in a font, and the stack and the book lay
// out awake: all open a window.
createCanvas("GUI scale growth");
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; };
new GuiControl(Screen) { extent = "800 600"; };
Canvas.setContent(Screen);

function listFront()
{
   %list = new GuiListBoxCtrl() { AllowMultipleSelections = false; };
   %scroll = new GuiScrollCtrl() { extent = "400 400"; hScrollBar = "alwaysOn"; vScrollBar = "alwaysOn"; };
   Screen.add(%scroll);
   %scroll.add(%list);
   // Three times over, so that the work stands well clear of what a start
   // costs on a busy machine.
   for (%pass = 0; %pass < ($n > 0 ? 3 : 0); %pass++)
      frontLines(%list);
   %scroll.delete();
}
function frontLines(%list)
{
   %half = mFloor($n / 2);
   // A hundred texts over and over: each text is interned.
   for (%i = 0; %i < %half; %i++)
      %list.insertItem("line " @ %i % 100, 0);
   %list.setCurSel(0);
   for (%i = %half; %i < $n; %i++)
      %list.insertItem("line " @ %i % 100, 0);
   expect("the items", %list.getItemCount(), $n);
   expect("the newest on top", %list.getItemText(0), "line " @ ($n - 1) % 100);
   expect("the oldest at the bottom", %list.getItemText($n - 1), "line 0");
   %moved = $n - %half;
   expect("the item selected, moved down", %list.getSelectedItem() SPC %list.getSelectedItems(), %moved SPC %moved);
   expect("its text", %list.getItemText(%moved), "line " @ (%half - 1) % 100);
   %row = getWord(%list.extent, 1) / $n;
   for (%i = 1; %i < $n; %i++)
      %list.deleteItem(0);
   expect("what is left", %list.getItemCount() SPC %list.getSelCount() SPC %list.getItemText(0), "1 0 line 0");
   expect("the list's height", getWord(%list.extent, 1), %row);
   %list.deleteItem(0);
}

function listWidth()
{
   %list = new GuiListBoxCtrl();
   Screen.add(%list);
   for (%pass = 0; %pass < ($n > 0 ? 3 : 0); %pass++)
      widestLines(%list);
   %list.delete();
}
// The width of a list holding only %text.
function widthOf(%list, %text)
{
   %list.addItem(%text);
   %width = getWord(%list.extent, 0);
   %list.clearItems();
   return %width;
}
function widestLines(%list)
{
   %wide = widthOf(%list, "the widest line of them all");
   %narrow = 0;
   for (%j = 0; %j < 100; %j++) {
      %width = widthOf(%list, "line " @ %j);
      if (%width > %narrow)
         %narrow = %width;
   }
   // Every tenth item goes on top; one wide line half-way.
   for (%i = 0; %i < $n; %i++) {
      if (%i == mFloor($n / 2))
         %list.addItem("the widest line of them all");
      else
         %list.insertItem("line " @ %i % 100, %i % 10 ? %list.getItemCount() : 0);
   }
   expect("the items", %list.getItemCount(), $n);
   expect("the width with the wide line", getWord(%list.extent, 0), %wide);
   %at = %list.findItemText("the widest line of them all");
   %row = getWord(%list.extent, 1) / $n;
   for (%i = 0; %i <= %at; %i++)
      %list.deleteItem(0);
   expect("the width once it went", getWord(%list.extent, 0), %narrow);
   for (%i = %at + 1; %i < $n - 1; %i++)
      %list.deleteItem(0);
   expect("what is left", %list.getItemCount() SPC getWord(%list.extent, 1), "1" SPC %row);
   %list.deleteItem(0);
}

function menuItems()
{
   %bar = new GuiMenuBar() { extent = "800 20"; };
   Screen.add(%bar);
   %bar.addMenu("File", 1);
   if ($n > 0)
      fillMenu(%bar);
   %bar.delete();
}
function fillMenu(%bar)
{
   for (%i = 0; %i < $n; %i++)
      %bar.addMenuItem("File", "item" @ %i % 100, %i);
   // Removing the last item by id shortens the menu at its end, where a
   // new one goes; so does removing that one.
   %bar.removeMenuItem("File", $n - 1);
   %bar.addMenuItem("File", "last", $n);
   %bar.removeMenuItem("File", $n);
   %bar.clearMenuItems("File");
   %bar.addMenuItem("File", "again", 1);
   %bar.removeMenuItem("File", "again");
}

// The rows of a stack: their heights in $height[], $gone[] for those
// deleted. Where row %j stands, with a padding of 2.
function rowPlace(%j)
{
   %y = 0;
   for (%i = 0; %i < %j; %i++)
      if (!$gone[%i])
         %y += $height[%i] + 2;
   return %y;
}
// A flat stack of $n rows, $row[0] to $row[$n - 1], handed to %change.
function withRows(%change)
{
   %stack = new GuiStackControl() { extent = "300 24"; padding = 2; };
   Screen.add(%stack);
   for (%i = 0; %i < $n; %i++) {
      $height[%i] = 10 + %i % 7;
      $gone[%i] = false;
      %stack.add($row[%i] = new GuiControl() { extent = "300" SPC $height[%i]; });
   }
   if ($n > 0)
      call(%change, %stack);
   %stack.delete();
}
function stackMiddle()
{
   withRows(changeRows);
}
function changeRows(%stack)
{
   %changes = mFloor($n / 10);
   %quarter = mFloor($n / 4);
   %half = mFloor($n / 2);
   %last = $row[$n - 1];
   // Rows resized and rows deleted in turn, from a quarter and a half of
   // the way down; a row further down read now and then.
   for (%k = 0; %k < %changes; %k++) {
      if (%k % 2 == 0) {
         %j = %quarter + %k;
         $height[%j] = 20 + %k % 5;
         $row[%j].setExtent(300, $height[%j]);
      } else {
         %j = %half + %k;
         $gone[%j] = true;
         $row[%j].delete();
      }
      if (%k % mFloor(%changes / 3) == 0) {
         expect("a resized row's place", getWord($row[%quarter].getPosition(), 1), rowPlace(%quarter));
         expect("the last row's place", getWord(%last.getPosition(), 1), rowPlace($n - 1));
      }
   }
   %end = rowPlace($n);
   expect("the stack's height", getWord(%stack.getExtent(), 1), %end);
   expect("the last row's place at the end", %last.position, "0" SPC (%end - $height[$n - 1] - 2));
   %after = %half + 2;
   expect("a row after a deleted one", $row[%after].position SPC $row[%after].extent,
          "0" SPC rowPlace(%after) SPC "300" SPC $height[%after]);
   expect("the rows left", %stack.getCount(), $n - mFloor(%changes / 2));
}

function stackFields()
{
   withRows(writeRows);
}
function writeRows(%stack)
{
   %changes = mFloor($n / 10);
   %quarter = mFloor($n / 4);
   %half = mFloor($n / 2);
   %last = $row[$n - 1];
   for (%k = 0; %k < %changes; %k++) {
      %j = %quarter + %k;
      %written = 20 + %k % 5;
      if (%k % 2 == 0)
         $row[%j].extent = "300" SPC %written;
      else
         $row[%j].setFieldValue("extent", "300" SPC %written);
      // A written extent is laid out by the next change of the rows, not
      // before.
      if (%k % mFloor(%changes / 3) == 0)
         expect("the last row's place before the write is laid out", getWord(%last.getPosition(), 1),
                rowPlace($n - 1));
      $height[%j] = %written;
      %j = %half + %k;
      if (%k % 4 == 3) {
         $gone[%j] = true;
         $row[%j].delete();
      } else {
         $height[%j] = 12 + %k % 4;
         $row[%j].setExtent(300, $height[%j]);
      }
   }
   %end = rowPlace($n);
   expect("the stack's height", getWord(%stack.getExtent(), 1), %end);
   expect("the last row's place at the end", %last.position, "0" SPC (%end - $height[$n - 1] - 2));
   %after = %quarter + 2;
   expect("a written row", $row[%after].position SPC $row[%after].extent,
          "0" SPC rowPlace(%after) SPC "300" SPC $height[%after]);
   expect("the rows left", %stack.getCount(), $n - mFloor(%changes / 4));
}

function Pages::onTabSelected(%this, %label)
{
   $selects++;
   if ($before !$= "" && $before.isVisible() != $shownBefore)
      $unlike++;
}
function tabSelect()
{
   %book = new GuiTabBookCtrl() { class = Pages; };
   Screen.add(%book);
   if ($n > 0)
      selectPages(%book);
   %book.delete();
}
function selectPages(%book)
{
   $before = "";
   for (%i = 0; %i < $n; %i++)
      %book.addPage();
   $selects = 0;
   $unlike = 0;
   %previous = $n - 1;
   for (%k = 0; %k < $n; %k++) {
      %at = (%k * 7919 + 13) % $n;
      $before = %at != %previous ? %book.getObject(%previous) : "";
      $shownBefore = %previous > %at;
      %book.selectPage(%at);
      %previous = %at;
   }
   expect("the selections", $selects, $n);
   expect("the callbacks that saw the page selected before otherwise", $unlike, 0);
   %shown = 0;
   for (%i = 0; %i < $n; %i += mFloor($n / 50))
      %shown += %book.getObject(%i).isVisible();
   %shown += %book.getObject(%previous).isVisible();
   expect("the pages shown", %shown SPC %book.getObject(%previous).isVisible(),
          (%previous % mFloor($n / 50) == 0 ? 2 : 1) SPC 1);
}

function tabFront()
{
   %book = new GuiTabBookCtrl();
   Screen.add(%book);
   if ($n > 0)
      emptyPages(%book);
   %book.delete();
}
function emptyPages(%book)
{
   for (%i = 0; %i < $n; %i++) {
      %book.addPage();
      %page[%i] = %book.getObject(%i);
   }
   %half = mFloor($n / 2);
   for (%i = 0; %i < %half; %i++)
      %book.getObject(0).delete();
   expect("the pages left", %book.getCount() SPC %book.getObject(0) SPC %book.getObject($n - %half - 1),
          $n - %half SPC %page[%half] SPC %page[$n - 1]);
   expect("the last page, still shown", %page[$n - 1].isVisible(), 1);
   %book.selectPage(10);
   expect("the page selected by index", %page[%half + 10].isVisible() SPC %page[$n - 1].isVisible(), "1 0");
   for (%i = %half; %i < $n - 1; %i++) {
      %page = %book.getObject(0);
      %book.remove(%page);
      %page.delete();
   }
   expect("the one page left", %book.getCount() SPC %book.getObject(0), 1 SPC %page[$n - 1]);
   %book.selectPage(0);
   expect("and shown", %page[$n - 1].isVisible(), 1);
}

for (%rep = 0; %rep < ($n > 0 ? $Game::argv4 : 1); %rep++)
   call($case);
if ($n > 0)
   echo("done " @ $case SPC $n);
quit();
"""

# (case, the size its growth starts from, the largest size): the largest
# sizes are at or a little above those at which each cost was seen growing
# with the square (a menu of 64,000 items: the items of a larger one, walked
# in their list by each removal, no longer fit the processor's cache).
CASES = [("listFront", 25000, 400000), ("listWidth", 1000, 400000), ("menuItems", 8000, 64000),
         ("stackMiddle", 2500, 40000), ("stackFields", 2500, 40000), ("tabSelect", 2500, 40000),
         ("tabFront", 5000, 80000)]


def main():
    quessa = sys.argv[1]
    cases = [c for c in CASES if len(sys.argv) < 3 or c[0] == sys.argv[2]]
    game = gameProcess.make_game({"main.cs": GAME})
    # Drawing in the game's own thread: llvmpipe's threads wait for work
    # spinning, and a busy machine would bill their spins to the game.
    env = dict(gameProcess.environment(game), SDL_VIDEODRIVER="offscreen", LP_NUM_THREADS="0")
    failures = 0
    for case, size, largest in cases:
        check = growth.check(quessa, game, case, size, env=env, largest=largest, enough=0.1, timeout=300, rounds=4)
        print(check.line)
        if not check.ok:
            failures += 1
            continue
        # A menu item not found where it was added says so.
        failures += not growth.results_hold(check, case,
                                            lambda line: line.startswith("wrong:") or "Cannot find" in line)
    shutil.rmtree(game, ignore_errors=True)
    return gameProcess.verdict(failures, len(cases))


if __name__ == "__main__":
    sys.exit(main())
