// A field holds the "%g" text of a number stored in it, whatever way the
// number arrives and whichever way the field is read: as text, as an integer
// (the reading stops at the point or the "e"), as a float (the text's value,
// rounded to six digits), by name, in a dump and in a saved file. Each row
// is an expression, the text it leaves in a field and that text's integer
// reading.

%rows =
   // Fractions keep six significant digits (literals are 32-bit floats).
   "0.1 + 0.2 => 0.3 | 0" NL
   "1 / 3 => 0.333333 | 0" NL
   "2 / 3 => 0.666667 | 0" NL
   "-2.5 * 1 => -2.5 | -2" NL
   "0.5 * 3 => 1.5 | 1" NL
   "123456.7 * 1 => 123457 | 123457" NL
   "99999.95 * 1 => 100000 | 100000" NL
   "100000.5 * 1 => 100000 | 100000" NL
   "100001.5 * 1 => 100002 | 100002" NL
   "1.0000005 * 1 => 1 | 1" NL
   // Seven digits ending in 5: the binary value decides the rounding.
   "10000005 / 10000000 => 1 | 1" NL
   "1234565 / 100000 => 12.3456 | 12" NL
   "1234575 / 100000 => 12.3458 | 12" NL
   "2000005 / 1000 => 2000.01 | 2000" NL
   "1999995 / 1000 => 1999.99 | 1999" NL
   "3000005 / 100000 / 1000000 => 3.00001e-05 | 3" NL
   "0.0001234567 * 1 => 0.000123457 | 0" NL
   "0.00001234567 * 1 => 1.23457e-05 | 1" NL
   "-0.00001 * 1 => -1e-05 | -1" NL
   "0.000099999 * 1 => 9.9999e-05 | 9" NL
   "999999.5 * 1 => 1e+06 | 1" NL
   "1234567.8 * 1 => 1.23457e+06 | 1" NL
   "12345.678901 * 1000000 => 1.23457e+10 | 1" NL
   "-1e20 * 1 => -1e+20 | -1" NL
   "1e-30 * 1 => 1e-30 | 1" NL
   "0 * -1 => -0 | 0" NL
   "5 / 0 => inf | 0" NL
   "-5 / 0 => -inf | 0" NL
   // Whole numbers: "%d" texts below a million, "%g" texts from there.
   "7 * 1 => 7 | 7" NL
   "-999999 * 1 => -999999 | -999999" NL
   "1000000 * 1 => 1e+06 | 1" NL
   "1234565 * 1 => 1.23456e+06 | 1" NL
   "7 % 4 => 3 | 3" NL
   "-7 ^ 0 => -7 | -7" NL
   "2147483647 | 0 => 2147483647 | 2147483647" NL
   "1 << 31 => -2147483648 | -2147483648" NL
   // Texts stay as they are given, numbers or not.
   "\"0012\" => 0012 | 12" NL
   "\"1e3\" => 1e3 | 1" NL
   "\"12abc\" => 12abc | 12" NL
   "\" 7\" =>  7 | 7" NL
   "\"3.0\" => 3.0 | 3" NL
   "\"-0\" => -0 | 0" NL
   "\"0x10\" => 0x10 | 0" NL
   "\"abc\" => abc | 0" NL
   "\"1.23456789\" => 1.23456789 | 1";

// A row's value made by its expression and stored in a field, the ways a
// script stores one; each function returns the object it stored into.
function fvStoreWays(%expr)
{
   eval("function fvAssign(%o) { %o.f = " @ %expr @ "; return %o; }" @
        "function fvDeclare() { return new ScriptObject() { f = " @ %expr @ "; }; }" @
        "function fvThroughLocal(%o) { %v = " @ %expr @ "; %o.f = %v; return %o; }" @
        "function fvArray(%o, %i) { %o.g[%i] = " @ %expr @ "; return %o; }" @
        "function fvInSequence(%o) { %o.f = 1.5; %o.f = %o.f * 2; %o.f = " @ %expr @ "; return %o; }");
}

// The readings of field f of %o: text, integer, whether the float reading
// is the text's value, and the text by name.
function fvReadings(%o)
{
   return %o.f @ "|" @ (%o.f | 0) @ "|" @ (%o.f == %o.getFieldValue("f")) @ "|" @ %o.getFieldValue("f");
}

// Row %i of a table, "what => text | integer reading", as the three fields
// of a tab-separated text.
function fvRow(%rows, %i)
{
   %row = getRecord(%rows, %i);
   %at = strpos(%row, " => ");
   %rest = getSubStr(%row, %at + 4, 1000);
   %bar = strpos(%rest, " | ");
   return getSubStr(%row, 0, %at) TAB getSubStr(%rest, 0, %bar) TAB getSubStr(%rest, %bar + 3, 1000);
}

