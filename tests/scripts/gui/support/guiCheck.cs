// The GUI tests' start: the window on the OpenGL device (SDL's offscreen
// driver), and the default profile every new profile copies.

function guiOpenCanvas(%title)
{
   $pref::Video::fullScreen = false;
   $pref::Video::windowedRes = "800 600 32";
   $pref::Video::displayDevice = "OpenGL";
   $pref::Video::allowOpenGL = true;
   $DisableSystemProfiling = true;
   // The offscreen window never has the focus: a game in the background
   // would wait seconds between frames.
   $pref::backgroundSleepTime = 1;
   if (!createCanvas(%title))
      return false;
   new GuiControlProfile(GuiDefaultProfile) {
      fontType = "Arial";
      fontSize = 14;
      fontColor = "255 255 255";
      fillColor = "0 0 0";
      borderColor = "255 0 0";
      modal = true;
   };
   return true;
}

// Runs `%then` once the canvas has drawn another frame. Game time runs ahead
// of frames (one time event may run many schedules), so the frame is seen
// through a hidden text under the content that copies a global each frame.
function guiAfterFrame(%then)
{
   if (!isObject(GuiFrameMark)) {
      new GuiControlProfile(GuiFrameMarkProfile) { modal = false; };
      new GuiTextCtrl(GuiFrameMark) { profile = GuiFrameMarkProfile; variable = "$Gui::frameMark"; visible = false; };
   }
   if (GuiFrameMark.getGroup() != Canvas.getContent())
      Canvas.getContent().add(GuiFrameMark);
   $Gui::frameMark = "frame" SPC $Gui::frameCount++;
   checkWaitFor("a frame", "GuiFrameMark.getValue() $= $Gui::frameMark", %then);
}
