// A tab book given n pages one at a time, then drawn once.
exec("guiScreen.cs");
%book = new GuiTabBookCtrl();
BenchScreen.add(%book);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %book.addPage();
%add = getRealTime() - %start;

%start = getRealTime();
Canvas.repaint();
benchDone("add " @ %add @ " draw " @ (getRealTime() - %start));
