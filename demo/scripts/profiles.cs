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
   new GuiControlProfile(DemoLaneProfile) { opaque = true; fillColor = "38 50 80"; border = 1;
      borderColor = "70 90 140"; };
   new GuiControlProfile(DemoTitleProfile) { fontSize = 32; fontColor = "255 214 90"; justify = "center"; };
   new GuiControlProfile(DemoStatusProfile) { fontColor = "180 200 255"; justify = "center"; };
   new GuiControlProfile(DemoButtonProfile) { opaque = true; border = 1; fontColor = "255 255 255";
      fillColor = "52 70 120"; fillColorHL = "80 110 180"; justify = "center"; canKeyFocus = true; };
   new GuiControlProfile(DemoListProfile) { fontColor = "230 230 230"; fontColorHL = "20 28 48";
      fontColorSEL = "20 28 48"; fillColorHL = "255 214 90"; canKeyFocus = true; };
   new GuiControlProfile(DemoPanelProfile) { opaque = true; fillColor = "30 40 66"; border = 1;
      borderColor = "255 214 90"; };
   new GuiControlProfile(DemoCheckBoxProfile) { bitmap = $Demo::images @ "checkBox"; canKeyFocus = true; };
   new GuiControlProfile(DemoRadioProfile) { bitmap = $Demo::images @ "radio"; canKeyFocus = true; };
   // The pause dialog covers the race without hiding it.
   new GuiControlProfile(DemoShadeProfile) { opaque = false; modal = true; };
}