for (%i = 0; %i < getRecordCount(%rows); %i++) {
   %row = fvRow(%rows, %i);
   %expr = getField(%row, 0);
   %text = getField(%row, 1);
   %int = getField(%row, 2);
   // "inf" reads back as infinity; the float comparison holds for every row.
   %want = %text @ "|" @ %int @ "|1|" @ %text;
   fvStoreWays(%expr);

   %o = new ScriptObject();
   checkEq("assigned: " @ %expr, fvReadings(fvAssign(%o)), %want);
   // A site reads again what another object of the same class holds.
   %other = new ScriptObject() { f = "x"; };
   checkEq("the same site, another object: " @ %expr, fvReadings(fvAssign(%other)), %want);
   checkEq("declared: " @ %expr, fvReadings(fvDeclare()), %want);
   checkEq("through a local: " @ %expr, fvThroughLocal(%o).f, %o.getFieldValue("f"));
   checkEq("after other numbers: " @ %expr, fvReadings(fvInSequence(%o)), %want);
   fvArray(%o, 3);
   checkEq("an array field: " @ %expr, %o.g[3] @ "|" @ (%o.g3 | 0) @ "|" @ %o.getFieldValue("g3"),
           %text @ "|" @ %int @ "|" @ %text);

   %byName = new ScriptObject();
   %byName.setFieldValue("f", %text);
   checkEq("set by name: " @ %expr, fvReadings(%byName), %want);
   fvAssign(%byName);
   %byName.setFieldValue("f", "other");
   checkEq("a number replaced by name: " @ %expr, %byName.f @ "|" @ (%byName.f | 0), "other|0");

   // A copy made from the object as its parent.
   %o.setName("FvSource");
   %copy = new ScriptObject(FvCopy : FvSource);
   checkEq("copied from a parent: " @ %expr, fvReadings(%copy), %want);
   checkEq("the dynamic field listing: " @ %expr, getField(%o.getDynamicField(0), 1), %text);
   %o.delete();
   %other.delete();
   %byName.delete();
   %copy.delete();
}

// A number replaced by longer and shorter texts and by nothing.
%o = new ScriptObject();
%o.f = 1 / 3;
%o.f = "a text longer than the number's text was";
checkEq("a longer text", %o.f, "a text longer than the number's text was");
%o.f = 0.25 * 1;
checkEq("a number after it", %o.f @ "|" @ (%o.f * 4), "0.25|1");
%o.f = "";
checkEq("an empty text removes the field", %o.getDynamicFieldCount() @ "|" @ %o.f @ "|" @ (%o.f + 1), "0||1");
%o.f += 0.75;
checkEq("counted from nothing", %o.f, "0.75");
%o.f++;
%o.f *= 2;
checkEq("assignments by operator", %o.f, "3.5");
%o.delete();

// A field read and written again in one statement, by the statements
// games write most ("%o.x = %o.x + ..."), whatever comes between the read
// and the write and whichever way the statement is entered. Each row is the
// body of a function of %o and %p (two objects: %o.x is 1, %p.x is 10, %o.y
// is 100, %p has no y), which returns "%o.x %p.x %o.y" afterwards (the
// right side of an assignment is worked out before the object it names).
%sameStatement =
   "%o.x = %o.x + 1; => 2 10 100" NL
   "%o.x++; %o.x += 2; %p.x -= 3; => 4 7 100" NL
   "%o.x = %o.y + %o.x * 2; => 102 10 100" NL
   "%o.x = %p.x + %o.x; => 11 10 100" NL
   "%o.x = %o.x + strlen(%o = %p); => 14 14 " NL
   "%p.y = %p.y + 1; %o.y = %o.y / 8; => 1 10 12.5" NL
   "%p.x = %p.x + 1; %o.x = (%o.y > 50 ? 5 : %o.x) + 1; => 6 11 100" NL
   "%o.x = (%o.y > 50 ? 5 : %o.x) + 1; %p.x = (%p.y > 50 ? 5 : %p.x) + 1; => 6 11 100" NL
   "for (%i = 0; %i < 4; %i++) { %t = %i % 2 ? %o : %p; %t.x = (%i < 2 ? %t.x : 0) + %t.x + 1; } => 4 22 100" NL
   "%gone = new ScriptObject() { x = 5; }; %gone.delete(); %gone.x = %gone.x + 1; return %gone.x SPC %o.x; =>  1" NL
   "%o.x = \"\"; %o.x = %o.x + 1; %o.x = %o.x + 1; => 2 10 100";
function fvSameRun(%body)
{
   %o = new ScriptObject() { x = 1; y = 100; };
   %p = new ScriptObject() { x = 10; };
   eval("function fvSameStatement(%o, %p) {" @ %body @ " return %o.x SPC %p.x SPC %o.y; }");
   %result = fvSameStatement(%o, %p);
   %o.delete();
   %p.delete();
   return %result;
}
for (%i = 0; %i < getRecordCount(%sameStatement); %i++) {
   %row = getRecord(%sameStatement, %i);
   %at = strpos(%row, " => ");
   checkEq(getSubStr(%row, 0, %at), fvSameRun(getSubStr(%row, 0, %at)), getSubStr(%row, %at + 4, 1000));
}

