// n members of a set and of a group: the last brought to the front n times,
// then the first pushed to the back n times.
function benchEnds(%set)
{
   for (%i = 0; %i < $Bench::n; %i++)
      %set.add(new SimObject());
   %start = getRealTime();
   for (%i = 0; %i < $Bench::n; %i++)
      %set.bringToFront(%set.getObject($Bench::n - 1));
   %front = getRealTime() - %start;
   %start = getRealTime();
   for (%i = 0; %i < $Bench::n; %i++)
      %set.pushToBack(%set.getObject(0));
   return %front SPC getRealTime() - %start;
}

%set = new SimSet();
%setTimes = benchEnds(%set);
%group = new SimGroup();
%groupTimes = benchEnds(%group);
%group.delete();
benchDone("setFront " @ getWord(%setTimes, 0) @ " setBack " @ getWord(%setTimes, 1) @
          " groupFront " @ getWord(%groupTimes, 0) @ " groupBack " @ getWord(%groupTimes, 1));
