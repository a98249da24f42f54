// Every construct of the language nests 10,000 levels deep in a statement, and
// one level more is refused with "parser stack overflow"; object declarations
// nest their children to any depth. What the compiler writes, the compiled
// file's reader takes back: each file below is compiled to a compiled file
// and run from it. A chain of operators runs on the stack it needs, and a run
// abandoned because its stack ran out makes exec answer 0.

// `%piece` `%count` times.
function repeated(%piece, %count)
{
   %out = "";
   for (; %count > 0; %count >>= 1) {
      if (%count & 1)
         %out = %out @ %piece;
      %piece = %piece @ %piece;
   }
   return %out;
}

function deepSame(%x)
{
   return %x;
}

function deepOne()
{
   return 1;
}

function deepFirstTwo(%a, %b)
{
   return %a + %b;
}

new ScriptObject(DeepObj) { one = 1; self = "DeepObj"; };
function DeepObj::same(%this, %x)
{
   return %x;
}
function DeepObj::me(%this)
{
   return "DeepObj";
}
$Deep::a1 = 1;

// Runs `%text` as the script file `%name` (compiled to a file and loaded
// from it); the value exec answered.
function runFile(%name, %text)
{
   %file = checkPath(%name @ ".cs");
   writeTextFile(%file, %text);
   $Deep::printed = captureOutput("$Deep::ok = exec(\"" @ %file @ "\");");
   return $Deep::ok;
}

// The statement `%shape` nested %n levels deep; each leaves its value in
// $Deep::r.
function nested(%shape, %n)
{
   switch$ (%shape) {
   case "parentheses":
      return "$Deep::r = " @ repeated("(", %n) @ "1" @ repeated(")", %n) @ ";";
   case "calls":
      return "$Deep::r = " @ repeated("deepSame(", %n) @ "1" @ repeated(")", %n) @ ";";
   case "method calls":
      return "$Deep::r = " @ repeated("DeepObj.same(", %n) @ "1" @ repeated(")", %n) @ ";";
   case "assignments":
      return "$Deep::r = " @ repeated("$Deep::x = ", %n) @ "1;";
   case "negations":
      return "$Deep::r = " @ repeated("- ", %n) @ "1;";
   case "nots":
      return "$Deep::r = " @ repeated("!", %n) @ "1;";
   case "indexes":
      return "$Deep::r = " @ repeated("$Deep::a[", %n) @ "1" @ repeated("]", %n) @ ";";
   case "conditionals":
      return "$Deep::r = " @ repeated("1 ? ", %n) @ "1" @ repeated(" : 0", %n) @ ";";
   case "sums":
      return "$Deep::r = 1" @ repeated(" + 0", %n) @ ";";
   case "comparisons":
      return "$Deep::r = 1" @ repeated(" <= 1", %n) @ ";";
   case "joins":
      return "$Deep::r = \"1\"" @ repeated(" @ \"\"", %n) @ ";";
   case "field reads":
      return "$Deep::r = DeepObj" @ repeated(".self", %n) @ ";";
   case "method chains":
      return "$Deep::r = DeepObj" @ repeated(".me()", %n) @ ";";
   case "index parts":
      return "$Deep::r = $Deep::a[1" @ repeated(", 1", %n - 1) @ "];";
   case "ifs":
      return repeated("if (1) ", %n) @ "$Deep::r = 1;";
   case "blocks":
      return repeated("if (1) { ", %n) @ "$Deep::r = 1;" @ repeated(" }", %n);
   case "else-if arms":
      return "if (0) $Deep::r = 0;" @ repeated(" else if (0) $Deep::r = 0;", %n - 2) @ " else if (1) $Deep::r = 1;";
   case "whiles":
      return "$Deep::done = 0; " @ repeated("while (!$Deep::done) ", %n) @ "{ $Deep::r = 1; $Deep::done = 1; }";
   case "switches":
      return repeated("switch (1) { case 1: ", %n) @ "$Deep::r = 1;" @ repeated(" }", %n);
   case "switch cases":
      return "switch (1) {" @ repeated(" case 2:", %n - 1) @ " case 1: $Deep::r = 1; }";
   case "case labels":
      return "switch (1) { case 2" @ repeated(" or 2", %n - 2) @ " or 1: $Deep::r = 1; }";
   }
   return "";
}