// A function that ends with a field's store returns the text stored, to a
// caller that reads it; a caller that drops it finds the field stored all
// the same.
function fvEndsWithStore(%o, %n)
{
   for (%i = 0; %i < %n; %i++)
      %o.x = %o.x + 1 / 3;
}
function fvCallsIt(%o)
{
   fvEndsWithStore(%o, 2);
   %kept = fvEndsWithStore(%o, 1);
   return %kept @ "|" @ %o.x;
}
%o = new ScriptObject() { x = 0; };
checkEq("the text of a function's last store", fvEndsWithStore(%o, 1), "0.333333");
checkEq("read and dropped by a caller", fvCallsIt(%o), "1.33333|1.33333");
%o.delete();

// Declared fields of the console types scripts use most: the object's own
// member holds the value and its type writes the text.
datablock AudioEnvironment(FvEnvironment) { decayTime = 1; };
new GuiControlProfile(FvProfile) { };
%declared =
   "FvEnvironment.decayTime = 0.1 + 0.2 => 0.3 | 0" NL
   "FvEnvironment.decayTime = 1 / 3 => 0.333333 | 0" NL
   "FvEnvironment.decayTime = 16777217 * 1 => 1.67772e+07 | 1" NL
   "FvEnvironment.decayTime = \"2.5\" => 2.5 | 2" NL
   "FvEnvironment.roomHF = -100.7 * 1 => -100 | -100" NL
   "FvEnvironment.roomHF = 3000000 * 1 => 3000000 | 3000000" NL
   "FvEnvironment.roomHF = \"12abc\" => 12 | 12" NL
   "FvEnvironment.useRoom = \"true\" => 1 | 1" NL
   "FvEnvironment.useRoom = 0.5 * 1 => 1 | 1" NL
   "FvEnvironment.useRoom = 0 * 1 => 0 | 0" NL
   "FvEnvironment.room = \"CAVE\" => CAVE | 0" NL
   "FvProfile.fontSize = 14.9 * 1 => 14 | 14" NL
   "FvProfile.fontType = 1 / 4 => 0.25 | 0" NL
   "FvProfile.fillColor = \"1 2 3\" => 1 2 3 255 | 1" NL
   "FvProfile.fontColors[2] = \"9 8 7 6\" => 9 8 7 6 | 9" NL
   "FvProfile.textOffset = \"4 5\" => 4 5 | 4" NL
   "FvProfile.internalName = 1000000 * 1 => 1e+06 | 1";
for (%i = 0; %i < getRecordCount(%declared); %i++) {
   %row = fvRow(%declared, %i);
   %assign = getField(%row, 0);
   %text = getField(%row, 1);
   %int = getField(%row, 2);
   %field = getSubStr(%assign, 0, strpos(%assign, " = "));
   eval("function fvDeclared() { " @ %assign @ "; return " @ %field @ " @ \"|\" @ (" @ %field @ " | 0); }");
   checkEq(%assign, fvDeclared(), %text @ "|" @ %int);
}
checkEq("an array field by name needs its index", FvProfile.getFieldValue("fontColors"), "");
checkEq("an array field outside its elements", FvProfile.fontColors[10], "");
FvProfile.setFieldValue("fontSize", "0.5");
checkEq("a declared field set by name", FvProfile.fontSize, "0");

// A dump and a saved file show the texts of stored numbers.
%o = new ScriptObject(FvListed) { class = "FvThing"; };
%o.half = 1 / 2;
%o.third = 1 / 3;
%o.big = 1000000 * 1;
%o.count = 7 % 4;
%dump = captureOutput("FvListed.dump();");
check("the dump shows a class field", strpos(%dump, "  class = \"FvThing\"\n") > 0);
check("the dump shows fractions", strpos(%dump, "  half = \"0.5\"\n") > 0 && strpos(%dump, "  third = \"0.333333\"\n") > 0);
check("the dump shows whole numbers", strpos(%dump, "  big = \"1e+06\"\n") > 0 && strpos(%dump, "  count = \"3\"\n") > 0);
%file = checkPath("listed.cs");
check("saved", %o.save(%file));
checkEq("the saved file", readTextFile(%file),
        "//--- OBJECT WRITE BEGIN ---\n" @
        "new ScriptObject(FvListed) {\n" @
        "   canSaveDynamicFields = \"1\";\n" @
        "   class = \"FvThing\";\n" @
        "      big = \"1e+06\";\n" @
        "      count = \"3\";\n" @
        "      half = \"0.5\";\n" @
        "      third = \"0.333333\";\n" @
        "};\n" @
        "//--- OBJECT WRITE END ---\n");
%o.delete();

checkDone();
