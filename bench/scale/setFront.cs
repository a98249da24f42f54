// A set, a group and a GUI control of n members each emptied from the
// front while read by position: the set by remove(getObject(0)), the group
// and the control by getObject(0).delete(); then a group emptied from the
// back, for comparison.
function benchFill(%holder, %class)
{
   for (%i = 0; %i < $Bench::n; %i++)
      %holder.add(new (%class)());
}

%set = new SimSet();
benchFill(%set, SimObject);
%start = getRealTime();
while (%set.getCount())
   %set.remove(%set.getObject(0));
%setTime = getRealTime() - %start;

%group = new SimGroup();
benchFill(%group, SimObject);
%start = getRealTime();
while (%group.getCount())
   %group.getObject(0).delete();
%groupTime = getRealTime() - %start;

%gui = new GuiControl();
benchFill(%gui, GuiControl);
%start = getRealTime();
while (%gui.getCount())
   %gui.getObject(0).delete();
%guiTime = getRealTime() - %start;

benchFill(%group, SimObject);
%start = getRealTime();
while (%group.getCount())
   %group.getObject(%group.getCount() - 1).delete();
%backTime = getRealTime() - %start;

%set.delete();
%group.delete();
%gui.delete();
benchDone("set " @ %setTime @ " group " @ %groupTime @ " gui " @ %guiTime @ " groupFromBack " @ %backTime);
