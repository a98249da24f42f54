// Between due times the main loop sleeps; every schedule still comes due no
// sooner than its delay, whether it is due at once, soon, or later than the
// longest single sleep. All are made during start-up, before the game clock
// starts, so each delay is a lower bound on the real time that passes.
$Idle::start = getRealTime();
$Idle::pending = 0;

function idleFired(%delay)
{
   %waited = realTimeSince($Idle::start);
   // Both clocks count whole milliseconds, each cut at its own moment.
   check("a " @ %delay @ " ms schedule waits as long (waited " @ %waited @ ")", %waited >= %delay - 1);
   check("the game clock reached " @ %delay @ " ms", getSimTime() >= %delay);
   $Idle::pending--;
   if ($Idle::pending > 0)
      return;
   // The frame rate counts time events: an idle loop has few of them, where
   // one that woke every millisecond would count near a thousand a second.
   check("the idle loop sleeps (" @ $fps::real @ " time events a second)", $fps::real !$= "" && $fps::real < 100);
   checkDone();
}

%delays = "0 1 7 30 250 1500";
for (%i = 0; %i < getWordCount(%delays); %i++) {
   $Idle::pending++;
   schedule(getWord(%delays, %i), 0, "idleFired", getWord(%delays, %i));
}
