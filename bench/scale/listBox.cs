// A list box of n items in a scroll control: filled, all selected with one
// range, then cleared.
exec("guiScreen.cs");
%list = new GuiListBoxCtrl();
benchScroll(%list);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %list.addItem("entry " @ %i);
%fill = getRealTime() - %start;

%start = getRealTime();
%list.setCurSelRange(0);
%range = getRealTime() - %start;

%start = getRealTime();
%list.clearItems();
%clear = getRealTime() - %start;
benchDone("fill " @ %fill @ " range " @ %range @ " clear " @ %clear);
