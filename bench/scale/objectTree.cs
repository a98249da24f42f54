// An editor's tree of the scene's objects: a tree opened on a group of n / 100
// open groups of 99 objects each; 200 objects' items selected one by one,
// then 200 removed one by one (deleting their objects).
exec("treeScreen.cs");
%tree = BenchTreeView;

%start = getRealTime();
%top = new SimGroup();
%groups = mFloor($Bench::n / 100);
for (%p = 0; %p < %groups; %p++) {
   %group = new SimGroup();
   %top.add(%group);
   for (%i = 1; %i < 100; %i++)
      %group.add(new ScriptObject());
}
%tree.open(%top);
%tree.expandItem(%tree.getFirstRootItem());
%tree.buildVisibleTree(false);
for (%g = %tree.getChild(%tree.getFirstRootItem()); %g != 0; %g = %tree.getNextSibling(%g))
   %tree.expandItem(%g);
%tree.buildVisibleTree(false);
%build = getRealTime() - %start;

// Leaves only: every group's item is followed by its 99 objects' items.
%count = %tree.getItemCount();
%start = getRealTime();
if (%groups > 0)
   for (%i = 0; %i < 200; %i++)
      %tree.selectItem(2 + %groups + (%i * 7919) % (%count - 1 - %groups));
%select = getRealTime() - %start;

%start = getRealTime();
if (%groups > 0)
   for (%i = 0; %i < 200; %i++)
      %tree.removeItem(2 + %groups + (%i * 100 + %i) % (%count - 1 - %groups));
%remove = getRealTime() - %start;
benchDone("build " @ %build @ " select " @ %select @ " remove " @ %remove);
