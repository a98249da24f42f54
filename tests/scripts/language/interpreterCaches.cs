// What the interpreter keeps between instructions (locals in slots, cached
// global entries, numbers passed as numbers, objects found by id per call
// site, resolved calls) never shows: every value reads as if it had been
// looked up by name and passed as text.

// --- eval shares the caller's locals ---
function evalSharesLocals(%a)
{
   %b = %a + 1;
   eval("%c = %a + %b; %b = 10;");
   return %a SPC %b SPC %c;
}
checkEq("eval reads and writes the caller's locals", evalSharesLocals(4), "4 10 9");

function evalMakesLocal()
{
   eval("%made = \"here\";");
   return %made;
}
checkEq("a local made by eval is seen after it", evalMakesLocal(), "here");

function evalAfterLoop()
{
   for (%i = 0; %i < 3; %i++)
      %sum += %i;
   return eval("return %sum * 10 + %i;");
}
checkEq("eval sees locals the function made before it", evalAfterLoop(), "33");

// --- locals by built names meet locals by slot ---
function builtNames()
{
   %a1 = "slot";
   for (%i = 0; %i < 3; %i++)
      %b[%i] = %i * %i;
   return %a[1] SPC %b0 SPC %b1 SPC %b2;
}
checkEq("built names and plain names are the same locals", builtNames(), "slot 0 1 4");

// --- recursion: each call has locals of its own ---
function fact(%n)
{
   if (%n <= 1)
      return 1;
   %below = fact(%n - 1);
   return %n * %below;
}
checkEq("recursion keeps locals apart", fact(6), "720");
checkEq("large results print as %g", fact(10), "3.6288e+06");

function depth(%n, %acc)
{
   if (%n == 0)
      return %acc;
   return depth(%n - 1, %acc @ %n);
}
checkEq("arguments built from text", depth(5, ""), "54321");

// --- numbers passed as numbers read as their text ---
function asText(%x)
{
   return %x @ "|" @ strlen(%x);
}
%int = 7 % 4;
%fraction = 0.1;
%big = 16777216 + 1;
%table = "7 - 2" TAB "5|1" TAB
         "0 - 12" TAB "-12|3" TAB
         "1 / 4" TAB "0.25|4" TAB
         "999 * 1001" TAB "999999|6" TAB
         "1000 * 1000" TAB "1e+06|5" TAB
         "0 * -1" TAB "-0|2" TAB
         "2147483647 + 1" TAB "2.14748e+09|11" TAB
         "7 % 4" TAB "3|1" TAB
         "%int" TAB "3|1" TAB
         "%fraction" TAB "0.1|3" TAB
         "%big" TAB "1.67772e+07|11" TAB
         "\"007\"" TAB "007|3";
for (%i = 0; %i < getFieldCount(%table); %i += 2) {
   %expression = getField(%table, %i);
   checkEq("asText(" @ %expression @ ")", eval("return asText(" @ %expression @ ");"), getField(%table, %i + 1));
}

function modulo(%x)
{
   return %x % 3;
}
checkEq("a negative number argument keeps its sign", modulo(0 - 5), "-2");
checkEq("a negative text argument keeps its sign", modulo("-5"), "-2");
checkEq("a text constant converts zero-extended", "-5" % 3, "2");

function twiceAsFloat(%x)
{
   return %x * 2;
}
checkEq("a number argument used as a number", twiceAsFloat(21), "42");
checkEq("a text argument used as a number", twiceAsFloat("1.5e1"), "30");

// Texts handed over by native code (call, callbacks) read as themselves.
%handed = "";
%texts = "007 -0 0 12 -12 123456789 1234567890 1e3 12abc";
for (%i = 0; %i < getWordCount(%texts); %i++)
   %handed = %handed SPC call("asText", getWord(%texts, %i));
