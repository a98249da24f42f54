#!/usr/bin/env python3
"""objectModelGrowth.py QUESSA: long undo histories, reordering big sets,
many tagged strings, many function definitions, many evals after a big
script and texts built by appends to a field or to an array element cost in
proportion to their size, measured by the real executable.

Each case is a whole game process (tests/script/growth.py) doing the work at
a size and at four times it; the game also checks what the work must give
(orders, callbacks, counts, texts) and prints "FAIL: ..." when it does not,
so a faster way that changes what a script sees fails as well."""
import sys

import growth

GAME = r"""
$case = $Game::argv2;
$n = $Game::argv3;
$reps = $Game::argv4 > 0 ? $Game::argv4 : 1;
// (Counts past a million are joined to texts as "%i | 0", a whole number:
// a float's text has six digits, "1e+06".)
function wrong(%what) { echo("FAIL: " @ $case @ ": " @ %what); }
function onExit() {}

// One step per painted tile: a long history undone, redone, half undone and
// cleared; then a manager held to n/2 levels dropping its oldest steps.
function Painted::undo(%this) { $undone++; }
function Painted::redo(%this) { $redone++; }
function UndoManager::onUndo(%this) { $onUndo++; }
function UndoManager::onClear(%this) { $onClear++; }
function undoHistory()
{
   $undone = $redone = $onUndo = $onClear = 0;
   %manager = new UndoManager() { numLevels = -1; };
   for (%i = 0; %i < $n; %i++) {
      %action = new UndoScriptAction() { class = Painted; actionName = "tile " @ (%i | 0); };
      %action.addToManager(%manager);
      if (%i == 0)
         %first = %action;
   }
   %last = %action;
   if (%manager.getUndoName(0) !$= "tile 0" || %manager.getNextUndoName() !$= ("tile " @ (($n - 1) | 0)))
      wrong("undo names " @ %manager.getUndoName(0) @ ", " @ %manager.getNextUndoName());
   for (%i = 0; %i < $n; %i++)
      %manager.undo();
   for (%i = 0; %i < $n; %i++)
      %manager.redo();
   %half = mFloor($n / 2);
   for (%i = 0; %i < %half; %i++)
      %manager.undo();
   if ($undone != $n + %half || $redone != $n || $onUndo != $n + %half)
      wrong("undone " @ $undone @ ", redone " @ $redone @ ", onUndo " @ $onUndo);
   if (%manager.getUndoCount() != $n - %half || %manager.getRedoCount() != %half ||
       %manager.getRedoName(0) !$= ("tile " @ (($n - %half) | 0)))
      wrong("counts " @ %manager.getUndoCount() SPC %manager.getRedoCount() SPC %manager.getRedoName(0));
   %manager.clearAll();
   if (%manager.getUndoCount() || %manager.getRedoCount() || $onClear != 1 || isObject(%first) || isObject(%last))
      wrong("after clearAll " @ %manager.getUndoCount() SPC %manager.getRedoCount() SPC $onClear SPC
            isObject(%first) SPC isObject(%last));
   %manager.delete();

   %held = new UndoManager() { numLevels = %half; };
   for (%i = 0; %i < $n; %i++) {
      %action = new UndoScriptAction() { actionName = "held " @ (%i | 0); };
      %action.addToManager(%held);
      if (%i == 0)
         %first = %action;
   }
   if (%held.getUndoCount() != %half || %held.getUndoName(0) !$= ("held " @ (($n - %half) | 0)) || isObject(%first))
      wrong("held to " @ %half @ ": " @ %held.getUndoCount() SPC %held.getUndoName(0) SPC isObject(%first));
   %held.delete();
}

// Members moved by short steps (a neighbour swap, the first two, the last
// two) n times each, in a set, a group and a GUI control, against a model.
function swap(%i, %j)
{
   %t = $model[%i];
   $model[%i] = $model[%j];
   $model[%j] = %t;
}
function makeObject() { return new SimObject(); }
function makeControl() { return new GuiControl(); }
function reorderIn(%set, %maker)
{
   for (%i = 0; %i < $n; %i++) {
      %set.add(call(%maker));
      $model[%i] = %set.getObject(%i);
   }
   for (%i = 0; %i + 1 < $n; %i++) {
      %set.reorderChild(%set.getObject(%i + 1), %set.getObject(%i));
      swap(%i, %i + 1);
      %set.bringToFront(%set.getObject(1));
      swap(0, 1);
      %set.pushToBack(%set.getObject(($n - 2) | 0));
      swap(($n - 2) | 0, ($n - 1) | 0);
   }
   %set.pushToBack(%set.getObject(($n - 1) | 0));
   if (%set.getCount() != $n)
      wrong(%set.getClassName() @ " holds " @ %set.getCount());
   for (%i = 0; %i < $n; %i++)
      if (%set.getObject(%i) != $model[%i]) {
         wrong(%set.getClassName() @ " member " @ %i @ " is " @ %set.getObject(%i) @ ", not " @ $model[%i]);
         break;
      }
}
function reorders()
{
   %set = new SimSet();
   reorderIn(%set, makeObject);
   %group = new SimGroup();
   reorderIn(%group, makeObject);
   %gui = new GuiControl();
   reorderIn(%gui, makeControl);
   for (%i = %set.getCount() - 1; %i >= 0; %i--)
      %set.getObject(%i).delete();
   %group.delete();
   %gui.delete();
}

// A server that tags every chat line: n texts tagged (new ids handed out one
// after another, as peers see them; a repetition is handed the ones the last
// freed), read, one tagged twice, all removed, and a freed id handed out
// again.
function tags()
{
   %first = addTaggedString("chat line 0");
   %mark = getSubStr(%first, 0, 1);
   %base = getSubStr(%first, 1, 9);
   %tag[0] = %first;
   %given[%first] = true;
   for (%i = 1; %i < $n; %i++) {
      %got = addTaggedString("chat line " @ (%i | 0));
      if ($rep == 0 ? %got !$= (%mark @ ((%base + %i) | 0)) : %given[%got]) {
         wrong("chat line " @ (%i | 0) @ " was given " @ %got @ ", not a new id");
         return;
      }
      %tag[%i | 0] = %got;
      %given[%got] = true;
   }
   for (%i = 0; %i < $n; %i++)
      if (getTaggedString(%tag[%i | 0]) !$= ("chat line " @ (%i | 0))) {
         wrong("tag " @ %tag[%i | 0] @ " reads '" @ getTaggedString(%tag[%i | 0]) @ "'");
         break;
      }
   if (addTaggedString("chat line 0") !$= %first)
      wrong("the same text got another tag");
   for (%i = 0; %i < $n; %i++)
      removeTaggedString(%tag[%i | 0]);
   %last = %tag[($n - 1) | 0];
   if (getTaggedString(%first) !$= "chat line 0" || getTaggedString(%last) !$= "")
      wrong("after removal: '" @ getTaggedString(%first) @ "', '" @ getTaggedString(%last) @ "'");
   removeTaggedString(%first);
   if (addTaggedString("a new line") !$= %first)
      wrong("the last freed id was not handed out again");
   removeTaggedString(%first);
}

// A file of n definitions run by exec, then n more made by eval, ten at a
// time with calls between them, and one of them defined again.
function definitions()
{
   %file = "saves/definitions.cs";
   %out = new FileObject();
   %out.openForWrite(%file);
   for (%i = 0; %i < $n; %i++)
      %out.writeLine("function made" @ %i @ "(%a) { return %a + " @ %i @ "; }");
   %out.close();
   %out.delete();
   if (!exec(%file))
      wrong("exec failed");
   if (made0(1) != 1 || call("made" @ (($n - 1) | 0), 1) != $n)
      wrong("calls after exec gave " @ made0(1) SPC call("made" @ (($n - 1) | 0), 1));
   for (%i = 0; %i < $n; %i += 10) {
      %text = "";
      for (%j = %i; %j < %i + 10 && %j < $n; %j++)
         %text = %text @ "function evaled" @ %j @ "(%a) { return %a - " @ %j @ "; }";
      eval(%text);
      if (call("evaled" @ %i, 100) != 100 - %i || made0(5) != 5) {
         wrong("calls between evals gave " @ call("evaled" @ %i, 100));
         break;
      }
   }
   eval("function made0(%a) { return -1; }");
   if (made0(1) != -1 || call("evaled" @ (($n - 1) | 0), 0) != 1 - $n)
      wrong("the redefinition or the last definition was not seen");
}

// A file of n different numbers run by exec, then n small evals of a number
// each: what one compile held is not paid for again by every compile after
// it.
function evalsAfterFile()
{
   %file = "saves/numbers.cs";
   %out = new FileObject();
   %out.openForWrite(%file);
   for (%i = 0; %i < $n; %i++)
      %out.writeLine("$total += " @ %i @ ".5;");
   %out.close();
   %out.delete();
   $total = 0;
   if (!exec(%file) || ($n > 0 && $total <= 0))
      wrong("the file of numbers gave " @ $total);
   for (%i = 0; %i < $n; %i++)
      eval("$last = " @ %i % 1000 @ ".25;");
   if ($n > 0 && $last != (%i - 1) % 1000 + 0.25)
      wrong("the last eval gave " @ $last);
}

// A log built by n appends in a field of an object a local names, and in
// one of an object a global names.
function appends()
{
   %o = new ScriptObject();
   $log = new ScriptObject();
   for (%i = 0; %i < $n; %i++) {
      %o.log = %o.log @ "ab ";
      $log.text = $log.text @ (%i % 10);
   }
   // (Positions past a million are worked out as whole numbers: "|" makes
   // one, where a float would come back as six digits.)
   %last = ($n - 1) | 0;
   if (strlen(%o.log) != 3 * $n || strlen($log.text) != $n || getSubStr(%o.log, (3 * %last) | 0, 3) !$= "ab " ||
       getSubStr($log.text, 0, 12) !$= "012345678901" || getSubStr($log.text, %last, 1) != %last % 10)
      wrong("lengths " @ strlen(%o.log) SPC strlen($log.text));
   %o.delete();
   $log.delete();
}

// The same in elements: of a field (element %p of "page"), of a global array
// and of a local one; the element beside each stays as it was.
function fieldElementAppends()
{
   %o = new ScriptObject() { page2 = "kept"; };
   %p = 3;
   for (%i = 0; %i < $n; %i++)
      %o.page[%p] = %o.page[%p] @ (%i % 10);
   checkBuilt("field element", %o.page3, %o.page[2]);
   %o.delete();
}
function globalElementAppends()
{
   %p = 3;
   $book[2] = "kept";
   $book[3] = "";
   for (%i = 0; %i < $n; %i++)
      $book[%p] = $book[%p] @ (%i % 10);
   checkBuilt("global element", $book3, $book[2]);
}
function localElementAppends()
{
   %lines[2] = "kept";
   for (%i = 0; %i < $n; %i++)
      %lines[3] = %lines[3] @ (%i % 10);
   checkBuilt("local element", %lines3, %lines[2]);
}
function checkBuilt(%what, %text, %beside)
{
   %last = ($n - 1) | 0;
   if (strlen(%text) != $n || getSubStr(%text, 0, 12) !$= "012345678901" || getSubStr(%text, %last, 1) != %last % 10 ||
       %beside !$= "kept")
      wrong(%what @ ": length " @ strlen(%text) @ ", beside it '" @ %beside @ "'");
}

if ($n > 0)
   for ($rep = 0; $rep < $reps; $rep++)
      call($case);
quit();
"""

# (case, the size a check starts from, how it is measured): more CPU at the
# small size where the linear work around a case would hide a square growth;
# appends cost so little that sizes past a million repeat the work instead.
CASES = [
    ("undoHistory", 1000, {"enough": 0.6}),
    ("reorders", 500, {}),
    ("tags", 2000, {"enough": 0.6}),
    ("definitions", 500, {}),
    ("evalsAfterFile", 2000, {"largest": 1000000}),
    ("appends", 2000, {"largest": 1000000}),
    ("fieldElementAppends", 2000, {"largest": 1000000}),
    ("globalElementAppends", 2000, {"largest": 1000000}),
    ("localElementAppends", 2000, {"largest": 1000000}),
]


def main():
    return growth.check_all(sys.argv[1], {"main.cs": GAME}, CASES)


if __name__ == "__main__":
    sys.exit(main())
