// A log with its newest line on top: n items inserted at the front of a list
// box in a scroll control, then n deleted from the front.
exec("guiScreen.cs");
%list = new GuiListBoxCtrl();
benchScroll(%list);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %list.insertItem("line " @ %i % 100, 0);
%insert = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %list.deleteItem(0);
benchDone("insert " @ %insert @ " delete " @ (getRealTime() - %start));
