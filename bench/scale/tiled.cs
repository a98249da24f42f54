// A 16-pixel picture tiled over n by n pixels, of which the window shows
// 800 by 600: ten frames drawn.
createCanvas("Tiled picture");
Canvas.setContent(new GuiControl() {
   new GuiBitmapCtrl(Tiled) { bitmap = "quadrants.png"; wrap = true; };
});
Tiled.resize(0, 0, $Bench::n, $Bench::n);
Canvas.repaint();
%start = getRealTime();
for (%i = 0; %i < 10; %i++)
   Canvas.repaint();
benchDone("frames " @ getRealTime() - %start);
