// n members of a set and n of a group, each brought to the front, pushed to
// the back and put before its neighbour once: a GUI or object set of
// thousands reordered often.
%set = new SimSet();
%group = new SimGroup();
for (%i = 0; %i < $Bench::n; %i++) {
   %set.add(new SimObject());
   %group.add(new SimObject());
}

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++) {
   %set.bringToFront(%set.getObject(%i));
   %set.pushToBack(%set.getObject(%i));
   %set.reorderChild(%set.getObject(%i), %set.getObject(0));
}
%setTime = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++) {
   %group.bringToFront(%group.getObject(%i));
   %group.pushToBack(%group.getObject(%i));
   %group.reorderChild(%group.getObject(%i), %group.getObject(0));
}
%groupTime = getRealTime() - %start;

if (%set.getCount() != $Bench::n || %group.getCount() != $Bench::n)
   error("reorders: " @ %set.getCount() SPC %group.getCount());
%group.delete();
benchDone("set " @ %setTime @ " group " @ %groupTime);
