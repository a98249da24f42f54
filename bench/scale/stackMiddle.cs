// A flat stack of n rows, changed n / 10 times in its middle: half the
// changes resize a row (setExtent), half delete one; then one row's place
// read.
exec("guiScreen.cs");
%stack = new GuiStackControl() { extent = "300 24"; padding = 1; };
BenchScreen.add(%stack);
for (%i = 0; %i < $Bench::n; %i++)
   %stack.add(%row[%i] = new GuiControl() { extent = "300" SPC 10 + %i % 7; });

%changes = mFloor($Bench::n / 10);
%start = getRealTime();
for (%k = 0; %k < %changes; %k += 2)
   %row[mFloor($Bench::n / 4) + %k].setExtent(300, 20 + %k % 5);
%resize = getRealTime() - %start;

%start = getRealTime();
for (%k = 1; %k < %changes; %k += 2)
   %row[mFloor($Bench::n / 2) + %k].delete();
%delete = getRealTime() - %start;

%start = getRealTime();
%last = %row[$Bench::n - 1].position;
benchDone("resize " @ %resize @ " delete " @ %delete @ " read " @ (getRealTime() - %start));
