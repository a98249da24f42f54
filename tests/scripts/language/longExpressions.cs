// A construct repeated so often that its tree would stand taller than the
// compiler can walk (a flat chain of operators, of field reads or method
// calls, of index parts, of switch cases or of their labels) is refused like
// nesting too deep: "parser stack overflow", and none of it runs.

// `%piece` repeated 2^`%doublings` times.
function repeated(%piece, %doublings)
{
   for (%i = 0; %i < %doublings; %i++)
      %piece = %piece @ %piece;
   return %piece;
}

new ScriptObject(Chained) { f = 1; };
function Chained::m(%this) { return %this; }

// Each shape with 131,072 repeats.
%shapes = "$Long::x = 1" @ repeated("+1", 17) @ ";" TAB
          "$Long::x = \"a\"" @ repeated(" @ \"a\"", 17) @ ";" TAB
          "$Long::x = 1" @ repeated(" ? 1 : 1", 17) @ ";" TAB
          "$Long::x = Chained" @ repeated(".f", 17) @ ";" TAB
          "$Long::x = Chained" @ repeated(".m()", 17) @ ".f;" TAB
          "$Long::x = $Long::y[1" @ repeated(",1", 17) @ "];" TAB
          "switch (1) {" @ repeated(" case 2:", 17) @ " case 1: $Long::x = 1; }" TAB
          "switch (1) { case 2" @ repeated(" or 2", 17) @ ": $Long::x = 1; }";
for (%i = 0; %i < getFieldCount(%shapes); %i++) {
   $Long::x = "untouched";
   %code = getField(%shapes, %i);
   checkEq("shape " @ %i @ " is refused", captureOutput("eval(\"" @ expandEscape(%code) @ "\");"),
           "parser stack overflow\n");
   check("shape " @ %i @ " does not run", $Long::x $= "untouched");
}

// From a file, the line names the file and its line; as with any syntax
// error, none of the file runs.
%file = checkPath("long.cs");
writeTextFile(%file, "$Long::before = 1;\n$Long::x = 1" @ repeated("+1", 18) @ ";");
$Long::x = "untouched";
%printed = captureOutput("exec(\"" @ %file @ "\");");
checkEq("a file's long expression is refused on its line", getRecord(%printed, 1),
        %file @ " Line: 2 - parser stack overflow");
checkEq("and nothing of the file runs", $Long::before SPC $Long::x, " untouched");

// Long constructs the compiler can walk still compile and run.
eval("$Long::x = \"\"" @ repeated(" @ \"a\"", 12) @ ";");
checkEq("a chain of 4,096 joins", strlen($Long::x), 4096);
eval("$Long::x = Chained" @ repeated(".m()", 12) @ ".f;");
checkEq("a chain of 4,096 method calls", $Long::x, 1);

Chained.delete();
checkDone();
