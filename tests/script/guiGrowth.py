#!/usr/bin/env python3
"""guiGrowth.py QUESSA [CASE]: the lists a game fills by the ten thousand cost in
proportion to their size, measured as whole game processes (growth.py):

  chat      a chat box in a scroll control attached to a message vector: n
            lines pushed (the view following the bottom), half popped from
            the front, the rest cleared
  listBox   a list box of n items selected by one range (onSelect for each,
            in order) and cleared, three times over
  textList  a log list of n rows as wide as their texts: every other row
            set by id, half removed from the top by number, the rest by id
  iconGrid  n icons added one by one to an awake dynamic array
  tree      a tree of n items under n / 100 open parents: n / 100 items
            selected and n / 100 removed, one by one
  objectTree a tree opened on a group of n / 100 open groups of 99 objects:
            n / 100 objects' items selected and n / 100 removed (deleting
            their objects), one by one
  stack     an awake stack given n rows one at a time, half taken out from
            the top, the rest deleted from the bottom
  inspect   objects of n dynamic fields inspected in turn
  tabBook   a book given n pages one at a time, then deleted

One case, or all of them. Each case checks what a script sees afterwards (counts, callbacks, orders,
sizes and scroll positions) and says "done"; a wrong result says "wrong:". A case does all of its
work, its controls made and deleted, as many times as the check asks."""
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
// Numbers past a million read back in exponent form: they are compared as
// numbers.
function expectNumber(%what, %got, %want)
{
   if (%got != %want)
      echo("wrong: " @ %what @ ": " @ %got @ " where " @ %want @ " was due");
}

// The cases that need their controls awake (attached, or measuring text)
// open a window; the others spare its start-up, which varies by more than
// their work on a busy machine.
if ($case $= "chat" || $case $= "textList" || $case $= "tree" || $case $= "objectTree" || $case $= "stack" ||
    $case $= "inspect" || $case $= "tabBook")
   createCanvas("GUI growth");
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; };
new GuiControl(Screen) { extent = "800 600"; };
if (isObject(Canvas))
   Canvas.setContent(Screen);
function scrolled(%content)
{
   %scroll = new GuiScrollCtrl() { extent = "400 400"; hScrollBar = "alwaysOn"; vScrollBar = "alwaysOn"; };
   Screen.add(%scroll);
   %scroll.add(%content);
   return %scroll;
}

function chat()
{
   new MessageVector(Log);
   %box = new GuiMessageVectorCtrl() { extent = "4000 10"; };
   %scroll = scrolled(%box);
   %box.attach(Log);
   if ($n > 0)
      chatLines(%box, %scroll);
   %scroll.delete();
   Log.delete();
}
function chatLines(%box, %scroll)
{
   Log.pushBackLine("line 0", 0);
   %row = getWord(%box.extent, 1);
   for (%i = 1; %i < $n; %i++)
      Log.pushBackLine("line " @ %i, %i);
   expectNumber("the box's height", getWord(%box.extent, 1), $n * %row);
   %bottom = %scroll.getScrollPositionY();
   %scroll.scrollToBottom();
   expect("the view follows the bottom", %bottom, %scroll.getScrollPositionY());
   for (%i = 0; %i < $n / 2; %i++)
      Log.popFrontLine();
   %left = $n - mFloor($n / 2);
   expectNumber("the lines left", Log.getNumLines(), %left);
   expectNumber("the first line left", getWord(Log.getLineText(0), 1), mFloor($n / 2));
   expectNumber("the last line's tag", Log.getLineTag(%left - 1), $n - 1);
   expectNumber("the box's height when trimmed", getWord(%box.extent, 1), %left * %row);
   Log.clear();
   expect("the box's height when cleared", getWord(%box.extent, 1) SPC Log.getNumLines(), %row SPC 0);
}

