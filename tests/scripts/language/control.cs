// Control flow, functions and variables: branches, loops, switch and switch$,
// calls with too few or too many arguments, recursion and its depth limit,
// local and global variables, arrays, and the messages of failed calls.

function branches(%x)
{
   if (%x < 0)
      return "neg";
   else if (%x == 0)
      return "zero";
   else {
      if (%x > 100)
         return "big";
   }
   return "pos";
}
checkEq("if / else if / else", branches(-1) SPC branches(0) SPC branches(5) SPC branches(500), "neg zero pos big");

function loops()
{
   for (%i = 0; %i < 5; %i++)
      %for = %for @ %i;
   %i = 0;
   while (1) {
      %i++;
      if (%i > 9)
         break;
      if (%i % 2)
         continue;
      %while = %while @ %i;
   }
   %n = 10;
   do {
      %do = %do @ %n;
      %n++;
   } while (%n < 3)
   for (%a = 0; %a < 3; %a++)
      for (%b = 0; %b < 3; %b++) {
         if (%b > %a)
            break;
         %nested = %nested @ %a @ %b @ " ";
      }
   return %for @ "|" @ %while @ "|" @ %do @ "|" @ %nested;
}
checkEq("for, while, do-while, break and continue", loops(), "01234|2468|10|00 10 11 20 21 22 ");

function pick(%n)
{
   switch (%n) {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      case 4.0:
         return "four";
      default:
         return "other";
   }
}
checkEq("switch", pick(1) @ "," @ pick(2) @ "," @ pick(3) @ "," @ pick(4) @ "," @ pick(9) @ "," @ pick("1.0"),
        "one,two or three,two or three,four,other,one");

function pickText(%s)
{
   switch$ (%s) {
      case "apple":
         %r = "fruit";
      case "carrot" or "leek":
         %r = "vegetable";
      default:
         %r = "unknown";
   }
   return %r;
}
checkEq("switch$ compares texts without case", pickText("APPLE") SPC pickText("leek") SPC pickText("1"),
        "fruit vegetable unknown");

function noBreakNeeded(%n)
{
   switch (%n) {
      case 1:
         %r = %r @ "a";
      case 1:
         %r = %r @ "b";
   }
   return "[" @ %r @ "]";
}
checkEq("a switch runs only the first matching case", noBreakNeeded(1), "[a]");

// Functions, arguments and results.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
checkEq("recursion", fib(20), 6765);

function joinArgs(%a, %b, %c)
{
   return %a @ "|" @ %b @ "|" @ %c;
}
checkEq("missing arguments are empty", joinArgs(1), "1||");
checkEq("extra arguments are dropped", joinArgs(1, 2, 3, 4), "1|2|3");
checkEq("nested calls as arguments", joinArgs("x", joinArgs(1, 2, 3), "y"), "x|1|2|3|y");

function lastCall() { return "inner"; }
function noReturnValue() { lastCall(); }
checkEq("a function without a value gives its last call's result", noReturnValue(), "inner");
function emptyReturn() { return; }
checkEq("a bare return gives the empty text", "[" @ emptyReturn() @ "]", "[]");

function redefined() { return "first"; }
function redefined() { return "second"; }
checkEq("a later definition replaces the earlier", redefined(), "second");

// Locals belong to one call; globals to everyone; names ignore case.
function localScope(%depth)
{
   %mine = %depth;
   if (%depth < 3)
      localScope(%depth + 1);
   return %mine;
}
checkEq("each call has its own locals", localScope(0), 0);

function setGlobal() { $control::shared = "set"; %notSeen = 1; }
setGlobal();
checkEq("globals outlive the call", $control::shared, "set");
checkEq("global names ignore case", $CONTROL::SHARED, "set");

function readUnsetLocal() { return "[" @ %never @ "]"; }
checkEq("an unset local is empty", readUnsetLocal(), "[]");

// Arrays are variables whose names end in their indices.
$grid[1, 2] = "a";
$grid[3] = "b";
$grid["x"] = "c";
checkEq("array elements are plain variables", $grid1_2 @ $grid3 @ $gridx, "abc");
checkEq("indices are expressions", $grid[0 + 1, 4 / 2], "a");
function localArray()
{
   for (%i = 0; %i < 3; %i++)
      %sq[%i] = %i * %i;
   return %sq[0] SPC %sq1 SPC %sq[2];
}
checkEq("local arrays", localArray(), "0 1 4");

// Failed calls say why, with the file and line of the call inside a function.
function callsNothing()
{
   noSuchFunction(1);
}
checkEq("an unknown function", captureOutput("callsNothing();"),
        "language/control.cs (152): Unable to find function noSuchFunction\n");
checkEq("an unknown function at the top level", captureOutput("nofn(1);"),
        "<input> (1): Unable to find function nofn\n");
checkEq("an unknown namespace function", captureOutput("NoSpace::nofn();"),
        "<input> (1): Unable to find function NoSpace::nofn\n");
checkEq("too many arguments for a native function", captureOutput("strlen(1, 2);"),
        "<input> (1): ::strlen - wrong number of arguments.\n" @
        "<input> (1): usage: (string str)Calculate the length of a string in characters.\n");
checkEq("too few arguments for a native function", captureOutput("getWord(1);"),
        "<input> (1): ::getWord - wrong number of arguments.\n<input> (1): usage: (string text, int index)\n");
checkEq("a method of a missing object", captureOutput("NoObject.someMethod();"),
        "<input> (1): Unable to find object: 'NoObject' attempting to call function 'someMethod'\n");

function endless(%n) { endless(%n + 1); }
checkEq("runaway recursion stops at the depth limit", captureOutput("endless(0); echo(\"after\");"),
        "language/control.cs (168): Script call depth limit (1000) reached calling endless.\nafter\n");

checkDone();
