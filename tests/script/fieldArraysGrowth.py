#!/usr/bin/env python3
"""fieldArraysGrowth.py QUESSA: an array kept in an object's fields
("%o.data[%i] = ...") costs the same per element however long it grows:
setting, reading, walking it with getDynamicField, saving it twice into one
file and loading the save back, each measured by growth.py against four
times as many elements."""
import sys

import growth

GAME = r"""
%case = $Game::argv2;
%n = $Game::argv3;
for (%rep = 0; %rep < $Game::argv4 && %n > 0; %rep++) {
   %o = new ScriptObject(FieldArray);
   for (%i = 0; %i < %n; %i++)
      %o.data[%i] = %i;
   if (%case $= "read") {
      %wrong = 0;
      for (%i = 0; %i < %n; %i++)
         %wrong += %o.data[%i] != %i;
      if (%wrong)
         echo("FAIL: " @ %wrong @ " of " @ %n @ " elements read back wrong");
   } else if (%case $= "walk") {
      %count = %o.getDynamicFieldCount();
      %wrong = 0;
      for (%i = 0; %i < %count; %i++) {
         %field = %o.getDynamicField(%i);
         %wrong += getField(%field, 1) !$= getSubStr(getField(%field, 0), 4, 9);
      }
      if (%count != %n || %wrong)
         echo("FAIL: " @ %n @ " elements walked by index: count " @ %count @ ", " @ %wrong @ " wrong");
   } else if (%case $= "save" || %case $= "load") {
      if (!%o.save("saves/array.cs") || !%o.save("saves/array.cs"))
         echo("FAIL: " @ %n @ " elements not saved");
      if (%case $= "load") {
         %o.delete();
         exec("saves/array.cs");
         %o = FieldArray;
         if (%o.getDynamicFieldCount() != %n || %o.data[%n - 1] != %n - 1)
            echo("FAIL: " @ %n @ " elements loaded back as " @ %o.getDynamicFieldCount());
      }
   }
   %o.delete();
}
quit();
"""

# An index past 999,999 is written as a number with six digits ("1e+06"),
# so two of them would share a field: the sizes stay below.
CASES = [(step, 2000, {"enough": 0.2, "largest": 1000000}) for step in ("set", "read", "walk", "save", "load")]

if __name__ == "__main__":
    sys.exit(growth.check_all(sys.argv[1], {"main.cs": GAME}, CASES))
