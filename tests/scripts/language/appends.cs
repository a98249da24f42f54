// A variable or an object's field assigned its own text with more joined on
// ("%t = %t @ ...") holds the joined text whatever it held before and
// whatever the joined parts read, and the assignment's value is that whole
// text. Each row is the
// body of a function run with %p = 3 and %q = "2.5"; its result must read as
// given. The same text runs again at the top level.

%rows =
   // Separators, and several parts in one assignment.
   "%t = \"a\"; %t = %t @ \"b\"; %t = %t SPC \"c\"; %t = %t TAB \"d\"; %t = %t NL \"e\"; return strreplace(%t, \"\\n\", \"/\"); => ab c\td/e" NL
   "%t = \"\"; for (%i = 0; %i < 5; %i++) %t = %t @ %i @ \",\"; return %t; => 0,1,2,3,4," NL
   // What the variable held before: nothing, a number, a pending number.
   "%t = %t @ \"new\"; return %t; => new" NL
   "%t = 5; %t = %t @ \"5\"; return %t + 1; => 56" NL
   "%t = 0.25; %t = %t @ \"5\"; return %t; => 0.255" NL
   "%t = %p; %t = %t @ %q; return %t; => 32.5" NL
   "%t = 1000000 * 3; %t = %t @ \"!\"; return %t; => 3e+06!" NL
   // Parts that read the variable itself, other variables, fields and numbers.
   "%t = \"ab\"; %t = %t @ %t; %t = %t @ strlen(%t); return %t; => abab4" NL
   "%t = \"n\"; %t = %t @ (%t $= \"n\") @ (%t $= \"m\"); return %t; => n10" NL
   "%t = \"v\"; %t = %t @ %p * 2 @ %q / 2; return %t; => v61.25" NL
   "%o = new ScriptObject() { f = 1.5; }; %t = \"f=\"; %t = %t @ %o.f @ (%o.f + 1); %o.delete(); return %t; => f=1.52.5" NL
   "%a[1] = \"x\"; %t = \"\"; %t = %t @ %a[1] @ %a[2] @ \"|\"; return %t; => x|" NL
   "%t = \"k\"; %t = %t @ (%p > 2 ? \"big\" : \"small\"); return %t; => kbig" NL
   // Not appends: the variable's text is compared or cut, or an element.
   "%t = \"x\"; %t = (%t @ \"a\") $= \"xa\"; return %t; => 1" NL
   "%a[0] = \"e\"; %a[0] = %a[0] @ \"f\"; return %a[0]; => ef" NL
   // The value of the assignment, and of a function that ends with one.
   "%t = \"a\"; %u = %t = %t @ \"b\"; return %u @ %t; => abab" NL
   "return appendsEndWithOne(); => 012" NL
   "return appendsEndWithLoop(3); => 012" NL
   // Numbers read from the joined text: short texts read as numbers, long
   // ones as 0.
   "%t = \"1\"; %t = %t @ \"2\"; return %t * 2; => 24" NL
   "%t = \"\"; for (%i = 0; %i < 300; %i++) %t = %t @ \"7\"; return strlen(%t) SPC (%t + 1); => 300 1" NL
   // Globals, and variables bound to the engine's own.
   "$Appends::g = \"g\"; $Appends::g = $Appends::g @ 1; $Appends::g = $Appends::g @ 2; return $Appends::g; => g12" NL
   "$Appends::was = $pref::Net::PacketSize; $pref::Net::PacketSize = 20; $pref::Net::PacketSize = $pref::Net::PacketSize @ \"0x\"; %r = $pref::Net::PacketSize; $pref::Net::PacketSize = $Appends::was; return %r; => 200" NL
   // An object's field ("%o.f = %o.f @ ..."): what it held before (nothing,
   // a text, numbers), what the joined parts read, and the text read back
   // as a number and by the field list.
   "%o = new ScriptObject(); %o.f = %o.f @ \"new\"; %o.f = %o.f @ \"er\"; %o.f = %o.f SPC \"c\"; %r = %o.f; %o.delete(); return %r; => newer c" NL
   "%o = new ScriptObject(); %o.f = 5; %o.f = %o.f @ \"5\"; %r = %o.f + 1; %o.delete(); return %r; => 56" NL
   "%o = new ScriptObject(); %o.f = 0.25; %o.f = %o.f @ %p; %r = %o.f; %o.delete(); return %r; => 0.253" NL
   "%o = new ScriptObject(); %o.f = \"1\"; %o.f = %o.f @ \"2\"; %r = %o.f * 2; %o.f = %o.f @ \"\"; %r = %r SPC %o.f; %o.delete(); return %r; => 24 12" NL
   "%o = new ScriptObject() { g = \"G\"; }; %o.f = \"ab\"; %o.f = %o.f @ %o.f @ %o.g @ %q; %o.f = %o.f @ strlen(%o.f); %r = %o.f; %o.delete(); return %r; => ababG2.58" NL
   "%o = new ScriptObject(); %o.f = \"a\"; %o.f = %o.f TAB \"b\"; %r = %o.getDynamicFieldCount() SPC strreplace(%o.getDynamicField(0), \"\t\", \"/\"); %o.delete(); return %r; => 1 f/a/b" NL
   "%o = new SimObject(); %o.internalName = \"in\"; %o.internalName = %o.internalName @ \"ner\"; %r = %o.getInternalName(); %o.delete(); return %r; => inner" NL
   "$Appends::o = new ScriptObject(); $Appends::o.f = \"g\"; $Appends::o.f = $Appends::o.f @ 1; $Appends::o.f = $Appends::o.f @ 2; %r = $Appends::o.f; $Appends::o.delete(); return %r; => g12" NL
   "%o = new ScriptObject(); %o.f = \"a\"; %u = %o.f = %o.f @ \"b\"; %r = %u @ %o.f; %o.delete(); return %r; => abab";

