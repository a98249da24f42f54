// A list box out of any scroll control, as wide as its widest text: n items
// added, one in ten on top, then n deleted from the front.
exec("guiScreen.cs");
%list = new GuiListBoxCtrl();
BenchScreen.add(%list);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %list.insertItem("line " @ %i % 100, %i % 10 ? %i : 0);
%insert = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %list.deleteItem(0);
benchDone("insert " @ %insert @ " delete " @ (getRealTime() - %start));
