#!/usr/bin/env python3
"""fieldArraysGrowth.py QUESSA: an array kept in an object's fields
("%o.data[%i] = ...") costs the same per element however long it grows:
setting, reading, walking it with getDynamicField, saving it twice into one
new file and loading the save back, each measured by growth.py against eight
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
      // The first save starts a new file: one left by a run at another size
      // would be read back into it, at that size's cost.
      fileDelete("saves/array.cs");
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
# so two of them would share a field: the sizes stay below (and a save of
# the largest stays under the 16 MB a file read takes).
#
# The instructions per element stay flat from 64,000 elements to 256,000,
# but the time per instruction does not: some 200 bytes per element (the
# interned name, the entry, its value, its place in the index) outgrow the
# processor's caches and then its address translation's reach, and every
# lookup and the teardown wait on memory more often. Linear work costs some
# 1.5 to 1.8 times as much per element at four times the size, which left
# 7.2 of the 8 a factor of 4 allows. Eight times the elements is measured
# against three times that: linear work lands near 13, a square near 64.
CASES = [(step, 2000, {"enough": 0.2, "largest": 1000000, "factor": 8, "limit": 24})
         for step in ("set", "read", "walk", "save", "load")]

if __name__ == "__main__":
    sys.exit(growth.check_all(sys.argv[1], {"main.cs": GAME}, CASES))