checkEq("texts from native code", trim(%handed), "007|3 -0|2 0|1 12|2 -12|3 123456789|9 1234567890|10 1e3|3 12abc|5");
checkEq("a whole text from native code is a number", call("twiceAsFloat", "21"), "42");

// A function without a return gives the last text made.
function copyOnly(%a)
{
   %b = %a;
}
checkEq("the last text of a copy is the result", copyOnly(17), "17");
checkEq("a fraction copied", copyOnly(2.5), "2.5");

function copies()
{
   %i = 12 % 5;
   %f = 1.5;
   %w = 3.0;
   %s = "text";
   %ci = %i;
   %cf = %f;
   %cw = %w;
   %cs = %s;
   return %ci SPC %cf SPC %cw SPC %cs SPC (%ci + %cf + %cw);
}
checkEq("copies keep every kind of value", copies(), "2 1.5 3 text 6.5");

function increments()
{
   %x = 3;
   %x++;
   %y = 2;
   %y *= 2.5;
   %z = 7;
   %z %= 4;
   %w = 5;
   %w--;
   return %x SPC %y SPC %z SPC %w;
}
checkEq("increments and assignment operators", increments(), "4 5 3 4");

// Numbers returned to a script call site are written as text only when the
// site reads text; every way of reading the result sees the same text.
function returnsWhole() { return 6 * 7; }
function returnsInt() { return 85 % 43; }
function returnsLocal() { %v = 40 + 2; return %v; }
function returnsFraction() { return 1 / 8; }
function passesOn(%x) { return %x; }
function InterpCacheThing::number(%this) { return 21 * 2; }
%resultTable = "returnsWhole() @ \"!\"" TAB "42!" TAB
               "returnsInt() @ \"!\"" TAB "42!" TAB
               "returnsLocal() @ \"!\"" TAB "42!" TAB
               "returnsFraction() @ \"!\"" TAB "0.125!" TAB
               "strlen(returnsWhole())" TAB "2" TAB
               "returnsInt() $= \"42\"" TAB "1" TAB
               "passesOn(returnsLocal()) SPC returnsWhole()" TAB "42 42" TAB
               "getWord(returnsWhole() SPC returnsInt(), 1)" TAB "42" TAB
               "returnsWhole() + returnsInt()" TAB "84" TAB
               "(new ScriptObject() { class = InterpCacheThing; }).number() @ \"!\"" TAB "42!";
for (%i = 0; %i < getFieldCount(%resultTable); %i += 2) {
   %expression = getField(%resultTable, %i);
   checkEq(%expression, eval("return " @ %expression @ ";"), getField(%resultTable, %i + 1));
}
function storesResults()
{
   %a = returnsWhole();
   %b = returnsLocal();
   %c = %a;
   return %a @ %b @ %c;
}
checkEq("results stored and copied read as their text", storesResults(), "424242");

// Single precision: a counter stops where a float stops counting.
function floatCounter()
{
   %c = 16777215;
   %c++;
   %c++;
   %c++;
   return %c;
}
checkEq("stored numbers keep single precision", floatCounter(), "1.67772e+07");

// --- global entries cached per site ---
function readGlobal()
{
   return $InterpCache::value;
}
function bumpGlobal()
{
   $InterpCache::value++;
}
$InterpCache::value = 1;
checkEq("a global read", readGlobal(), "1");
deleteVariables("$InterpCache::*");
checkEq("a deleted global reads empty", readGlobal(), "");
bumpGlobal();
checkEq("a global made again", readGlobal(), "1");

