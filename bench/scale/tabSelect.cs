// A tab book of n pages, 1,000 of them selected by index, spread over the
// book.
exec("guiScreen.cs");
%book = new GuiTabBookCtrl();
BenchScreen.add(%book);
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %book.addPage();
%add = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < 1000; %i++)
   %book.selectPage((%i * 7919) % $Bench::n);
benchDone("add " @ %add @ " select " @ (getRealTime() - %start));