function Items::onSelect(%this, %index, %text)
{
   if ($selects == 0)
      $firstSelect = %index SPC %text;
   $selects++;
   $lastSelect = %index SPC %text;
}
function listBox()
{
   %list = new GuiListBoxCtrl() { class = Items; };
   %scroll = scrolled(%list);
   if ($n > 0)
      fillListBox(%list);
   %scroll.delete();
}
function fillListBox(%list)
{
   // The size of the list with no items, once it has sized itself.
   %list.addItem("x");
   %list.deleteItem(0);
   %empty = %list.extent;
   // Refilled three times over, so that the work stands well clear of how
   // much a start costs on a busy machine.
   for (%round = 0; %round < 3; %round++) {
      $selects = 0;
      // A hundred texts over and over: every text is interned, and a
      // million different ones would measure the interned-string table.
      for (%i = 0; %i < $n; %i++)
         %list.addItem("entry " @ %i % 100);
      %list.setCurSelRange(0);
      expectNumber("the onSelect calls", $selects, $n);
      expectNumber("the items selected", %list.getSelCount(), $n);
      expect("the first onSelect", $firstSelect, "0 entry 0");
      expectNumber("the last onSelect", getWord($lastSelect, 0), $n - 1);
      expectNumber("the last onSelect's text", getWord($lastSelect, 2), ($n - 1) % 100);
      %list.clearItems();
      expect("the list when cleared", %list.getItemCount() SPC %list.getSelCount() SPC getWord(%list.extent, 1),
             "0 0" SPC getWord(%empty, 1));
   }
}

function textList()
{
   %list = new GuiTextListCtrl() { fitParentWidth = false; };
   %scroll = scrolled(%list);
   if ($n > 0)
      fillTextList(%list);
   %scroll.delete();
}
function fillTextList(%list)
{
   %empty = %list.extent;
   for (%i = 0; %i < $n; %i++)
      %list.addRow(%i, "row " @ %i);
   %narrow = getWord(%list.extent, 0);
   for (%i = 0; %i < $n; %i += 2)
      %list.setRowById(%i, "a much longer row " @ %i);
   expect("a row set by id", %list.getRowTextById(2) SPC %list.getRowNumById(2), "a much longer row 2 2");
   if (getWord(%list.extent, 0) <= %narrow)
      echo("wrong: the list did not widen for its longer rows");
   for (%i = 0; %i < $n / 2; %i++)
      %list.removeRow(0);
   %top = mFloor($n / 2);
   expectNumber("the rows left", %list.rowCount(), $n - %top);
   expectNumber("the top row's id", %list.getRowId(0), %top);
   expectNumber("the last row's number", %list.getRowNumById($n - 1), $n - 1 - %top);
   for (%i = %top; %i < $n; %i++)
      %list.removeRowById(%i);
   expect("the list when emptied", %list.rowCount() SPC %list.extent, "0" SPC %empty);
}

function iconGrid()
{
   %grid = new GuiDynamicCtrlArrayControl() { extent = "640 64"; colSize = 32; rowSize = 32; };
   Screen.add(%grid);
   if ($n > 0)
      fillGrid(%grid);
   %grid.delete();
}
function fillGrid(%grid)
{
   for (%i = 0; %i < $n; %i++)
      %grid.add(new GuiControl());
   %last = %grid.getObject($n - 1);
   expect("the last icon's column and size", getWord(%last.position, 0) SPC %last.extent, ($n - 1) % 20 * 32 SPC "32 32");
   // Whole rows counted without a division that rounds.
   %rows = ($n - 1 - ($n - 1) % 20) / 20;
   expectNumber("the last icon's row", getWord(%last.position, 1), %rows * 32);
   expectNumber("the grid's height", getWord(%grid.extent, 1), (%rows + 1) * 32);
   expect("the grid's columns", %grid.colCount, 20);
}

