// A level n tiles wide and 30 high whose bottom two rows are solid; 10
// objects that send collisions fly above the floor for a second of game
// time (62 frames).
exec("tileFrames.cs");
if ($Bench::n > 0) {
   %layer = benchLayer($Bench::n, 30);
   benchSolidRow(%layer, 28, 0, $Bench::n - 1);
   benchSolidRow(%layer, 29, 0, $Bench::n - 1);
   benchFlyers(10, $Bench::n * 4, 40);
}
benchFrames(62);
