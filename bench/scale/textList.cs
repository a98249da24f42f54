// A log list of n rows as wide as their texts, in a scroll control: filled,
// every other row's text replaced by id, half trimmed from the front by
// row number, the rest removed by id.
exec("guiScreen.cs");
%list = new GuiTextListCtrl() { fitParentWidth = false; };
benchScroll(%list);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %list.addRow(%i, benchLine(%i));
%fill = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i += 2)
   %list.setRowById(%i, "changed " @ %i);
%set = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n / 2; %i++)
   %list.removeRow(0);
%trim = getRealTime() - %start;

%start = getRealTime();
for (%i = $Bench::n / 2; %i < $Bench::n; %i++)
   %list.removeRowById(%i);
%byId = getRealTime() - %start;
benchDone("fill " @ %fill @ " set " @ %set @ " trim " @ %trim @ " removeById " @ %byId);
