// A saved game: n script objects of seven fields in a script group (a tower
// defence's towers, creeps and shots), saved to a file and made again by
// exec of it. $Bench::chain picks the step, each a process of its own so
// that bench/scale.py reads each one's peak memory: 0 makes the objects
// alone (their own memory), 1 makes and saves them, 2 loads the file the
// last 1 saved.
%file = "saves/game.cs";
if ($Bench::chain == 2) {
   %start = getRealTime();
   if (!exec(%file))
      error("savedGame: the saved game did not load");
   %loaded = getRealTime() - %start;
   if (BenchGame.getCount() != $Bench::n)
      error("savedGame: " @ BenchGame.getCount() @ " objects loaded of " @ $Bench::n);
   benchDone("load " @ %loaded);
} else {
   %start = getRealTime();
   %game = new ScriptGroup(BenchGame);
   for (%i = 0; %i < $Bench::n; %i++)
      %game.add(new ScriptObject() {
         class = "Unit";
         kind = "tower" @ %i % 7;
         x = (%i % 1000) * 1.25;
         y = mFloor(%i / 1000) * 2.5;
         health = 100 - %i % 50;
         target = "creep" @ %i % 997;
         level = %i % 5;
      });
   %made = getRealTime() - %start;
   if ($Bench::chain == 0)
      benchDone("make " @ %made);
   else {
      fileDelete(%file);
      %start = getRealTime();
      %game.save(%file);
      %saved = getRealTime() - %start;
      benchDone("make " @ %made @ " save " @ %saved);
   }
}