// --- objects found by id per call site ---
function fieldOf(%object)
{
   return %object.value;
}
function InterpCacheThing::ping(%this)
{
   return "pong" @ %this.value;
}
function pingOf(%object)
{
   return %object.ping();
}
%obj = new ScriptObject() { class = "InterpCacheThing"; value = 5; };
checkEq("a field by id", fieldOf(%obj), "5");
checkEq("a method by id", pingOf(%obj), "pong5");
%obj.value = 6;
checkEq("a field written elsewhere", fieldOf(%obj), "6");
%id = %obj.getId();
%obj.delete();
check("a deleted object is gone", !isObject(%id));
checkEq("a deleted object's field reads empty", fieldOf(%id), "");
%lines = captureOutput("$pinged = pingOf(" @ %id @ ");");
checkEq("a method of a deleted object gives nothing", $pinged, "");
check("a method of a deleted object warns", strstr(%lines, "Unable to find object: '" @ %id @ "'") >= 0);

// A field site keeps where the object stores the field's text (and the
// number it holds): whatever else writes, removes or frees it, the site reads
// what the object holds.
function bumpN(%object)
{
   %object.n = %object.n + 1;
   return %object.n;
}
function readN(%object)
{
   return %object.n;
}
function readClassOf(%object)
{
   return %object.class;
}
function timesN(%object)
{
   return %object.n * 2;
}
%f = new ScriptObject() { n = 1; };
bumpN(%f);
checkEq("a field site counts", bumpN(%f), "3");
%f.setFieldValue("n", "abc");
checkEq("a native write over a site's number", readN(%f), "abc");
checkEq("its number is read from the new text", timesN(%f), "0");
%f.setFieldValue("n", "7.5");
checkEq("a site's arithmetic on a native text", bumpN(%f), "8.5");
%f.n = "";
checkEq("a removed field reads empty", readN(%f), "");
checkEq("a removed field counts from nothing", bumpN(%f), "1");
%f.n = "a text longer than the room the number had";
checkEq("a longer text replaces the number", readN(%f), "a text longer than the room the number had");
%f.n = 999998;
bumpN(%f);
checkEq("a million prints as a float", bumpN(%f), "1e+06");
checkEq("and reads as its text", timesN(%f), "2e+06");
%f.n = -1;
checkEq("negative numbers", bumpN(%f), "0");
%f.delete();
// Objects made and freed in turn may take one another's memory.
for (%i = 0; %i < 5; %i++) {
   %g = new ScriptObject() { n = %i * 10; };
   %seen = %seen SPC readN(%g) @ "/" @ bumpN(%g);
   %g.delete();
}
checkEq("each new object's own field", trim(%seen), "0/1 10/11 20/21 30/31 40/41");
%h = new ScriptObject() { class = "InterpCacheThing"; };
checkEq("a class field is not a plain field", readClassOf(%h), "InterpCacheThing");
%h.delete();

// Datablock ids come back after deleteDataBlocks: a site that found the old
// one finds the new one.
deleteDataBlocks();
datablock SimDataBlock(InterpCacheDbA) { v = "first"; };
%dbId = InterpCacheDbA.getId();
checkEq("a datablock field by id", fieldOf(%dbId), "");
function dbField(%object)
{
   return %object.v;
}
checkEq("a datablock field", dbField(%dbId), "first");
deleteDataBlocks();
datablock SimDataBlock(InterpCacheDbB) { v = "second"; };
checkEq("the id is used again", InterpCacheDbB.getId(), %dbId);
checkEq("the site finds the new datablock", dbField(%dbId), "second");

// --- a return gives the caller back what it had ---
function evalLocal()
{
   eval("%leak = \"set\";");
   return %leak;
}
function readsLeak()
{
   return %leak @ "|" @ eval("return %leak;");
}
checkEq("a local made by eval", evalLocal(), "set");
checkEq("the next call at that depth starts without it", readsLeak(), "|");

function deep(%n)
{
   if (%n <= 0)
      return 0;
   return deep(%n - 1) + 1;
}
for (%round = 0; %round < 3; %round++)
   checkEq("deep recursion, round " @ %round, deep(900), 900);

