// An array kept in an object's fields ("%o.data[%i] = ..."): setting,
// reading, walking it with getDynamicField, saving it (twice into one file)
// and loading the save back.

// Runs every step on an array of %n elements, checking what each gives.
function fieldArraysRun(%n)
{
   %file = checkPath("array" @ %n @ ".cs");
   %o = new ScriptObject(FieldArray);

   for (%i = 0; %i < %n; %i++)
      %o.data[%i] = %i * 2;

   %wrong = 0;
   for (%i = 0; %i < %n; %i++)
      %wrong += %o.data[%i] != %i * 2;
   checkEq(%n @ " elements read back wrong", %wrong, 0);

   %count = %o.getDynamicFieldCount();
   %wrong = 0;
   for (%i = 0; %i < %count; %i++) {
      %field = %o.getDynamicField(%i);
      %wrong += getField(%field, 1) != getSubStr(getField(%field, 0), 4, 9) * 2;
   }
   checkEq(%n @ " elements walked by index: count, wrong", %count SPC %wrong, %n SPC 0);

   %saved = %o.save(%file) && %o.save(%file);
   check(%n @ " elements saved", %saved);
   %o.delete();

   exec(%file);
   checkEq(%n @ " elements loaded back", FieldArray.getDynamicFieldCount() SPC FieldArray.data[%n - 1],
           %n SPC (%n - 1) * 2);
   FieldArray.delete();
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

// What each step gives back; what the steps cost as the array grows is
// measured by tests/script/fieldArraysGrowth.py.
fieldArraysRun(6000);
checkDone();
