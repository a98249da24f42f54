// At half speed the game clock needs twice the real time: the main loop's
// sleep until the next schedule is measured in game time, not real time.
$timeScale = 0.5;
$HalfSpeed::start = getRealTime();

function halfSpeedFired()
{
   %waited = realTimeSince($HalfSpeed::start);
   $timeScale = 1;
   // The real time gathered since the last time event before this script
   // ran counts at the new scale too (a few ms on a busy machine); a sleep
   // measured in real time would fire after 40.
   check("40 game ms at half speed take 80 real ms (took " @ %waited @ ")", %waited >= 70);
   check("the game clock reached 40 ms", getSimTime() >= 40);
   checkDone();
}

schedule(40, 0, "halfSpeedFired");