// Locals a call at the same depth set before are gone, whatever the
// number of locals (a few are cleared at once, more one by one); a
// parameter left without an argument is empty too.
function fewLocals(%set, %p)
{
   if (%set) { %l1 = 1; %l2 = 2; }
   return %p @ %l1 @ %l2;
}
function manyLocals(%set, %p)
{
   if (%set) { %l1 = 1; %l2 = 2; %l3 = 3; %l4 = 4; }
   return %p @ %l1 @ %l2 @ %l3 @ %l4;
}
// (Each site runs twice: the second time it knows its function.)
for (%round = 0; %round < 2; %round++) {
   %few = fewLocals(1, "p") @ "," @ fewLocals(0) @ "|" @ fewLocals(0, "q");
   %many = manyLocals(1, "p") @ "," @ manyLocals(0) @ "|" @ manyLocals(0, "q");
   checkEq("four locals, round " @ %round, %few, "p12,|q");
   checkEq("six locals, round " @ %round, %many, "p1234,|q");
}

eval("function fromEval(%x) { return %x * 2; }");
function callsFromEval(%n)
{
   for (%i = 0; %i < %n; %i++)
      %sum += fromEval(%i);
   return %sum;
}
checkEq("a function of another block, called over and over", callsFromEval(10), 90);
function replaceSelfReplacing()
{
   eval("function selfReplacing() { return \"second\"; }");
}
eval("function selfReplacing() { replaceSelfReplacing(); return \"first\"; }");
checkEq("a function replaced while it runs finishes its run", selfReplacing() SPC selfReplacing(), "first second");

// A call's result read as text and as a number.
function wholeResult() { return 6 * 7; }
function bigResult() { return 1000 * 1000; }
function textResult() { return "12abc"; }
function noValue(%a) { %b = %a; }
%results = "wholeResult()" TAB "42" TAB "41" TAB
           "bigResult()" TAB "1e+06" TAB "999999" TAB
           "textResult()" TAB "12abc" TAB "11" TAB
           "noValue(5)" TAB "5" TAB "4";
for (%i = 0; %i < getFieldCount(%results); %i += 3) {
   %call = getField(%results, %i);
   checkEq(%call @ " as text", eval("return " @ %call @ " @ \"\";"), getField(%results, %i + 1));
   checkEq(%call @ " as a number", eval("return " @ %call @ " - 1;"), getField(%results, %i + 2));
}

// --- resolved calls follow packages and new definitions ---
function interpSays()
{
   return "base";
}
package InterpCachePkg
{
   function interpSays()
   {
      return "package";
   }
};
function callSays()
{
   return interpSays();
}
checkEq("before the package", callSays(), "base");
activatePackage(InterpCachePkg);
checkEq("with the package active", callSays(), "package");
deactivatePackage(InterpCachePkg);
checkEq("after the package", callSays(), "base");
eval("function interpSays() { return \"redefined\"; }");
checkEq("after a new definition", callSays(), "redefined");

// A named object's own namespace, linked after the call site first ran.
function whoOf(%object)
{
   return %object.who();
}
%named = new ScriptObject(InterpCacheNamed) { class = "InterpCacheThing"; value = 1; };
checkEq("a method through the class", whoOf(%named) $= "", true);
function InterpCacheNamed::who(%this)
{
   return "named" @ %this.ping();
}
checkEq("a method of the object's name", whoOf(%named), "namedpong1");
%named.delete();

