// The game clock starts with the main loop: a schedule made while the entry
// script runs, during start-up, comes due its full delay after that and never
// earlier, however long start-up took.
$GameClock::scheduledAt = getRealTime();
$GameClock::simAt = getSimTime();

function gameClockFired()
{
   %waited = getRealTime() - $GameClock::scheduledAt;
   // Both clocks count whole milliseconds, each cut at its own moment.
   check("a 100 ms schedule made at start-up waits 100 ms (waited " @ %waited @ ")", %waited >= 99);
   checkEq("the Sim moved by the delay", getSimTime() - $GameClock::simAt >= 100, 1);
   checkDone();
}

checkEq("start-up is not game time", $GameClock::simAt, 0);
schedule(100, 0, "gameClockFired");
