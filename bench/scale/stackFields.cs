// A flat stack of n rows changed n / 10 times in its middle: a row's extent
// written by its field, then a row further down resized with setExtent,
// which lays the written one out; then one row's place read.
exec("guiScreen.cs");
%stack = new GuiStackControl() { extent = "300 24"; padding = 1; };
BenchScreen.add(%stack);
for (%i = 0; %i < $Bench::n; %i++)
   %stack.add(%row[%i] = new GuiControl() { extent = "300" SPC 10 + %i % 7; });

%changes = mFloor($Bench::n / 10);
%start = getRealTime();
for (%k = 0; %k < %changes; %k++) {
   %row[mFloor($Bench::n / 4) + %k].extent = "300" SPC 20 + %k % 5;
   %row[mFloor($Bench::n / 2) + %k].setExtent(300, 12 + %k % 4);
}
%change = getRealTime() - %start;

%start = getRealTime();
%last = %row[$Bench::n - 1].position;
benchDone("change " @ %change @ " read " @ (getRealTime() - %start));
