// n distinct tagged strings made and each looked at once; then every one
// removed again: a server that tags every chat line.
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::tag[%i] = addTaggedString("chat line " @ %i);
%added = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %bad += getTaggedString($Bench::tag[%i]) !$= "chat line " @ %i;
%read = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   removeTaggedString($Bench::tag[%i]);
%removed = getRealTime() - %start;

if (%bad)
   error("tags: " @ %bad @ " texts came back wrong");
benchDone("add " @ %added @ " read " @ %read @ " remove " @ %removed);
