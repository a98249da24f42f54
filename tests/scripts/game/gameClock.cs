// The game clock starts with the main loop: a schedule made while the entry
// script runs, during start-up, comes due its full delay after that and never
// earlier, however long start-up took.
$GameClock::scheduledAt = getRealTime();
$GameClock::simAt = getSimTime();

function gameClockFired()
{
   %waited = realTimeSince($GameClock::scheduledAt);
   // Both clocks count whole milliseconds, each cut at its own moment.
   check("a 100 ms schedule made at start-up waits 100 ms (waited " @ %waited @ ")", %waited >= 99);
   checkEq("the Sim moved by the delay", getSimTime() - $GameClock::simAt >= 100, 1);
   checkDone();
}

checkEq("start-up is not game time", $GameClock::simAt, 0);
// Readings of the real clock are told apart to the millisecond however long
// the machine has been up, and across the wrap of the signed tick count.
%spans = "16777215 16777217 2" TAB "33554435 33554437 2" TAB "2147483000 2147483647 647" TAB
         "2147483647 -2147483648 1" TAB "-2147483000 -2147482000 1000" TAB "-5 3 8";
for (%i = 0; %i < getFieldCount(%spans); %i++) {
   %span = getField(%spans, %i);
   checkEq("the real time from " @ getWord(%span, 0) @ " to " @ getWord(%span, 1),
           realTimeSince(getWord(%span, 0), getWord(%span, 1)), getWord(%span, 2));
}
schedule(100, 0, "gameClockFired");
