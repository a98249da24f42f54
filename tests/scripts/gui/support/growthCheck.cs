// Growth checks: twice the work may cost about twice the time, not four or
// eight times. The sizes start small and double while a run stays cheap, so
// a cost that grows too fast shows at a size it still finishes quickly, and
// one that grows as it should is looked at where its time can be read; the
// best of three runs at each size keeps a busy machine from deciding.

// The cheapest of three runs of %measure (a function given the size that
// returns its milliseconds).
function growthBestOf(%measure, %size)
{
   %best = -1;
   for (%i = 0; %i < 3; %i++) {
      %ms = call(%measure, %size);
      if (%best < 0 || %ms < %best)
         %best = %ms;
   }
   return %best;
}

// Checks that %measure at twice some size costs at most three times what it
// costs at that size (and 10 ms more, as the clock counts milliseconds). The
// size doubles from %size while a run takes under %enough milliseconds (30
// when not given; more where a fixed cost, such as drawing a frame, hides the
// growth in short runs) and twice the size stays within %largest.
function checkGrowth(%what, %measure, %size, %largest, %enough)
{
   if (%enough $= "")
      %enough = 30;
   while (%size * 4 <= %largest && call(%measure, %size) < %enough)
      %size *= 2;
   %once = growthBestOf(%measure, %size);
   %twice = growthBestOf(%measure, %size * 2);
   check(%what @ ": " @ %size @ " cost " @ %once @ " ms, " @ %size * 2 @ " cost " @ %twice @ " ms",
         %twice <= 3 * %once + 10);
}
