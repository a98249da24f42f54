// Numbers as they travel through a script: stored in variables (integers
// as integers, anything else as a 32-bit float; float literals are 32-bit
// too), fields and arguments, returned as texts, turned into integers,
// counted in loops and passed through calls. Each row is the body of a
// function, run with %p = 3 and %q = "2.5"; the function's result must read
// as given. The rows run inside functions, where the interpreter keeps its
// quickest paths, and the same text runs again at the top level.

%rows =
   // Variables hold 32-bit floats; values read back as "%g" texts.
   "%x = 16777217; return %x; => 16777217" NL
   "%x = 16777217; %x += 0; return %x; => 1.67772e+07" NL
   "%x = 0.1; return %x * 3; => 0.3" NL
   "%x = 0.1; return %x * 3 == 0.3; => 0" NL
   "%x = 1 / 3; return %x; => 0.333333" NL
   "%x = 1000000; return %x; => 1000000" NL
   "%x = 1000000; %x += 0; return %x; => 1e+06" NL
   "%x = 999999; return %x; => 999999" NL
   "%x = 123456.7; return %x; => 123457" NL
   "%x = 0.00001; return %x; => 1e-05" NL
   "%x = 0; return -%x; => -0" NL
   "%x = \"abc\"; return -%x; => -0" NL
   "%x = 5 / 0; return %x SPC -%x; => inf -inf" NL
   "%x = 2147483647; return %x + 1; => 2.14748e+09" NL
   "%x = 16777216; %x++; return %x; => 1.67772e+07" NL
   "%x = 3.5; %x++; %x--; %x--; return %x; => 2.5" NL
   "%a = 0.1; %b = 0.2; return %a + %b == 0.3; => 0" NL
   "%a = 0.5; %b = 0.25; return %a + %b == 0.75; => 1" NL
   // Integer operators take the variable's value truncated; results print
   // their low 32 bits.
   "%x = 3.7; return %x | 0; => 3" NL
   "%x = -3.7; return %x | 0; => -3" NL
   "%x = -5; return %x % 3; => -2" NL
   "return \"-5\" % 3; => 2" NL
   "%x = 7; return %x % 0; => 0" NL
   "%x = 7; return %x % -1; => 0" NL
   "%x = 1; return %x << 31; => -2147483648" NL
   "%x = 1; return %x << 32; => 0" NL
   "%x = -1; return %x >> 1; => -1" NL
   "%x = 5; return %x >> 300; => 0" NL
   "%x = 6; %x ^= 3; return %x; => 5" NL
   "%x = 6; %x &= 3; %x |= 8; return %x; => 10" NL
   "%x = 1; %x <<= 4; return %x; => 16" NL
   "%x = 0; return ~%x; => -1" NL
   "%x = 2.5; return !%x SPC !!%x; => 0 1" NL
   "%x = 4294967295; return %x | 0; => 2147483647" NL
   "return 0xFFFFFFFF | 0; => -1" NL
   "return 0xFFFFFFFF + 0; => -1" NL
   // Texts read as numbers.
   "%x = \"12abc\"; return %x + 1; => 13" NL
   "%x = \"abc\"; return %x + 1; => 1" NL
   "%x = \"\"; %x++; return %x; => 1" NL
   "%x = \" 7\"; return %x * 2; => 14" NL
   "%x = \"1.0\"; return (%x == 1) SPC (%x $= 1); => 1 0" NL
   "%x = \"1e3\"; return %x + 0; => 1000" NL
   // The parameters: %p arrives as "3", %q as "2.5".
   "return %p * %q; => 7.5" NL
   "%p++; return %p; => 4" NL
   "return %p @ %q; => 32.5" NL
   "return %p < %q; => 0" NL
   "return (%p % 2) SPC (%p << 1); => 1 6" NL
   "%q = 0.3; return %q == 0.3; => 1" NL
   // Calls pass their arguments and results as texts.
   "return numHalf(%p); => 1.5" NL
   "return numHalf(2000001) * 2; => 2e+06" NL
   "return numHalf(0.1 + 0.2) * 2; => 0.3" NL
   "return numSame(1000000) + 1; => 1e+06" NL
   "return numSame(999999) + 1; => 1e+06" NL
   "%x = numSame(5); return %x + %x; => 10" NL
   "%x = numSame(\"5x\"); return %x + 1; => 6" NL
   "return numSame(-0.5) * 4; => -2" NL
   "return numSame(numSame(7) + 1); => 8" NL
   "return numNothing() + 1; => 1" NL
   "return numFib(15); => 610" NL
   "return numFact(10); => 3.6288e+06" NL
   "return strlen(%p * 100) + 1; => 4" NL
   "return getWord(\"7 8 9\", %p - 2) + 1; => 9" NL
   // Loops count in floats.
   "%s = 0; for (%i = 0; %i < 100; %i++) %s += %i * 0.1; return %s; => 495" NL
   "%s = 0; for (%i = 0; %i < 1000; %i++) %s = %s + 0.1; return %s; => 99.999" NL
   "for (%i = 16777210; %i < 16777216; %i++) { } return %i; => 1.67772e+07" NL
   "%n = 0; for (%i = 10; %i > 0; %i -= 3) %n++; return %n; => 4" NL
   "%acc = 0; for (%i = 0; %i < 300; %i++) %acc = (%acc ^ (%i << 3)) % 1000003 | (%i & 255); return %acc; => 255" NL
   "%a = 1; %b = 2; %c = 0; for (%i = 0; %i < 50; %i++) { %c = %a + %b * 2 - %c; %a = %b; %b = %c % 1000; } return %a + %b + %c; => 643" NL
   // Globals.
   "$NumResults::g = 2.5; $NumResults::g *= 2; return $NumResults::g; => 5" NL
   "$NumResults::g = \"abc\"; $NumResults::g++; return $NumResults::g; => 1" NL
   "$NumResults::g = 1000000; return $NumResults::g @ \"\"; => 1000000" NL
   "$NumResults::g = 3; $NumResults::g = $NumResults::g + 0.5; return $NumResults::g; => 3.5" NL
   // Fields keep the texts they are given.
   "%o = new ScriptObject(); %o.v = 5; %o.v++; %r = %o.v; %o.delete(); return %r; => 6" NL
   "%o = new ScriptObject(); %o.v = 1000000 + 1; %r = %o.v; %o.delete(); return %r; => 1e+06" NL
   "%o = new ScriptObject(); %o.v = 7 % 3; %o.v += 0.5; %r = %o.v; %o.delete(); return %r; => 1.5" NL
   "%o = new ScriptObject(); %o.v = 1000000; %r = %o.v; %o.delete(); return %r; => 1000000" NL
   "%o = new ScriptObject(); %o.v = \"2.50\"; %r = %o.v * 2 SPC %o.v; %o.delete(); return %r; => 5 2.50" NL
   "%o = new ScriptObject() { class = NumAcc; step = 2; count = 0; }; %s = 0; for (%i = 0; %i < 10; %i++) %s = %o.add(%s); %r = %s SPC %o.count; %o.delete(); return %r; => 20 10" NL
   "%o = new ScriptObject(); %o.v[1, 2] = 4; %r = %o.v1_2 * %o.v[1, 2]; %o.delete(); return %r; => 16" NL
   // Switch compares numbers as doubles.
   "switch (%q) { case 2.5: return \"two and a half\"; default: return \"other\"; } => two and a half" NL
   "switch$ (%q) { case \"2.50\": return \"text\"; default: return \"other\"; } => other";

function numHalf(%v)
{
   return %v / 2;
}

function numSame(%v)
{
   return %v;
}

function numNothing()
{
}

function numFib(%n)
{
   if (%n < 2)
      return %n;
   return numFib(%n - 1) + numFib(%n - 2);
}

function numFact(%n)
{
   return %n <= 1 ? 1 : %n * numFact(%n - 1);
}

// Runs a row's text as top-level code in a frame of its own.
function numTopLevel(%body)
{
   return eval("%p = 3; %q = \"2.5\"; " @ %body);
}

function NumAcc::add(%this, %v)
{
   %this.count = %this.count + 1;
   return %v + %this.step;
}

for (%i = 0; %i < getRecordCount(%rows); %i++) {
   %row = getRecord(%rows, %i);
   %at = strpos(%row, " => ");
   %body = getSubStr(%row, 0, %at);
   %want = getSubStr(%row, %at + 4, 1000);
   eval("function numRow(%p, %q) {" @ %body @ "}");
   checkEq(%body, numRow(3, "2.5"), %want);
   checkEq("top level: " @ %body, numTopLevel(%body), %want);
}
checkDone();
