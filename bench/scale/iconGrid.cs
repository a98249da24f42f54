// An inventory grid: n icons added one at a time to an awake dynamic array,
// then drawn once.
exec("guiScreen.cs");
%grid = new GuiDynamicCtrlArrayControl() { extent = "640 64"; colSize = 32; rowSize = 32; };
BenchScreen.add(%grid);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %grid.add(new GuiControl());
%add = getRealTime() - %start;

%start = getRealTime();
Canvas.repaint();
benchDone("add " @ %add @ " draw " @ (getRealTime() - %start));
