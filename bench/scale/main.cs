// quessa main.cs <case> <n> [<chain>]: one growth measurement as a game runs
// it; the case script prints "RESULT <phase> <ms> ..." and quits. Run by
// bench/scale.py, which times the whole process as well.
$Bench::n = $Game::argv3;
$Bench::chain = $Game::argv4;
function benchDone(%line)
{
   echo("RESULT " @ %line);
   quit();
}
function onExit() {}
exec($Game::argv2 @ ".cs");