function Tree::onDefineIcons(%this) { return true; }
function Tree::onSelect(%this, %id) { $selects++; $selected = %id; }
// The tree's pieces: 13 squares on a separator colour, shot from the canvas
// once for all the repetitions.
function treeProfile()
{
   new GuiControlProfile(SkinSeparator) { opaque = true; fillColor = "255 0 255"; modal = false; };
   new GuiControlProfile(SkinPiece) { opaque = true; fillColor = "0 0 255"; modal = false; };
   %painting = new GuiControl() { profile = SkinSeparator; extent = "800 600"; };
   for (%i = 0; %i < 13; %i++)
      %painting.add(new GuiControl() { profile = SkinPiece; position = %i * 17 SPC 1; extent = "16 16"; });
   Canvas.setContent(%painting);
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot("skin.png", "PNG");
   Canvas.renderFront(false);
   Canvas.setContent(Screen);
   new GuiControlProfile(TreeProfile) { fontType = "Arial"; fontSize = 14; bitmap = "skin.png"; };
}
function tree()
{
   %tree = new GuiTreeViewCtrl(Tree) { profile = TreeProfile; destroyTreeOnSleep = false; };
   %scroll = scrolled(%tree);
   if ($n > 0)
      fillTree(%tree);
   %scroll.delete();
}
function fillTree(%tree)
{
   $selects = 0;
   %parents = mFloor($n / 100);
   for (%p = 0; %p < %parents; %p++) {
      %parent = %tree.insertItem(0, "folder " @ %p, "");
      for (%i = 1; %i < 100; %i++)
         %tree.insertItem(%parent, "file " @ %i, "");
   }
   for (%p = %tree.getFirstRootItem(); %p != 0; %p = %tree.getNextSibling(%p))
      %tree.expandItem(%p);
   %tree.buildVisibleTree(false);
   %count = %tree.getItemCount();
   for (%p = 0; %p < %parents; %p++)
      %tree.selectItem(%p * 100 + 3);
   expectNumber("the onSelect calls", $selects, %parents);
   expectNumber("the items selected", %tree.getSelectedItemsCount(), %parents);
   expectNumber("the item selected last", %tree.getSelectedItem(), (%parents - 1) * 100 + 3);
   for (%p = 0; %p < %parents; %p++)
      %tree.removeItem(%p * 100 + 2);
   expectNumber("the items left", %tree.getItemCount(), %count - %parents);
   expectNumber("the tree's height", getWord(%tree.extent, 1), (%count - %parents) * 20);
   expect("an item's neighbours", %tree.getNextSibling(1) SPC %tree.getChild(1), "101 3");
}

