// A colour picker clicked as a player clicks it (the input fed from
// gui/journals/colorPickerInput.txt): the press puts the selector under the
// pointer, the release runs the command, and the colour picked from the next
// frame is read back; a pallet ignores the click and keeps its colour.

exec("gui/support/guiCheck.cs");

function colorPickerInputTest()
{
   new GuiControlProfile(PickerProfile) { modal = true; };
   new GuiControl(Screen) {
      new GuiColorPickerCtrl(Hues) {
         profile = PickerProfile; position = "100 100"; displayMode = "HorizColor"; command = "$picked++;";
      };
      new GuiColorPickerCtrl(Swatch) { profile = PickerProfile; position = "100 200"; baseColor = "0 1 0 1"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $picked = 0;
   playJournal("gui/journals/colorPickerInput.jrn");
}

function hueClicked()
{
   checkEq("the selector is where the click was", Hues.getSelectorPos(), "23 10");
   checkEq("the release ran the command once", $picked, 1);
   guiAfterFrame("hueRead();");
}

function hueRead()
{
   // 23 pixels into the hue bar is blue.
   %c = Hues.getValue();
   check("the picked colour is blue (" @ %c @ ")",
         getWord(%c, 0) < 0.1 && getWord(%c, 1) < 0.1 && getWord(%c, 2) > 0.9);
   checkEq("a clicked pallet keeps its base colour", Swatch.getValue(), "0.000000 1.000000 0.000000 1.000000");
   checkEq("and runs no command", $picked, 1);
   checkDone();
}

if (guiOpenCanvas("colour picker by input"))
   colorPickerInputTest();
else
   checkDone();
