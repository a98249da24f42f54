// A set of n objects walked by position with getObject, as a game's frame
// updates them, while one object in a hundred dies and one is born in its
// place along the way.
%set = new SimSet();
for (%i = 0; %i < $Bench::n; %i++)
   %set.add(new ScriptObject());

%start = getRealTime();
for (%i = 0; %i < %set.getCount(); %i++) {
   %object = %set.getObject(%i);
   if (%i % 100 == 50) {
      %object.delete();
      %set.add(new ScriptObject());
   }
}
%walkTime = getRealTime() - %start;

if (%set.getCount() != $Bench::n)
   error("setWalk: " @ %set.getCount() @ " objects after the walk");
while (%set.getCount())
   %set.getObject(%set.getCount() - 1).delete();
%set.delete();
benchDone("walk " @ %walkTime);
