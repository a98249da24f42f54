// n global functions: a package of one function over them switched on and
// off 100 times, a call after each switch; then a package of n functions
// over them switched as often. A function's name holds its file and its
// place there: a number of a million or more becomes a six-digit text.
package BenchOne {
   function benchCall0_0() { return "one"; }
};
// In files of 20,000 lines: a file read takes at most 16 MB.
%out = new FileObject();
for (%i = 0; %i < $Bench::n; %i++) {
   if (%i % 20000 == 0) {
      %out.close();
      %files = %files SPC "saves/plain" @ %i @ ".cs";
      %out.openForWrite("saves/plain" @ %i @ ".cs");
   }
   %out.writeLine("function benchCall" @ mFloor(%i / 20000) @ "_" @ %i % 20000 @ "() { return " @ %i % 20000 @ "; }");
}
for (%i = 0; %i < $Bench::n; %i++) {
   if (%i % 20000 == 0) {
      if (%i)
         %out.writeLine("};");
      %out.close();
      %files = %files SPC "saves/packaged" @ %i @ ".cs";
      %out.openForWrite("saves/packaged" @ %i @ ".cs");
      %out.writeLine("package BenchAll {");
   }
   %out.writeLine("function benchCall" @ mFloor(%i / 20000) @ "_" @ %i % 20000 @ "() { return -" @ %i % 20000 @ "; }");
}
if ($Bench::n)
   %out.writeLine("};");
%out.close();
%out.delete();
for (%f = 1; %f < getWordCount(%files); %f++)
   if (!exec(getWord(%files, %f)))
      error("packageSwitches: " @ getWord(%files, %f) @ " did not load");

%start = getRealTime();
for (%i = 0; %i < 100; %i++) {
   activatePackage(BenchOne);
   %sum = %sum @ benchCall0_0();
   deactivatePackage(BenchOne);
   %sum = %sum @ benchCall0_0();
}
%one = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < 100; %i++) {
   activatePackage(BenchAll);
   %all += benchCall0_1();
   deactivatePackage(BenchAll);
   %all += benchCall0_1();
}
%whole = getRealTime() - %start;

if ($Bench::n > 1 && (strlen(%sum) != 400 || %all != 0))
   error("packageSwitches: calls gave " @ getSubStr(%sum, 0, 8) SPC %all);
benchDone("onePackage " @ %one @ " wholePackage " @ %whole);
