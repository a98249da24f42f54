// A slider dragged by recorded input (gui/journals/sliderInput.txt): the
// press moves the thumb to the pointer, the drag follows it and clamps at
// the ends, and only the release runs the command.

exec("gui/support/guiCheck.cs");

function sliderInputTest()
{
   new GuiControlProfile(SliderProfile) { canKeyFocus = true; };
   // The track starts 5 pixels into the slider and is 200 pixels long.
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiSliderCtrl(Volume) { profile = SliderProfile; position = "100 100"; extent = "210 20";
         range = "0 10"; value = 0; variable = "$volume"; command = "$released++;"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $released = 0;
   playJournal("gui/journals/sliderInput.jrn");
}

function pressed()
{
   checkEq("a press a tenth along the track sets a tenth of the range", Volume.getValue(), 1);
   checkEq("no command before the release", $released, 0);
}

function dragged()
{
   checkEq("dragged three quarters along", Volume.getValue(), 7.5);
   checkEq("the bound global follows the drag", $volume, 7.5);
}

function draggedPastTheEnd()
{
   checkEq("dragged past the end, it stops at the top of the range", Volume.getValue(), 10);
}

function released()
{
   checkEq("back to 40% and released", Volume.getValue(), 4);
   checkEq("the release runs the command once", $released, 1);
   checkEq("and the global keeps the value", $volume, 4);
}

function draggedBelow()
{
   checkEq("dragged left of the track, it stops at the bottom", Volume.getValue(), 0);
   checkEq("each release runs the command", $released, 2);
   checkDone();
}

if (guiOpenCanvas("GUI slider input"))
   sliderInputTest();
else
   checkDone();
