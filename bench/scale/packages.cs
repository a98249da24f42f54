// With a package active: a file of n function definitions run by exec, a
// file of n more inside another active package, and 100 activations and
// deactivations of a package, each followed by a call.
package BenchActive {
   function benchCalled() { return 2; }
};
activatePackage(BenchActive);

%out = new FileObject();
%out.openForWrite("saves/plain.cs");
for (%i = 0; %i < $Bench::n; %i++)
   %out.writeLine("function benchPlain" @ %i @ "() { return " @ %i @ "; }");
%out.close();
%out.openForWrite("saves/packaged.cs");
%out.writeLine("package BenchMore {");
for (%i = 0; %i < $Bench::n; %i++)
   %out.writeLine("function benchPlain" @ %i @ "() { return -" @ %i @ "; }");
%out.writeLine("};");
%out.close();
%out.delete();
function benchCalled() { return 1; }

%start = getRealTime();
if ($Bench::n && !exec("saves/plain.cs"))
   error("packages: the plain file did not run");
%plain = getRealTime() - %start;

activatePackage(BenchMore);
%start = getRealTime();
if ($Bench::n && !exec("saves/packaged.cs"))
   error("packages: the packaged file did not run");
%packaged = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < 100; %i++) {
   deactivatePackage(BenchActive);
   %sum += benchCalled();
   activatePackage(BenchActive);
   %sum += benchCalled();
}
%switches = getRealTime() - %start;

if (%sum != 300 || ($Bench::n > 1 && benchPlain1() != -1))
   error("packages: calls gave " @ %sum SPC benchPlain1());
benchDone("plain " @ %plain @ " packaged " @ %packaged @ " switches " @ %switches);
