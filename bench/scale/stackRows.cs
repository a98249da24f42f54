// A list of rows in an awake stack: n rows added one at a time, then all
// deleted from the top; n added again and deleted from the bottom.
exec("guiScreen.cs");
%stack = new GuiStackControl() { extent = "300 24"; padding = 1; };
BenchScreen.add(%stack);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %stack.add(%row[%i] = new GuiControl() { extent = "300" SPC 10 + %i % 7; });
%add = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %row[%i].delete();
%top = getRealTime() - %start;

for (%i = 0; %i < $Bench::n; %i++)
   %stack.add(%row[%i] = new GuiControl() { extent = "300" SPC 10 + %i % 7; });
%start = getRealTime();
for (%i = $Bench::n - 1; %i >= 0; %i--)
   %row[%i].delete();
benchDone("add " @ %add @ " top " @ %top @ " bottom " @ (getRealTime() - %start));
