#!/usr/bin/env python3
"""simGrowth.py QUESSA [CASE ...]: the idioms of a game's loop over its
objects and functions cost in proportion to their size, measured by the real
executable (growth.py: CPU time of whole game processes, a size-0 run taken
off, four times the size allowed at most eight times the cost):

  frontEmptying   a set, a group and a GUI control of n members each emptied
                  from the front while read by position;
  walkWithDeaths  a set of n objects walked by position while one in a
                  hundred dies and one is born in its place;
  sameName        n objects of one name deleted oldest first;
  endMoves        the last of n members brought to the front n / 2 times and
                  the first pushed to the back as often, in a set and a group;
  packageDefinitions  with a package active, a file of n definitions run,
                  and one of n more inside another active package;
  packageSwitches a package over one of n functions of a namespace switched
                  on and off n / 10 times, a method called after each switch;
  floodedNames    n names made to share one hash of the interned-string
                  table (floodNames.py) set as fields and as elements of a
                  global array.

Each game checks what scripts must see (orders, the object a name finds,
what calls return) and prints "FAIL: ..." when it differs."""
import sys

import floodNames
import growth

GAME = r"""
$case = $Game::argv2;
$n = $Game::argv3;
$reps = $Game::argv4 > 0 ? $Game::argv4 : 1;
function wrong(%what) { echo("FAIL: " @ $case @ " at " @ $n @ ": " @ %what); }
function onExit() {}

function fill(%holder, %class)
{
   for (%i = 0; %i < $n; %i++) {
      $made[%i] = new (%class)();
      %holder.add($made[%i]);
   }
}
function emptyFromFront(%holder, %byRemove)
{
   for (%i = 0; %i < $n; %i++) {
      %first = %holder.getObject(0);
      if (%first != $made[%i]) {
         wrong(%holder.getClassName() @ " member " @ %i @ " came up as " @ %first @ ", not " @ $made[%i]);
         return;
      }
      if (%byRemove)
         %holder.remove(%first);
      else
         %first.delete();
   }
   if (%holder.getCount() != 0)
      wrong(%holder.getClassName() @ " holds " @ %holder.getCount() @ " after emptying");
}
function frontEmptying()
{
   %set = new SimSet();
   fill(%set, SimObject);
   emptyFromFront(%set, true);
   for (%i = 0; %i < $n; %i++)
      $made[%i].delete();
   %set.delete();
   %group = new SimGroup();
   fill(%group, SimObject);
   emptyFromFront(%group, false);
   %group.delete();
   %gui = new GuiControl();
   fill(%gui, GuiControl);
   emptyFromFront(%gui, false);
   %gui.delete();
}

// Every hundredth object read dies as it is read, and a new one joins at
// the end: after the walk the set holds the survivors in their order, then
// the newcomers.
function walkWithDeaths()
{
   %set = new SimSet();
   fill(%set, ScriptObject);
   %born = 0;
   for (%i = 0; %i < %set.getCount(); %i++) {
      %object = %set.getObject(%i);
      if (%i % 100 == 50) {
         %object.delete();
         $born[%born] = new ScriptObject();
         %set.add($born[%born]);
         %born++;
      }
   }
   %at = 0;
   for (%i = 0; %i < $n + %born; %i++) {
      %object = %i < $n ? $made[%i] : $born[%i - $n];
      if (isObject(%object)) {
         $expected[%at] = %object;
         %at++;
      }
   }
   if (%set.getCount() != %at || %at != $n)
      wrong("the set holds " @ %set.getCount() @ ", " @ %at @ " expected");
   for (%i = 0; %i < %at; %i++)
      if (%set.getObject(%i) != $expected[%i]) {
         wrong("member " @ %i @ " is " @ %set.getObject(%i) @ ", not " @ $expected[%i]);
         break;
      }
   for (%i = %set.getCount() - 1; %i >= 0; %i--)
      %set.getObject(%i).delete();
   %set.delete();
}

// The name finds the object named last while it lives.
function sameName()
{
   for (%i = 0; %i < $n; %i++)
      $made[%i] = new ScriptObject(Bullet);
   for (%i = 0; %i < $n; %i++) {
      if (nameToID(Bullet) != $made[$n - 1]) {
         wrong("Bullet finds " @ nameToID(Bullet) @ " with " @ %i @ " deleted, not " @ $made[$n - 1]);
         break;
      }
      $made[%i].delete();
   }
   if (isObject(Bullet))
      wrong("a Bullet is left");
}

// Half the members brought round to the front one by one leave the set
// turned by half; as many pushed to the back turn it back.
function turned(%holder, %by, %when)
{
   for (%i = 0; %i < $n; %i++)
      if (%holder.getObject(%i) != $made[(%i - %by + $n) % $n]) {
         wrong(%holder.getClassName() @ " " @ %when @ ": member " @ %i @ " is " @ %holder.getObject(%i));
         return;
      }
}
function endMovesIn(%holder)
{
   fill(%holder, SimObject);
   %half = mFloor($n / 2);
   for (%i = 0; %i < %half; %i++)
      %holder.bringToFront(%holder.getObject($n - 1));
   turned(%holder, %half, "brought to the front");
   for (%i = 0; %i < %half; %i++)
      %holder.pushToBack(%holder.getObject(0));
   turned(%holder, 0, "pushed to the back");
}
function endMoves()
{
   %set = new SimSet();
   endMovesIn(%set);
   for (%i = 0; %i < $n; %i++)
      $made[%i].delete();
   %set.delete();
   %group = new SimGroup();
   endMovesIn(%group);
   %group.delete();
}

package Active {
   function packaged() { return "active"; }
};
function packaged() { return "plain"; }
function writeDefinitions()
{
   %out = new FileObject();
   %out.openForWrite("saves/plain.cs");
   for (%i = 0; %i < $n; %i++)
      %out.writeLine("function plain" @ %i @ "() { return " @ %i @ "; }");
   %out.close();
   %out.openForWrite("saves/packaged.cs");
   %out.writeLine("package More {");
   for (%i = 0; %i < $n; %i++)
      %out.writeLine("function plain" @ %i @ "() { return -" @ %i @ "; }");
   %out.writeLine("};");
   %out.close();
   %out.delete();
}
function packageDefinitions()
{
   if (!$written) {
      writeDefinitions();
      $written = true;
      activatePackage(Active);
   }
   if (!exec("saves/plain.cs") || plain1() != 1)
      wrong("the plain definitions gave " @ plain1());
   activatePackage(More);
   if (!exec("saves/packaged.cs") || plain1() != -1 || packaged() !$= "active")
      wrong("the packaged definitions gave " @ plain1() SPC packaged());
   deactivatePackage(More);
   if (plain1() != 1 || packaged() !$= "active")
      wrong("after deactivating gave " @ plain1() SPC packaged());
}

// The package over one function of a namespace of n: switching it costs
// what the package holds, not what the namespace holds.
package OverBig {
   function Big::one() { return "package"; }
};
function Thing::step(%this) { %this.steps++; }
function packageSwitches()
{
   if (!$written) {
      %out = new FileObject();
      %out.openForWrite("saves/big.cs");
      for (%i = 0; %i < $n; %i++)
         %out.writeLine("function Big::f" @ %i @ "() { return " @ %i @ "; }");
      %out.writeLine("function Big::one() { return \"plain\"; }");
      %out.close();
      %out.delete();
      $written = true;
      $thing = new ScriptObject() { class = Thing; };
   }
   // Defined again each time, so that every repetition costs what the first
   // does: the namespace the switches pass over is made by each.
   exec("saves/big.cs");
   %switches = mFloor($n / 10);
   for (%i = 0; %i < %switches; %i++) {
      activatePackage(OverBig);
      $thing.step();
      deactivatePackage(OverBig);
      $thing.step();
   }
   if (Big::one() !$= "plain" || Big::f1() != 1 || $thing.steps != 2 * %switches * ($r + 1))
      wrong("with the package off: " @ Big::one() SPC Big::f1() SPC $thing.steps);
   activatePackage(OverBig);
   if (Big::one() !$= "package" || eval("return Big::f" @ ($n - 1) @ "();") != $n - 1)
      wrong("with the package on: " @ Big::one());
   deactivatePackage(OverBig);
}

function floodName(%blocks, %m)
{
   %name = "";
   for (%k = 0; %k < 17; %k++) {
      %name = %name @ getWord(%blocks, 2 * %k + (%m & 1));
      %m = %m >> 1;
   }
   return %name @ $tail;
}
function floodedNames()
{
   // The names are built again each time, so that every repetition costs
   // what the first does.
   for (%m = 0; %m < $n; %m++) {
      $fieldName[%m] = floodName($fieldBlocks, %m);
      $globalName[%m] = floodName($globalBlocks, %m);
   }
   %o = new ScriptObject();
   for (%m = 0; %m < $n; %m++) {
      %o.f[$fieldName[%m]] = %m;
      $f[$globalName[%m]] = %m;
   }
   %last = $n - 1;
   if (%o.getDynamicFieldCount() != $n || %o.f[$fieldName[%last]] != %last || $f[$globalName[%last]] != %last ||
       %o.getFieldValue("f" @ $fieldName[1]) != 1)
      wrong(%o.getDynamicFieldCount() @ " fields, the last reads " @ %o.f[$fieldName[%last]]);
   %o.delete();
}

if ($n > 0)
   for ($r = 0; $r < $reps; $r++)
      call($case);
quit();
"""

FLOOD = '$fieldBlocks = "%s";\n$globalBlocks = "%s";\n$tail = "%s";\n' % (
    floodNames.words(floodNames.FIELD_PAIRS), floodNames.words(floodNames.GLOBAL_PAIRS), floodNames.TAIL)

# (case, the size a check starts from, how it is measured). Past a few
# hundred thousand objects or functions the caches of the machine, not the
# work, set the cost of each: the sizes stay below, and the work is repeated
# instead. The flooded names are 17 bits' worth.
CASES = [
    ("frontEmptying", 1000, {"largest": 256000}),
    ("walkWithDeaths", 2000, {"largest": 256000}),
    ("sameName", 1000, {"largest": 256000}),
    ("endMoves", 1000, {"largest": 256000}),
    ("packageDefinitions", 500, {"largest": 128000}),
    ("packageSwitches", 1000, {"largest": 256000}),
    ("floodedNames", 1024, {"largest": 131072}),
]


def main():
    only = sys.argv[2:]
    cases = [case for case in CASES if not only or case[0] in only]
    return growth.check_all(sys.argv[1], {"main.cs": FLOOD + GAME}, cases)


if __name__ == "__main__":
    sys.exit(main())
