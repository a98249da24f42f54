// n objects following one path round a square of side 200, starting at its
// corners in turn at speeds of their own, for a second of game time (62
// frames).
exec("tileFrames.cs");
if ($Bench::n > 0) {
   new plxPath(BenchRoute) { scenegraph = BenchScene; };
   BenchRoute.addNode("0 0");
   BenchRoute.addNode("200 0");
   BenchRoute.addNode("200 200");
   BenchRoute.addNode("0 200");
   for (%i = 0; %i < $Bench::n; %i++)
      BenchRoute.attachObject(new plxSceneObject() { scenegraph = BenchScene; Size = "1 1"; },
                              50 + %i % 50, 1, %i % 4, 3, "WRAP", 0, true);
}
benchFrames(62);
