// Progress bars, bubble text and the colour picker as a game uses them: the
// bar's clamped value and its bound variable followed frame by frame, and the
// picker's selector, usage texts and the colour it reads from the frame.

exec("gui/support/guiCheck.cs");

function progressTest()
{
   new GuiControlProfile(BarProfile) { fillColor = "0 255 0"; };
   new GuiControl(Screen) {
      new GuiProgressCtrl(Bar) { profile = BarProfile; extent = "100 20"; };
      new GuiProgressCtrl(Loading) { profile = BarProfile; position = "0 30"; extent = "100 20"; variable = "$loaded"; };
      new GuiBubbleTextCtrl(Talk) { position = "0 60"; extent = "100 20"; text = "Hi"; };
      new GuiColorPickerCtrl(Hues) { position = "0 100"; displayMode = "HorizColor"; actionOnMove = true; command = "$picked++;"; };
      new GuiColorPickerCtrl(Swatch) { position = "0 200"; baseColor = "0 0 1 1"; };
   };
   Canvas.setContent(Screen);

   Bar.setValue(1.5);
   checkEq("above 1 is 1", Bar.getValue(), 1);
   Bar.setValue(-2);
   checkEq("below 0 is 0", Bar.getValue(), 0);
   Bar.setValue(0.25);
   checkEq("in between is kept", Bar.getValue(), 0.25);
   checkEq("a bubble is closed at first", Talk.text, "Hi");

   checkEq("a picker is 140 by 30", Swatch.getExtent(), "140 30");
   checkEq("a pallet's value is its base colour", Swatch.getValue(), "0.000000 0.000000 1.000000 1.000000");
   Swatch.setValue("1 0 0 1");
   checkEq("setValue sets the base colour", Swatch.baseColor, "1 0 0 1");
   Hues.setSelectorPos("500 500");
   checkEq("the selector stops inside", Hues.getSelectorPos(), "137 28");
   Hues.setSelectorPos("23 15");
   checkEq("and moves where it is put", Hues.getSelectorPos(), "23 15");
   check("getSelectorPos's usage", strstr(captureOutput("Hues.getSelectorPos(1);"), "Gets the current position of the selector") >= 0);
   check("setSelectorPos's usage", strstr(captureOutput("Hues.setSelectorPos();"), "Sets the current position of the selector") >= 0);
   check("updateColor's usage", strstr(captureOutput("Hues.updateColor(1);"), "Forces update of pick color") >= 0);

   $loaded = 0.75;
   guiAfterFrame("drawn();");
}

function drawn()
{
   checkEq("the bar follows its variable", Loading.getValue(), 0.75);
   checkEq("the variable is not its text", Loading.text, "");
   // 23 pixels into the hue bar is blue.
   %c = Hues.getValue();
   check("the picked colour is blue (" @ %c @ ")",
         getWord(%c, 0) < 0.1 && getWord(%c, 1) < 0.1 && getWord(%c, 2) > 0.9);
   checkEq("the move ran the command once", $picked, 1);
   $loaded = 3;
   guiAfterFrame("drawnAgain();");
}

function drawnAgain()
{
   checkEq("a variable above 1 reads as 1", Loading.getValue(), 1);
   checkEq("no move, no command", $picked, 1);
   checkDone();
}

if (guiOpenCanvas("GUI progress and colour"))
   progressTest();
else
   checkDone();
