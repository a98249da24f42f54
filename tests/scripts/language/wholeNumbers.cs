// Whole numbers of a million and more returned by arithmetic read, wherever
// they go, as their "%g" text: six significant digits and an exponent. As
// a float that text reads rounded; as an integer it reads as its first digit
// (the reading stops at the point or the "e").

function wnAdd(%a, %b)
{
   return %a + %b;
}

function wnPass(%v)
{
   return %v;
}

// --- through returns, arguments, parameters and locals ---
checkEq("a sum just below a million", wnAdd(999990, 9), "999999");
checkEq("a sum of a million", wnAdd(999999, 1), "1e+06");
checkEq("a returned value passed on", wnPass(wnAdd(1000000, 2)), "1e+06");
checkEq("ties round to even", wnAdd(1000000, 5) SPC wnAdd(1000000, 15), "1e+06 1.00002e+06");
checkEq("a negative sum", wnPass(wnAdd(-1000000, -2)), "-1e+06");
checkEq("nine digits", wnAdd(123456000, 789), "1.23457e+08");

function wnLocals()
{
   %x = wnAdd(1000000, 2);
   %y = %x;
   %z = wnPass(%y);
   return %x SPC %y SPC %z SPC (%x | 0) SPC (%z | 0) SPC (%x * 1 == 1000000) SPC (%x $= "1e+06");
}
checkEq("a local, its copy and a parameter", wnLocals(), "1e+06 1e+06 1e+06 1 1 1 1");

function wnReadings(%v)
{
   return (%v | 0) SPC (%v * 1 == 123457000) SPC (%v - 123457000) SPC strlen(%v);
}
checkEq("a parameter reads as its text", wnReadings(wnAdd(123456000, 789)), "1 1 0 11");
checkEq("a negative one too", wnPass(wnAdd(-123456000, -789)) | 0, "-1");

$wnGlobal = wnAdd(1000000, 234567);
checkEq("a global", $wnGlobal SPC ($wnGlobal | 0) SPC ($wnGlobal * 1 == 1234570), "1.23457e+06 1 1");

// --- the sum that stops growing: each call adds 2 to a text that reads 1e+06 ---
function WnAcc::add(%this, %v)
{
   %this.count = %this.count + 1;
   return %v + %this.step;
}

function wnSum(%n)
{
   %o = new ScriptObject() { class = "WnAcc"; step = 2; count = 0; };
   %sum = 999990;
   for (%i = 0; %i < %n; %i++)
      %sum = %o.add(%sum);
   %result = %sum SPC %o.count;
   %o.delete();
   return %result;
}
checkEq("a sum past a million stays at its text", wnSum(100), "1e+06 100");

// --- fields, array names, switches, natives and eval ---
function wnFields()
{
   %o = new ScriptObject() { };
   %o.big = wnAdd(1000000, 2);
   %o.other = %o.big;
   %result = %o.big SPC %o.other SPC (%o.big | 0) SPC (%o.big + 1) SPC %o.getFieldValue("big");
   %o.delete();
   return %result;
}
checkEq("a field holds the text", wnFields(), "1e+06 1e+06 1 1e+06 1e+06");

$wnArr[wnAdd(1000000, 2)] = "at";
checkEq("an array name is built from the text", $wnArr["1e+06"], "at");

function wnSwitch(%v)
{
   switch$ (%v) {
      case "1000002":
         return "digits";
      case "1e+06":
         return "text";
   }
   return "none";
}
checkEq("switch$ compares the text", wnSwitch(wnAdd(1000000, 2)), "text");

function wnSwitchNumber(%v)
{
   switch (%v) {
      case 1000002:
         return "exact";
      case 1000000:
         return "rounded";
   }
   return "none";
}
checkEq("switch compares the rounded value", wnSwitchNumber(wnAdd(1000000, 2)), "rounded");

checkEq("a native takes the text", strlen(wnAdd(1000000, 2)) SPC getWord(wnAdd(1000000, 2) SPC "x", 0), "5 1e+06");
checkEq("eval reads the text back", eval("return " @ wnAdd(1000000, 2) @ " + 0;"), "1e+06");
checkEq("not an object id", isObject(wnAdd(1000000, 2)), "0");

checkDone();
