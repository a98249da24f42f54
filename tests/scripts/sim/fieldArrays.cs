// An array kept in an object's fields ("%o.data[%i] = ...") costs the same
// per element however long it grows: setting, reading, walking it with
// getDynamicField, saving it (twice into one file) and loading the save
// back take about as long for one array of 48,000 elements as for eight of
// 6,000, one after another. An array whose cost grows with its square takes
// eight times as long or more. Both run twice, in turn, and the quicker run
// of each counts, so a busy machine does not fail the test.

$FieldArrays::steps = "set read walk save load";

// Runs every step on an array of %n elements; returns each step's time in
// milliseconds, in the order of $FieldArrays::steps.
function fieldArraysRun(%n)
{
   %file = checkPath("array" @ %n @ ".cs");
   %o = new ScriptObject(FieldArray);

   %start = getRealTime();
   for (%i = 0; %i < %n; %i++)
      %o.data[%i] = %i * 2;
   %times = getRealTime() - %start;

   %start = getRealTime();
   %wrong = 0;
   for (%i = 0; %i < %n; %i++)
      %wrong += %o.data[%i] != %i * 2;
   %times = %times SPC getRealTime() - %start;
   checkEq(%n @ " elements read back wrong", %wrong, 0);

   %start = getRealTime();
   %count = %o.getDynamicFieldCount();
   %wrong = 0;
   for (%i = 0; %i < %count; %i++) {
      %field = %o.getDynamicField(%i);
      %wrong += getField(%field, 1) != getSubStr(getField(%field, 0), 4, 9) * 2;
   }
   %times = %times SPC getRealTime() - %start;
   checkEq(%n @ " elements walked by index: count, wrong", %count SPC %wrong, %n SPC 0);

   %start = getRealTime();
   %saved = %o.save(%file) && %o.save(%file);
   %times = %times SPC getRealTime() - %start;
   check(%n @ " elements saved", %saved);
   %o.delete();

   %start = getRealTime();
   exec(%file);
   %times = %times SPC getRealTime() - %start;
   checkEq(%n @ " elements loaded back", FieldArray.getDynamicFieldCount() SPC FieldArray.data[%n - 1],
           %n SPC (%n - 1) * 2);
   FieldArray.delete();
   return %times;
}

// Fields added, removed and added again keep the order of the table: a name
// given back comes last among the names that share its place, so walking
// by index lists every field once whatever came and went.
%o = new ScriptObject();
for (%i = 0; %i < 300; %i++)
   %o.f[%i] = %i;
for (%i = 0; %i < 300; %i += 3)
   %o.f[%i] = "";
for (%i = 0; %i < 300; %i += 6)
   %o.f[%i] = "back";
%seen = 0;
%backs = 0;
for (%i = 0; %i < %o.getDynamicFieldCount(); %i++) {
   %field = %o.getDynamicField(%i);
   %at = getSubStr(getField(%field, 0), 1, 9);
   %seen[%at]++;
   %backs += getField(%field, 1) $= "back";
}
%once = true;
for (%i = 0; %i < 300; %i++)
   %once = %once && %seen[%i] == (%i % 6 == 3 ? 0 : 1);
checkEq("fields after removals", %o.getDynamicFieldCount() SPC %backs, "250 50");
check("every field is walked once", %once);
%o.delete();

%short = 6000;
%long = %short * 8;
for (%run = 0; %run < 2; %run++) {
   for (%s = 0; %s < 5; %s++)
      %shorts[%s] = 0;
   for (%k = 0; %k < 8; %k++) {
      %times = fieldArraysRun(%short);
      for (%s = 0; %s < 5; %s++)
         %shorts[%s] += getWord(%times, %s);
   }
   %times = fieldArraysRun(%long);
   for (%s = 0; %s < 5; %s++) {
      if (%run == 0 || %shorts[%s] < %bestShorts[%s])
         %bestShorts[%s] = %shorts[%s];
      if (%run == 0 || getWord(%times, %s) < %bestLong[%s])
         %bestLong[%s] = getWord(%times, %s);
   }
}
for (%s = 0; %s < 5; %s++) {
   // Steps too quick to time count as 10 ms.
   %base = %bestShorts[%s] < 10 ? 10 : %bestShorts[%s];
   check(getWord($FieldArrays::steps, %s) @ " of " @ %long @ " elements took " @ %bestLong[%s] @
            " ms, of eight arrays of " @ %short @ " " @ %bestShorts[%s] @ " ms",
         %bestLong[%s] <= 4 * %base);
}
checkDone();