function appendsEndWithOne()
{
   %t = "01";
   %t = %t @ "2";
}

function appendsEndWithLoop(%n)
{
   %t = "";
   for (%i = 0; %i < %n; %i++)
      %t = %t @ %i;
}

// Runs a row's text as top-level code in a frame of its own.
function appendsTopLevel(%body)
{
   return eval("%p = 3; %q = \"2.5\"; " @ %body);
}

for (%i = 0; %i < getRecordCount(%rows); %i++) {
   %row = getRecord(%rows, %i);
   %at = strpos(%row, " => ");
   %body = getSubStr(%row, 0, %at);
   %want = getSubStr(%row, %at + 4, 1000);
   eval("function appendsRow(%p, %q) {" @ %body @ "}");
   checkEq(%body, appendsRow(3, "2.5"), %want);
   checkEq("top level: " @ %body, appendsTopLevel(%body), %want);
}

// A long text built by appends reads back whole, and can be built again.
function appendsBuild(%n)
{
   %text = "";
   for (%i = 0; %i < %n; %i++)
      %text = %text @ (%i % 10);
   return %text;
}
// The same in a field.
function appendsBuildField(%n)
{
   %o = new ScriptObject();
   for (%i = 0; %i < %n; %i++)
      %o.text = %o.text @ (%i % 10);
   %text = %o.text;
   %o.delete();
   return %text;
}
%long = appendsBuildField(20000);
checkEq("a long field's length", strlen(%long), 20000);
checkEq("its ends", getSubStr(%long, 0, 12) @ "|" @ getSubStr(%long, 19990, 10), "012345678901|0123456789");
%long = appendsBuild(20000);
checkEq("a long text's length", strlen(%long), 20000);
checkEq("its ends", getSubStr(%long, 0, 12) @ "|" @ getSubStr(%long, 19990, 10), "012345678901|0123456789");
checkEq("built again", appendsBuild(25), "0123456789012345678901234");
checkDone();
