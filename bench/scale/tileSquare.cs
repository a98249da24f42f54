// A square level n by n tiles for a second of game time (62 frames): with
// its bottom row solid and 10 objects that send collisions flying across its
// middle (chain 0), or with every tile solid and the 10 objects moving over
// it (chain 1).
exec("tileFrames.cs");
if ($Bench::n > 0) {
   %layer = benchLayer($Bench::n, $Bench::n);
   for (%row = $Bench::chain ? 0 : $Bench::n - 1; %row < $Bench::n; %row++)
      benchSolidRow(%layer, %row, 0, $Bench::n - 1);
   benchFlyers(10, $Bench::n * 4, $Bench::n * 2);
}
benchFrames(62);
