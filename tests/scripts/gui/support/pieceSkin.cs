// A picture cut as frames and bars cut theirs: 23 pieces of 8 x 8 in one row,
// each a colour of its own, on the separator colour, shot from the canvas
// into `%path` (the pointer hidden, so that it is not in the picture).
function paintPieceSkin(%path)
{
   new GuiControlProfile(PieceSkinSeparator) { opaque = true; fillColor = "255 0 255"; modal = false; };
   new GuiControl(PieceSkinPainting) { profile = PieceSkinSeparator; };
   for (%p = 0; %p < 23; %p++) {
      %paint = new GuiControlProfile() { opaque = true; fillColor = (%p * 10) SPC (250 - %p * 10) SPC 100; modal = false; };
      PieceSkinPainting.add(new GuiControl() { position = (%p * 9) SPC 1; extent = "8 8"; minExtent = "1 1"; profile = %paint; });
   }
   Canvas.setContent(PieceSkinPainting);
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%path, "PNG");
   Canvas.renderFront(false);
}