function objectTree()
{
   %tree = new GuiTreeViewCtrl(Tree) { profile = TreeProfile; destroyTreeOnSleep = false; };
   %scroll = scrolled(%tree);
   %top = new SimGroup();
   %groups = mFloor($n / 100);
   for (%p = 0; %p < %groups; %p++) {
      %group = new SimGroup();
      %top.add(%group);
      for (%i = 1; %i < 100; %i++)
         %group.add(new ScriptObject() { internalName = "thing" @ %i; });
   }
   %tree.open(%top);
   if ($n > 0)
      openGroups(%tree, %top, %groups);
   %scroll.delete();
   %top.delete();
}
function openGroups(%tree, %top, %groups)
{
   $selects = 0;
   %tree.expandItem(%tree.getFirstRootItem());
   %tree.buildVisibleTree(false);
   for (%g = %tree.getChild(%tree.getFirstRootItem()); %g != 0; %g = %tree.getNextSibling(%g))
      %tree.expandItem(%g);
   %tree.buildVisibleTree(false);
   %count = %tree.getItemCount();
   expectNumber("the items shown", %count, 1 + %groups * 100);
   // The second and third objects of each group.
   %g = %tree.getChild(%tree.getFirstRootItem());
   for (%p = 0; %p < %groups; %p++) {
      %second[%p] = %tree.getNextSibling(%tree.getChild(%g));
      %third[%p] = %tree.getNextSibling(%second[%p]);
      %g = %tree.getNextSibling(%g);
   }
   for (%p = 0; %p < %groups; %p++)
      %tree.selectItem(%second[%p]);
   expectNumber("the onSelect calls", $selects, %groups);
   // An id selected also selects the item of the object with that id, when
   // one shows it: item ids and object ids meet in a tree this big.
   %itemOf[%top.getId()] = %tree.getFirstRootItem();
   for (%g = %tree.getChild(%tree.getFirstRootItem()); %g != 0; %g = %tree.getNextSibling(%g)) {
      %itemOf[%tree.getItemValue(%g)] = %g;
      for (%i = %tree.getChild(%g); %i != 0; %i = %tree.getNextSibling(%i))
         %itemOf[%tree.getItemValue(%i)] = %i;
   }
   %due = 0;
   for (%p = 0; %p < %groups; %p++) {
      %selected[%second[%p]] = true;
      %due++;
   }
   for (%p = 0; %p < %groups; %p++) {
      %other = %itemOf[%second[%p]];
      if (%other !$= "" && !%selected[%other]) {
         %selected[%other] = true;
         %due++;
      }
   }
   expectNumber("the items selected", %tree.getSelectedItemsCount(), %due);
   expectNumber("the object selected last", %tree.getSelectedObject(), $selected);
   expectNumber("the object selected last's item", %tree.getSelectedItem(), %second[%groups - 1]);
   %gone = %tree.getItemValue(%third[0]);
   for (%p = 0; %p < %groups; %p++)
      %tree.removeItem(%third[%p]);
   expectNumber("the items left", %tree.getItemCount(), %count - %groups);
   expectNumber("the tree's height", getWord(%tree.extent, 1), (%count - %groups) * 20);
   expect("a removed item's object", isObject(%gone), 0);
   expectNumber("the objects left in a group", %top.getObject(0).getCount(), 98);
   expect("the second object's neighbour", %tree.getItemValue(%tree.getNextSibling(%second[0])),
          %top.getObject(0).getObject(2).getId());
}

function stack()
{
   %stack = new GuiStackControl() { extent = "300 24"; padding = 2; };
   Screen.add(%stack);
   if ($n > 0)
      stackRows(%stack);
   %stack.delete();
}
function stackRows(%stack)
{
   // Where each row stands: below the one before, two apart.
   %end = 0;
   for (%i = 0; %i < $n; %i++) {
      %top[%i] = %end;
      %end += 12 + %i % 7;
   }
   %half = mFloor($n / 2);
   for (%i = 0; %i < $n; %i++)
      %stack.add(%row[%i] = new GuiControl() { extent = "300" SPC 10 + %i % 7; });
   expectNumber("the last row's place", getWord(%row[$n - 1].position, 1), %top[$n - 1]);
   expectNumber("the stack's height", getWord(%stack.extent, 1), %end);
   for (%i = 0; %i < %half; %i++)
      %stack.remove(%row[%i]);
   expect("a row taken out from the top stands at the top", %row[%half - 1].position, "0 0");
   expectNumber("the first row left", getWord(%row[%half].position, 1), 0);
   expectNumber("the last row left", getWord(%row[$n - 1].position, 1), %top[$n - 1] - %top[%half]);
   expectNumber("the stack's height when halved", getWord(%stack.extent, 1), %end - %top[%half]);
   for (%i = 0; %i < %half; %i++)
      %row[%i].delete();
   for (%i = $n - 1; %i >= %half; %i--)
      %row[%i].delete();
   expect("the stack when emptied", %stack.getCount() SPC %stack.extent, "0 300 24");
}

