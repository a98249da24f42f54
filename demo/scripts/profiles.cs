// The look of the demo's controls: every profile copies GuiDefaultProfile
// where it sets nothing of its own, so that one comes first. The pictures
// are drawn by tools/makeDemoImages.py.

if ($Demo::images $= "")
   $Demo::images = "images/";

function buildProfiles()
{
   if (isObject(DemoBackdropProfile))
      return;
   new GuiControlProfile(GuiDefaultProfile) {
      fontType = "Arial";
      fontSize = 16;
      fontColor = "230 230 230";
      fontColorHL = "255 255 255";
      fillColor = "38 50 80";
      fillColorHL = "70 90 140";
      borderColor = "70 90 140";
      modal = true;
   };
   new GuiControlProfile(DemoBackdropProfile) { opaque = true; fillColor = "20 28 48"; };
   // The scene window draws over the backdrop; the score over the scene.
   new GuiControlProfile(DemoSceneProfile) { opaque = false; modal = false; };
   new GuiControlProfile(DemoScoreProfile) { fontSize = 24; fontColor = "120 255 160"; modal = false; };
   new GuiControlProfile(DemoTitleProfile) { fontSize = 32; fontColor = "255 214 90"; justify = "center"; };
   new GuiControlProfile(DemoStatusProfile) { fontColor = "180 200 255"; justify = "center"; };
   // Under the pointer a button's text turns gold; held down, it fills with
   // fillColorHL.
   new GuiControlProfile(DemoButtonProfile) { opaque = true; border = 1; fontColor = "255 255 255";
      fontColorHL = "255 214 90"; fillColor = "52 70 120"; fillColorHL = "80 110 180"; justify = "center";
      canKeyFocus = true; };
   // A list writes both the chosen row, on its fillColorHL bar, and the row
   // under the pointer, on the panel, in fontColorHL: a colour that reads on
   // the one reads on the other only when the bar is as dark as a button.
   new GuiControlProfile(DemoListProfile) { fontColor = "230 230 230"; fontColorHL = "255 214 90";
      fillColorHL = "52 70 120"; canKeyFocus = true; };
   new GuiControlProfile(DemoPanelProfile) { opaque = true; fillColor = "30 40 66"; border = 1;
      borderColor = "255 214 90"; };
   new GuiControlProfile(DemoCheckBoxProfile) { bitmap = $Demo::images @ "checkBox"; canKeyFocus = true; };
   new GuiControlProfile(DemoRadioProfile) { bitmap = $Demo::images @ "radio"; canKeyFocus = true; };
   // The pause dialog covers the race without hiding it.
   new GuiControlProfile(DemoShadeProfile) { opaque = false; modal = true; };
}
