// An editor's tree: n items under n / 100 open parents in a scroll control;
// 200 items selected one by one, then 200 removed one by one.
exec("treeScreen.cs");
%tree = BenchTreeView;

%start = getRealTime();
%parents = mFloor($Bench::n / 100);
for (%p = 0; %p < %parents; %p++) {
   %parent = %tree.insertItem(0, "folder " @ %p, "");
   for (%i = 1; %i < 100; %i++)
      %tree.insertItem(%parent, "file " @ %p @ "." @ %i, "");
}
for (%p = %tree.getFirstRootItem(); %p != 0; %p = %tree.getNextSibling(%p))
   %tree.expandItem(%p);
%tree.buildVisibleTree(false);
%build = getRealTime() - %start;

%count = %tree.getItemCount();
%start = getRealTime();
if (%count > 0)
   for (%i = 0; %i < 200; %i++)
      %tree.selectItem(1 + (%i * 7919) % %count);
%select = getRealTime() - %start;

%start = getRealTime();
if (%count > 0)
   for (%i = 0; %i < 200; %i++)
      %tree.removeItem(2 + (%i * 100 + %i) % (%count - 1));
%remove = getRealTime() - %start;
benchDone("build " @ %build @ " select " @ %select @ " remove " @ %remove);