function inspect()
{
   %sheet = new GuiInspector() { extent = "300 24"; };
   Screen.add(%sheet);
   if ($n == 0) {
      %sheet.delete();
      return;
   }
   // Two objects inspected in turn: each sheet is built whole. (Inspecting
   // the same one again deletes its rows oldest first, and rows share one
   // name: what that costs is the name dictionary's.)
   for (%k = 0; %k < 2; %k++) {
      %object[%k] = new ScriptObject();
      for (%i = 0; %i < $n; %i++)
         %object[%k].setFieldValue("field" @ %i, %i);
   }
   for (%k = 0; %k < 2; %k++) {
      %sheet.inspect(%object[%k]);
      %group = %sheet.getObject(%sheet.getCount() - 1);
      %rows = %group.getObject(0);
      expectNumber("the rows", %rows.getCount(), $n);
      expectNumber("the last row's place", getWord(%rows.getObject($n - 1).position, 1), ($n - 1) * 21);
      expectNumber("the group's height", getWord(%group.extent, 1), $n * 21 + 19);
   }
   %sheet.delete();
   %object[0].delete();
   %object[1].delete();
}

function Pages::onTabSelected(%this, %label) { $selects++; }
function tabBook()
{
   %book = new GuiTabBookCtrl() { class = Pages; };
   Screen.add(%book);
   if ($n > 0)
      addPages(%book);
   %book.delete();
}
function addPages(%book)
{
   $selects = 0;
   for (%i = 0; %i < $n; %i++)
      %book.addPage();
   expectNumber("the pages selected", $selects, $n);
   %first = %book.getObject(0);
   %last = %book.getObject($n - 1);
   expect("only the last page shows", %first.isVisible() SPC %last.isVisible(), "0 1");
   expect("the first page stands where the last does", %first.position SPC %first.extent,
          %last.position SPC %last.extent);
}

// Size 0 makes the case's controls and does nothing with them: what the
// sizes cost more is the work alone.
if ($case $= "tree" || $case $= "objectTree")
   treeProfile();
for (%rep = 0; %rep < ($n > 0 ? $Game::argv4 : 1); %rep++)
   call($case);
if ($n > 0)
   echo("done " @ $case SPC $n);
quit();
"""

# (case, the size its growth starts from): sizes whose work already takes a
# few tenths of a second in the release build, well above the few tenths
# by which a window's start-up varies on a busy machine.
CASES = [("chat", 128000), ("listBox", 32000), ("textList", 128000), ("iconGrid", 32000), ("tree", 128000),
         ("objectTree", 32000),
         # Up to twice the sizes at which their costs were seen growing with
         # the square: stacks of 20,000 rows, inspectors of 20,000 fields.
         # A page now costs so little to add that books start at 10,000
         # pages, where their work stands clear of a window's start-up.
         ("stack", 5000, {"largest": 40000}), ("inspect", 10000, {"largest": 40000}),
         ("tabBook", 10000, {"largest": 80000})]


def main():
    quessa = sys.argv[1]
    cases = [c for c in CASES if len(sys.argv) < 3 or c[0] == sys.argv[2]]
    game = gameProcess.make_game({"main.cs": GAME})
    # Drawing in the game's own thread: llvmpipe's threads wait for work
    # spinning, and a busy machine would bill their spins to the game.
    env = dict(gameProcess.environment(game), SDL_VIDEODRIVER="offscreen", LP_NUM_THREADS="0")
    failures = 0
    for case, size, *options in cases:
        # Sizes stay below a million: setCurSelRange's default end is
        # 999999, and counts past it read back in exponent form.
        # The list box and the layouts repeat their work when asked: the
        # others' largest sizes cost a sixth of a second or more, well clear
        # of a tenth.
        largest = options[0]["largest"] if options else 600000
        check = growth.check(quessa, game, case, size, env=env, largest=largest, enough=0.1, timeout=300, rounds=4)
        print(check.line)
        if not check.ok:
            failures += 1
            continue
        failures += not growth.results_hold(check, case)
    shutil.rmtree(game, ignore_errors=True)
    return gameProcess.verdict(failures, len(cases))


if __name__ == "__main__":
    sys.exit(main())