// What each statement leaves in $Deep::r.
%shapes = "parentheses|1" TAB "calls|1" TAB "method calls|1" TAB "assignments|1" TAB "negations|1" TAB
          "nots|1" TAB "indexes|1" TAB "conditionals|1" TAB "sums|1" TAB "comparisons|1" TAB "joins|1" TAB
          "field reads|DeepObj" TAB "method chains|DeepObj" TAB "index parts|" TAB "ifs|1" TAB "blocks|1" TAB
          "else-if arms|1" TAB "whiles|1" TAB "switches|1" TAB "switch cases|1" TAB "case labels|1";
for (%i = 0; %i < getFieldCount(%shapes); %i++) {
   %shape = getSubStr(getField(%shapes, %i), 0, strpos(getField(%shapes, %i), "|"));
   %want = getSubStr(getField(%shapes, %i), strlen(%shape) + 1, 100);
   $Deep::r = "untouched";
   check(%shape @ " nested 10,000 deep load", runFile("deep" @ %i, nested(%shape, 10000)));
   checkEq(%shape @ " nested 10,000 deep run", $Deep::r, %want);
   $Deep::r = "untouched";
   check(%shape @ " nested 10,001 deep are refused", !runFile("over" @ %i, nested(%shape, 10001)));
   checkEq(%shape @ " nested 10,001 deep: the line", getRecord($Deep::printed, 1),
           checkPath("over" @ %i @ ".cs") @ " Line: 1 - parser stack overflow");
   checkEq(%shape @ " nested 10,001 deep do not run", $Deep::r, "untouched");
}

// Object declarations nest without that limit.
%text = "$Deep::r = " @ repeated("new SimGroup() { ", 12000) @ "new ScriptObject(DeepBottom);" @
        repeated(" };", 12000);
check("12,000 nested declarations load", runFile("objects", %text));
%depth = 0;
for (%group = DeepBottom.getGroup(); %group != $Deep::r; %group = %group.getGroup())
   %depth++;
checkEq("and make the whole nest", %depth, 11999);
$Deep::r.delete();

// Chains: a sum or a comparison chain takes two places of the stack however
// long it is, and the compiled file of a long one is read back.
%chains = "$Deep::r = 1" @ repeated(" + 1", 1024) @ ";|1025" TAB
          "$Deep::r = 1" @ repeated(" + 1", 4096) @ ";|4097" TAB
          "$Deep::r = 0" @ repeated(" - 1", 4096) @ ";|-4096" TAB
          "$Deep::r = 1" @ repeated(" * 2", 64) @ ";|1.84467e+19" TAB
          "$Deep::r = 1" @ repeated(" < 2", 4096) @ ";|1" TAB
          "$Deep::r = 3" @ repeated(" > 2", 4096) @ ";|0" TAB
          "$Deep::r = 7" @ repeated(" & 6", 4096) @ ";|6" TAB
          "$Deep::r = 1 - 1;|0" TAB
          "$Deep::r = deepFirstTwo(1" @ repeated(", 1", 9998) @ ");|2";
for (%i = 0; %i < getFieldCount(%chains); %i++) {
   %case = getField(%chains, %i);
   %bar = strpos(%case, "|");
   $Deep::r = "untouched";
   check("chain " @ %i @ " loads", runFile("chain" @ %i, getSubStr(%case, 0, %bar)));
   checkEq("chain " @ %i @ " runs", $Deep::r, getSubStr(%case, %bar + 1, 100));
}

// A chain of calls keeps every call's value until the first one is made: one
// place each, more than the stack holds. The run is abandoned there, and
// exec says so.
$Deep::r = "untouched";
$Deep::after = "";
%file = checkPath("calls.cs");
check("a run whose stack runs out fails", !runFile("calls", "$Deep::r = deepOne()" @ repeated(" + deepOne()", 1024) @
                                                            ";\n$Deep::after = 1;"));
checkEq("with a line", getRecord($Deep::printed, 2),
        %file @ " (1): Script expression stack overflow; the run is abandoned.");
checkEq("and none of it after the overflow runs", $Deep::r @ $Deep::after, "untouched");

DeepObj.delete();
checkDone();
