// An image map cutting a 2048 by 2048 picture into n square cells (n a
// square of a power of two: 1,024 cells of 64 pixels .. 65,536 of 8), packed
// onto pages when it is added, and packed again by recompileAllImageMaps.
createCanvas("Image cells");
if ($Bench::n > 0) {
   %side = mFloor(mSqrt($Bench::n) + 0.5);
   %start = getRealTime();
   datablock plxImageMapDatablock(BenchCells) {
      imageName = "big.png"; imageMode = CELL; cellWidth = 2048 / %side; cellHeight = 2048 / %side;
      cellCountX = %side; cellCountY = %side;
   };
   %compiled = getRealTime() - %start;
   %start = getRealTime();
   recompileAllImageMaps();
   %recompiled = getRealTime() - %start;
   if (BenchCells.getFrameCount() != %side * %side)
      error("imageCells: " @ BenchCells.getFrameCount() @ " frames");
}
benchDone("compile " @ %compiled + 0 @ " recompile " @ %recompiled + 0);
