// Sliders and text-edit sliders set from script: clamping to the range, the
// bound global, the alternate command, the number format and the usage text.

exec("gui/support/guiCheck.cs");

function slidersTest()
{
   new GuiControlProfile(SliderProfile) { canKeyFocus = true; };
   new GuiControl(Screen) {
      new GuiSliderCtrl(Volume) {
         profile = SliderProfile; position = "10 10"; extent = "200 40";
         range = "0 10"; ticks = 9; value = 4; variable = "$volume"; altCommand = "$moved++;";
      };
      new GuiTextEditSliderCtrl(Count) {
         profile = SliderProfile; position = "10 80"; extent = "100 20";
         range = "-5 5"; increment = 0.5; format = "%4.1f";
      };
      new GuiTextEditSliderCtrl(Sneaky) {
         profile = SliderProfile; position = "10 120"; extent = "100 20"; format = "%s%n";
      };
   };
   $moved = 0;
   Canvas.setContent(Screen);
   checkEq("the value field sets the slider", Volume.getValue(), 4);
   checkEq("waking writes the bound global", $volume, 4);
   checkEq("waking runs no alternate command", $moved, 0);
   Volume.setValue(25);
   checkEq("values beyond the range are clamped", Volume.getValue(), 10);
   checkEq("the global gets the clamped value", $volume, 10);
   checkEq("setting the value runs the alternate command", $moved, 1);
   Volume.setValue("nan");
   checkEq("a value that is no number is read as 0", Volume.getValue() SPC $volume, "0 0");
   Volume.range = "-inf inf";
   Volume.setValue(3);
   checkEq("a range without ends keeps the value", Volume.getValue(), 3);
   Volume.range = "0 10";

   Count.setText("3.26");
   checkEq("the number is shown in the format", Count.getText(), " 3.3");
   Count.setText("-9");
   checkEq("the number is clamped to the range", Count.getText(), "-5.0");
   Count.setText("nan");
   checkEq("a number that is none is read as 0", Count.getText(), " 0.0");
   Sneaky.setText("0.5");
   checkEq("a format that is no single float conversion is not used", Sneaky.getText(), "0.50");

   %out = captureOutput("Volume.getValue(1);");
   check("getValue's usage", strstr(%out, "Get the position of the slider.") >= 0);
   guiAfterFrame("checkDone();");
}

if (guiOpenCanvas("GUI sliders"))
   slidersTest();
else
   checkDone();