// --- array elements found by their array and index ---
// An element is the variable its joined name names, however it is reached:
// by a plain name, by other splits of the same name, in another case, from
// eval; after the variable goes it is gone; a frame's elements are its own.
// (Each site runs twice: the second time it finds the element it found.)
function elementRead(%i) { return $arrTest[%i]; }
function elementWrite(%i, %v) { $arrTest[%i] = %v; }
function elementBump(%i) { $arrTest[%i] += 1; }
for (%round = 0; %round < 2; %round++) {
   deleteVariables("$arrTest*");
   elementWrite(5, "five");
   $arrTest12 = "plain";
   $ARRTEST7 = "upper";
   %seen = elementRead(5) SPC $arrTest5 SPC elementRead(12) SPC $arrTest1[2] SPC elementRead(7) SPC
           elementRead(0 - 3) @ "|" @ elementRead(4 % 3 + 1) @ "|" @ elementRead(10 / 2) SPC elementRead("05") @ "|";
   checkEq("elements by number and by name, round " @ %round, %seen, "five five plain plain upper ||five |");
   elementWrite(0 - 3, "minus");
   checkEq("a negative index, round " @ %round, $arrTest["-3"], "minus");
   checkEq("a fraction index, round " @ %round, elementRead(1.5), "");
   elementWrite(1.5, "half");
   checkEq("a fraction index names its text, round " @ %round, $arrTest["1.5"] SPC elementRead(1.5), "half half");
   checkEq("a word list index, round " @ %round, eval("$arrTest[1, 2] = 12; return $arrTest1_2;"), "12");
   checkEq("an element of an element, round " @ %round, $arrTest[$arrTest[1, 2]], "plain");
   // The element's name is the text an assignment to it leaves.
   checkEq("a function ending in an element's assignment, round " @ %round,
           elementBump(9) SPC elementBump(9) SPC elementBump(3 * 3) SPC $arrTest9, "$arrTest9 $arrTest9 $arrTest9 3");
   deleteVariables("$arrTest5");
   checkEq("a deleted element reads empty, round " @ %round, elementRead(5), "");
   $arrTest5 = "again";
   checkEq("an element made again by name, round " @ %round, elementRead(5), "again");
   // A missing element is not made by reading it.
   elementRead(6);
   checkEq("reading makes nothing, round " @ %round, captureOutput("export(\"$arrTest6\");"), "");
}

function localElements(%set, %n)
{
   for (%i = 0; %i < %n; %i++) {
      if (%set)
         %cell[%i] = %i * %i;
      %seen = %seen @ "[" @ %cell[%i] @ "]";
   }
   if (%set)
      %seen = %seen SPC localElements(0, %n) SPC eval("return %cell[2];");
   return %seen;
}
for (%round = 0; %round < 2; %round++)
   checkEq("a frame's elements are its own, round " @ %round, localElements(1, 3) @ "/" @ localElements(0, 3),
           "[0][1][4] [][][] 4/[][][]");

// --- frames looked at from inside calls ---
// A backtrace, an eval or a trace turned on deep in the calls sees every
// running function's frame in order, its locals its own, also after a
// sibling call at the same depth ended.
function frameInner() { backtrace(); }
function frameLeaf(%v) { return eval("return %v;"); }
function frameOuter(%a)
{
   frameInner();
   %r = frameLeaf(%a + 1);
   frameLeaf(0);
   return %r SPC eval("return %a;") SPC frameLeaf(%a * 2);
}
%out = captureOutput("$frameResult = frameOuter(5);");
checkEq("an eval reads the locals of the function it runs in", $frameResult, "6 5 10");
checkEq("a backtrace names the running frames", getSubStr(%out, strpos(%out, "->frameOuter"), 100),
        "->frameOuter->frameInner\n");

function traceFromInside(%x) { trace(1); return %x + 1; }
function traceAround(%x) { %v = traceFromInside(%x); return %v * 2; }
function traceBeside(%x) { return traceAround(%x); }
%out = captureOutput("traceBeside(1); trace(0);");
checkEq("a trace turned on inside calls", trim(getRecord(%out, 0)), "Console trace is on.");
checkEq("the trace indents by the frames under way",
        strpos(getRecord(%out, 1), "Leaving traceFromInside() - return 2") SPC
        strpos(getRecord(%out, 2), "Leaving traceAround() - return 4") SPC
        strpos(getRecord(%out, 3), "Leaving traceBeside() - return 4"),
        "18 15 12");

checkDone();
