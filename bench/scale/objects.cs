// n objects made and added to a set and to a group, each found by its id,
// taken out of the set, and deleted one by one; then n more deleted with
// the group that holds them.
%set = new SimSet();
%group = new SimGroup();

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++) {
   %object = new SimObject();
   %set.add(%object);
   %group.add(%object);
   $Bench::id[%i] = %object.getId();
}
%made = getRealTime() - %start;

%start = getRealTime();
%found = 0;
for (%i = 0; %i < $Bench::n; %i++)
   %found += isObject($Bench::id[%i]);
%lookups = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %set.remove($Bench::id[%i]);
%removed = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::id[%i].delete();
%deleted = getRealTime() - %start;

for (%i = 0; %i < $Bench::n; %i++)
   %group.add(new SimObject());
%start = getRealTime();
%group.delete();
%teardown = getRealTime() - %start;

if (%found != $Bench::n || %set.getCount() != 0)
   error("objects: found " @ %found @ " of " @ $Bench::n @ ", " @ %set.getCount() @ " left in the set");
benchDone("make " @ %made @ " find " @ %lookups @ " remove " @ %removed @ " delete " @ %deleted @ " teardown " @ %teardown);
