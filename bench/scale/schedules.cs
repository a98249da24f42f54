// n calls scheduled at random times within a second, every other one asked
// about and cancelled, then the rest run as the clock moves 100 ms a step.
function benchTick()
{
   $Bench::ran++;
   if ($Bench::ran == $Bench::due)
      benchDone("schedule " @ $Bench::scheduled @ " cancel " @ $Bench::cancelled @ " run " @
                (getRealTime() - $Bench::runStart) @ " ran " @ $Bench::ran);
}

function benchSchedules(%n)
{
   %start = getRealTime();
   %first = schedule(getRandom(1, 1000), 0, "benchTick");
   for (%i = 1; %i < %n; %i++)
      schedule(getRandom(1, 1000), 0, "benchTick");
   $Bench::scheduled = getRealTime() - %start;

   // Sequence numbers follow one another from the first.
   %start = getRealTime();
   %kept = 0;
   for (%i = 0; %i < %n; %i++) {
      if (%i % 2 == 0 && isEventPending(%first + %i))
         cancel(%first + %i);
      else
         %kept++;
   }
   $Bench::cancelled = getRealTime() - %start;
   $Bench::due = %kept;
   $Bench::ran = 0;
   $timeAdvance = 100;
   $Bench::runStart = getRealTime();
}

// n = 0 is the start-up the other sizes are measured against.
if ($Bench::n > 0)
   benchSchedules($Bench::n);
else
   benchDone("schedule 0 cancel 0 run 0");
