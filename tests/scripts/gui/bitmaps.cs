// Bitmap, border and background controls with pictures the test paints
// itself: coloured controls drawn into the window and saved as a screen
// shot, one row of eight pieces on a separator colour. What a tiled picture
// far larger than the window costs is measured by tests/script/nestsGrowth.py.

exec("gui/support/guiCheck.cs");

function paintSkin(%path)
{
   new GuiControlProfile(SeparatorPaint) { opaque = true; fillColor = "255 0 255"; modal = false; };
   new GuiControlProfile(CornerPaint) { opaque = true; fillColor = "255 0 0"; modal = false; };
   new GuiControlProfile(EdgePaint) { opaque = true; fillColor = "0 255 0"; modal = false; };
   %canvasArea = new GuiControl(Painting) { profile = SeparatorPaint; };
   // Pieces in the order a border frame reads them: corner, corner, top,
   // left, right, corner, bottom, corner.
   %corners = "1 1 0 0 0 1 0 1";
   for (%p = 0; %p < 8; %p++) {
      %piece = new GuiControl() { position = (%p * 4) SPC 1; extent = "3 3"; minExtent = "1 1";
         profile = getWord(%corners, %p) ? CornerPaint : EdgePaint; };
      Painting.add(%piece);
   }
   Canvas.setContent(Painting);
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%path, "PNG");
   Canvas.renderFront(false);
   Canvas.showCursor();
}

function bitmapsTest()
{
   %skin = checkPath("skin.png");
   paintSkin(%skin);
   check("the picture was saved", fileSize(%skin) > 0);

   new GuiControlProfile(SkinProfile) { bitmap = %skin; opaque = true; fillColor = "0 0 255"; };
   new GuiControlProfile(NoSkinProfile) { bitmap = checkPath("none.png"); };
   new GuiControl(Screen) {
      new GuiBackgroundCtrl(Backdrop) {
         new GuiBitmapCtrl(Picture) { bitmap = %skin; wrap = true; };
      };
      new GuiBitmapBorderCtrl(Frame) { profile = SkinProfile; position = "10 10"; extent = "100 50"; };
      new GuiBitmapBorderCtrl(Broken) { profile = NoSkinProfile; };
   };
   %out = captureOutput("Canvas.setContent(Screen);");
   checkEq("eight pieces make a frame", Frame.isAwake(), 1);
   check("a frame without pieces fails to wake, and says why", strstr(%out, "GuiControl::awaken: failed onWake for " @
      "obj: Broken - a GuiBitmapBorderCtrl draws its border from its profile's bitmap, cut into 8 pieces or more, " @
      "and profile NoSkinProfile's bitmap \"" @ checkPath("none.png") @ "\" did not load\n") >= 0);
   checkEq("and is deleted once the wake is over", isObject(Broken), 0);
   checkEq("its siblings stay", Screen.getCount(), 2);
   checkEq("a background holds its children", Picture.isAwake() SPC Picture.getParent(), "1" SPC Backdrop.getId());
   checkEq("a bitmap control takes presses once awake", Picture.isActive(), 1);
   checkEq("the bitmap field reads its file", Picture.bitmap, %skin);
   checkEq("so does wrap", Picture.wrap, 1);
   Picture.setValue(10, 20);
   Picture.setBitmap("");
   checkEq("an empty name lets the bitmap go", Picture.bitmap, "");
   %out = captureOutput("Picture.setValue(1);");
   check("setValue's usage", strstr(%out, "(int xAxis, int yAxis)Set the offset of the bitmap.") >= 0);
   checkDone();
}

if (guiOpenCanvas("GUI bitmaps"))
   bitmapsTest();
else
   checkDone();
