// A variable assigned its own text with more joined on ("%t = %t @ ...")
// holds the joined text whatever it held before and whatever the joined
// parts read, and the assignment's value is that whole text. Each row is the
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
   "$Appends::was = $pref::Net::PacketSize; $pref::Net::PacketSize = 20; $pref::Net::PacketSize = $pref::Net::PacketSize @ \"0x\"; %r = $pref::Net::PacketSize; $pref::Net::PacketSize = $Appends::was; return %r; => 200";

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
%long = appendsBuild(20000);
checkEq("a long text's length", strlen(%long), 20000);
checkEq("its ends", getSubStr(%long, 0, 12) @ "|" @ getSubStr(%long, 19990, 10), "012345678901|0123456789");
checkEq("built again", appendsBuild(25), "0123456789012345678901234");
checkDone();
