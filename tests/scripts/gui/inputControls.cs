// The controls that hand input to scripts: the drag-and-drop carrier, the
// raw input control and the mouse-event control, as a game sets them up.

exec("gui/support/guiCheck.cs");

function inputControlsTest()
{
   checkEq("the modifier bits for mouse callbacks",
      $EventModifier::LSHIFT SPC $EventModifier::RSHIFT SPC $EventModifier::SHIFT SPC
      $EventModifier::LCTRL SPC $EventModifier::RCTRL SPC $EventModifier::CTRL SPC
      $EventModifier::LALT SPC $EventModifier::RALT SPC $EventModifier::ALT,
      "1 2 3 4 8 12 16 32 48");

   new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; modal = true; };
   new GuiControlProfile(CarrierProfile) { canKeyFocus = true; modal = true; };
   new GuiControl(Screen) {
      new GuiMouseEventCtrl(Pad) { position = "100 50"; extent = "50 50"; };
      new GuiInputCtrl(Keys);
   };
   checkEq("the mouse-event control does not hold the mouse by default", Pad.lockMouse, 0);
   Canvas.setContent(Screen);
   checkEq("the raw input control takes its own profile", Keys.profile, "GuiInputCtrlProfile");

   %carrier = new GuiDragAndDropControl(Carrier) { profile = CarrierProfile; extent = "20 20";
      new GuiControl(Payload); };
   checkEq("a carrier is kept after its drop unless asked", Carrier.deleteOnMouseUp, 0);
   Canvas.add(Carrier);
   Carrier.startDragging(4, 5);
   Carrier.startDragging();
   check("startDragging's usage", strstr(captureOutput("Carrier.startDragging(1, 2, 3);"), "startDragging(%offset)") >= 0);
   Carrier.delete();
   guiAfterFrame("inputControlsDrawn();");
}

function inputControlsDrawn()
{
   checkEq("the screen survived the carrier", isObject(Screen) SPC isObject(Payload), "1 0");
   Canvas.setContent(new GuiControl());
   checkEq("asleep the raw input control lets go", Keys.isAwake(), 0);
   checkDone();
}

if (guiOpenCanvas("GUI input controls"))
   inputControlsTest();
else
   checkDone();
