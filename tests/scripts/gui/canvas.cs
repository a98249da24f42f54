// The canvas object: created by createCanvas, content below dialogs that
// stack by layer, the messages for unknown controls and cursors, and the
// cursor's position and switches.

exec("gui/support/guiCheck.cs");

function order()
{
   for (%i = 0; %i < Canvas.getCount(); %i++)
      %text = %text SPC Canvas.getObject(%i).getName();
   return trim(%text);
}

function canvasTest()
{
   checkEq("the canvas is the object named Canvas", Canvas.getClassName(), "GuiCanvas");
   checkEq("it lives with the free controls", Canvas.getGroup().getName(), "GuiGroup");
   checkEq("no content yet", Canvas.getContent(), -1);
   setCanvasTitle("GUI canvas renamed");

   new GuiControl(Content);
   new GuiControl(Two);
   new GuiControl(Nine);
   new GuiControl(FiveA);
   new GuiControl(FiveB);
   Canvas.setContent(Content);
   Canvas.pushDialog(Two, 2);
   Canvas.pushDialog(Nine, 9);
   Canvas.pushDialog(FiveA, 5);
   Canvas.pushDialog(FiveB, 5);
   checkEq("dialogs stack by layer above the content", order(), "Content Two FiveA FiveB Nine");
   checkEq("the content is child 0", Canvas.getContent(), Content.getId());
   Canvas.popLayer(7);
   checkEq("no child on a layer: nothing popped", order(), "Content Two FiveA FiveB Nine");
   Canvas.popLayer(5);
   checkEq("the top-most of a layer is popped", order(), "Content Two FiveA Nine");
   checkEq("and kept asleep with the free controls", FiveB.getGroup().getName() SPC FiveB.isAwake(), "GuiGroup 0");
   Canvas.popDialog(Nine);
   checkEq("a named dialog is popped", order(), "Content Two FiveA");
   Canvas.popDialog();
   checkEq("without a name layer 0 goes: the content", order(), "Two FiveA");

   %out = captureOutput("Canvas.pushDialog(NoSuchDialog); Canvas.popDialog(NoSuchDialog); Canvas.setContent(\"\");");
   check("an unknown dialog is named", strstr(%out, "pushDialog(): Invalid control: NoSuchDialog") >= 0);
   check("for a pop too", strstr(%out, "popDialog(): Invalid control: NoSuchDialog") >= 0);
   %out = captureOutput("Canvas.setCursor(NoSuchCursor);");
   check("an unknown cursor is named", strstr(%out, "NoSuchCursor is not a valid cursor.") >= 0);
   %out = captureOutput("Canvas.pushDialog();");
   check("the usage comes with too few arguments", strstr(%out, "(GuiControl ctrl, int layer)") >= 0);

   new GuiCursor(Pointer) { hotSpot = "1 1"; };
   checkEq("cursors live with the profiles", Pointer.getGroup().getName(), "GuiDataGroup");
   Canvas.setCursor(Pointer);
   Canvas.setCursor("");
   Canvas.setCursorPos("10 20");
   checkEq("one point argument", Canvas.getCursorPos(), "10 20");
   Canvas.setCursorPos(30, 40);
   checkEq("two coordinates", Canvas.getCursorPos(), "30 40");
   Canvas.cursorOff();
   checkEq("the cursor can be switched off", Canvas.isCursorOn(), 0);
   Canvas.cursorOn();
   checkEq("and on", Canvas.isCursorOn(), 1);
   Canvas.hideCursor();
   Canvas.showCursor();
   Canvas.renderFront(false);
   Canvas.reset();
   Canvas.repaint();
   checkEq("nothing lies under the cursor on an empty spot", Canvas.getMouseControl(), 0);

   // A control put to sleep by a content swap may delete what holds it: the
   // old content leaves the canvas whole and the new one takes its place.
   // Once the freed content stayed listed in GuiGroup and the quit crashed.
   new GuiControl(DoomedScreen) { new GuiControl(Saboteur) { class = DeletesParent; }; };
   Canvas.setContent(DoomedScreen);
   %fresh = new GuiControl();
   %freeControls = GuiGroup.getCount();
   Canvas.setContent(%fresh);
   checkEq("a sleeping child deletes the old content",
           isObject(DoomedScreen) SPC isObject(Saboteur) SPC $Canvas::sleeps, "0 0 1");
   checkEq("the new content is shown", Canvas.getContent(), %fresh);
   checkEq("nothing deleted joins the free controls", GuiGroup.getCount(), %freeControls - 1);
   new GuiControl(Adopter);
   %fresh.add(new GuiControl(Runaway) { class = DeletesAdopter; });
   Adopter.add(Runaway);
   checkEq("a group deleted while its new member falls asleep does not take it",
           isObject(Adopter) SPC isObject(Runaway) SPC Runaway.getGroup() SPC Runaway.isAwake(), "0 1 -1 0");
   Runaway.delete();
   new GuiControl(SwapOut) { new GuiControl() { class = DeletesNext; }; };
   Canvas.setContent(SwapOut);
   $Canvas::next = new GuiControl();
   Canvas.setContent($Canvas::next);
   checkEq("a new content deleted by the old one's sleep is not shown",
           isObject($Canvas::next) SPC Canvas.isMember(SwapOut) SPC SwapOut.isAwake(), "0 0 0");

   // Frames go on while the game runs: a control's pre-render pass is seen
   // through a bound text.
   $frameText = "drawn";
   Canvas.setContent(new GuiControl(Framed) { new GuiTextCtrl(FrameProbe) { variable = "$frameText"; }; });
   $frameText = "after a frame";
   checkWaitFor("a frame", "FrameProbe.getValue() $= \"after a frame\"", "framed();");
}

function DeletesParent::onSleep(%this)
{
   $Canvas::sleeps++;
   %this.getGroup().delete();
}

function DeletesAdopter::onSleep(%this)
{
   Adopter.delete();
}

function DeletesNext::onSleep(%this)
{
   $Canvas::next.delete();
}

function framed()
{
   checkEq("each frame sizes every child to the window", FiveA.getExtent(), "800 600");
   checkDone();
}

if (guiOpenCanvas("GUI canvas"))
   canvasTest();
else {
   check("without a display device there is no canvas", !isObject(Canvas));
   checkDone();
}
