#!/usr/bin/env python3
"""scriptScaleGrowth.py QUESSA [CASE ...]: a script's reads of long texts, of
many fields and of package switches cost what they read or switch, measured
by the real executable (growth.py: CPU time of whole game processes, a
size-0 run taken off):

  textWalk        a text of n characters walked one character at a time
                  with getSubStr, and from comma to comma with strpos; the
                  pieces put back together must give the text again;
  fieldsBackward  an object's n dynamic fields read with getDynamicField
                  from the last index down, each read matching the same
                  index read forwards;
  packages        n global functions: a package of one function over them
                  switched on and off n / 2 times, global functions called
                  after each switch, and a package of n functions over them
                  switched a few times (every call must reach the function
                  the packages then active give).

Each game checks what scripts must see and prints "FAIL: ..." when it
differs."""
import sys

import growth

GAME = r"""
$case = $Game::argv2;
$n = $Game::argv3;
$reps = $Game::argv4 > 0 ? $Game::argv4 : 1;
function wrong(%what) { echo("FAIL: " @ $case @ " at " @ $n @ ": " @ %what); }
function onExit() {}

function textWalk()
{
   // Words of seven letters and a comma, built by doubling.
   %text = "abcdefg,";
   while (strlen(%text) < $n)
      %text = %text @ %text;
   %text = getSubStr(%text, 0, $n);
   %len = strlen(%text);
   %commas = 0;
   for (%i = 0; %i < %len; %i++)
      if (getSubStr(%text, %i, 1) $= ",")
         %commas++;
   %pieces = 0;
   %at = 0;
   while ((%next = strpos(%text, ",", %at)) >= 0) {
      if (getSubStr(%text, %at, %next - %at) !$= "abcdefg")
         wrong("the piece at " @ %at @ " is " @ getSubStr(%text, %at, %next - %at));
      %pieces++;
      %at = %next + 1;
   }
   if (%commas != mFloor($n / 8) || %pieces != %commas)
      wrong(%commas @ " commas by getSubStr, " @ %pieces @ " by strpos");
   // The edges read as a copy of the text would.
   if (getSubStr(%text, %len, 5) !$= "" || getSubStr(%text, %len + 1, 1) !$= "" || strpos(%text, ",", %len + 1) != -1 ||
       strpos(%text, "", %len) != %len || getSubStr(%text, %len - 2, 9) !$= getSubStr("abcdefg,", (%len - 2) % 8, 2))
      wrong("the edges of the text read otherwise");
}

function fieldsBackward()
{
   if (!isObject($holder)) {
      $holder = new ScriptObject();
      for (%i = 0; %i < $n; %i++)
         $holder.setFieldValue("f" @ %i, %i);
      for (%i = 0; %i < $n; %i++)
         $forward[%i] = $holder.getDynamicField(%i);
   }
   for (%i = $n - 1; %i >= 0; %i--)
      if ((%f = $holder.getDynamicField(%i)) !$= $forward[%i]) {
         wrong("field " @ %i @ " read backwards is " @ %f @ ", forwards " @ $forward[%i]);
         return;
      }
}

package OneOver {
   function called0() { return "one"; }
};
function packages()
{
   if (!$written) {
      %out = new FileObject();
      %out.openForWrite("saves/plain.cs");
      for (%i = 0; %i < $n; %i++)
         %out.writeLine("function called" @ %i @ "() { return " @ %i @ "; }");
      %out.writeLine("package AllOver {");
      for (%i = 0; %i < $n; %i++)
         %out.writeLine("function called" @ %i @ "() { return -" @ %i @ "; }");
      %out.writeLine("};");
      %out.close();
      %out.delete();
      exec("saves/plain.cs");
      $written = true;
   }
   %last = $n - 1;
   // A one-function package switched once for every two functions, a
   // call after each switch.
   %switches = mFloor($n / 2);
   for (%i = 0; %i < %switches; %i++) {
      activatePackage(OneOver);
      %on = called0() @ called1();
      deactivatePackage(OneOver);
      if (%on !$= "one1" || called0() !$= "0")
         wrong("switch " @ %i @ " reached " @ %on SPC called0());
   }
   // The package of n functions over them, switched a few times.
   for (%i = 0; %i < 4; %i++) {
      activatePackage(AllOver);
      %on = called1() SPC called0();
      deactivatePackage(AllOver);
      if (%on !$= "-1 -0" || called1() !$= "1")
         wrong("the large package's switch " @ %i @ " reached " @ %on SPC called1());
   }
   activatePackage(AllOver);
   activatePackage(OneOver);
   if (called0() !$= "one" || eval("return called" @ %last @ "();") != -%last)
      wrong("with both packages on: " @ called0());
   deactivatePackage(AllOver);
   if (called0() != 0 || eval("return called" @ %last @ "();") != %last)
      wrong("with both packages off: " @ called0());
}

for ($r = 0; $r < $reps && $n > 0; $r++)
   call($case);
quit();
"""

# (case, the smaller size, options of growth.check): four times the size
# may cost at most eight times as much.
CASES = [
    ("textWalk", 25000, {"largest": 800000}),
    ("fieldsBackward", 2500, {"largest": 160000}),
    ("packages", 5000, {"largest": 320000}),
]


def main():
    only = sys.argv[2:]
    cases = [case for case in CASES if not only or case[0] in only]
    return growth.check_all(sys.argv[1], {"main.cs": GAME}, cases)


if __name__ == "__main__":
    sys.exit(main())
