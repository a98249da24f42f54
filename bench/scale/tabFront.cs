// A tab book of n pages emptied from its first page: half deleted, half
// taken out of the book and then deleted.
exec("guiScreen.cs");
%book = new GuiTabBookCtrl();
BenchScreen.add(%book);
for (%i = 0; %i < $Bench::n; %i++)
   %book.addPage();

%start = getRealTime();
for (%i = 0; %i < $Bench::n / 2; %i++)
   %book.getObject(0).delete();
%delete = getRealTime() - %start;

%start = getRealTime();
while (%book.getCount() > 0) {
   %page = %book.getObject(0);
   %book.remove(%page);
   %page.delete();
}
benchDone("delete " @ %delete @ " remove " @ (getRealTime() - %start));
