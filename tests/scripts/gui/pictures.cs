// The large-picture controls as a game uses them: a painted picture shown
// chunked, stretched and tiled; a splash that is done once its (here zero)
// times have passed; the video placeholder.

exec("gui/support/guiCheck.cs");

function paintPicture(%path)
{
   new GuiControlProfile(PaintRed) { opaque = true; fillColor = "255 0 0"; modal = false; };
   new GuiControl(Painting) { profile = PaintRed; };
   Canvas.setContent(Painting);
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%path, "PNG");
   Canvas.renderFront(false);
}

function picturesTest()
{
   %picture = checkPath("red.png");
   paintPicture(%picture);
   check("the picture was saved", fileSize(%picture) > 0);

   new GuiControl(Screen) {
      new GuiChunkedBitmapCtrl(Stretched) { bitmap = %picture; extent = "300 200"; };
      new GuiChunkedBitmapCtrl(Tiled) { bitmap = %picture; tile = true; position = "300 0"; extent = "500 600"; };
      new GuiFadeinBitmapCtrl(Splash) { bitmap = %picture; fadeinTime = 0; waitTime = 0; fadeoutTime = 0;
         position = "0 300"; extent = "100 100"; };
      new GuiAviBitmapCtrl(Placeholder) { position = "100 300"; };
   };
   new GuiFadeinBitmapCtrl(Defaults);
   checkEq("a splash's default times", Defaults.fadeinTime SPC Defaults.waitTime SPC Defaults.fadeoutTime,
           "1000 2000 1000");
   checkEq("the placeholder is done before it ever wakes", Placeholder.done, 1);
   checkEq("so is a new one", new GuiAviBitmapCtrl().done, 1);
   checkEq("a chunked picture is stretched by default", Stretched.tile SPC Stretched.useVariable, "0 0");

   Canvas.setContent(Screen);
   checkEq("a wake starts the splash over", Splash.done, 0);
   Stretched.setBitmap(%picture);
   checkEq("setBitmap names the picture", Stretched.bitmap, %picture);
   %out = captureOutput("Stretched.setBitmap();");
   check("setBitmap's usage", strstr(%out, "(string filename)Set the bitmap contained in this control.") >= 0);
   guiAfterFrame("splashDrawn();");
}

function splashDrawn()
{
   checkEq("with no times the splash is done at its first frame", Splash.done, 1);
   checkDone();
}

if (guiOpenCanvas("GUI pictures"))
   picturesTest();
else
   checkDone();
