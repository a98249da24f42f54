// Profiles as scripts see them: a copy of "GuiDefaultProfile" plus their own
// fields, the named font colours inside the colour table, profile fields that
// fall back to the default, and the profile a control without one takes.

exec("gui/support/guiCheck.cs");

function profilesTest()
{
   GuiDefaultProfile.border = 3;
   GuiDefaultProfile.justify = "center";
   GuiDefaultProfile.mouseOverSelected = true;
   new GuiControlProfile(Derived) { fillColor = "1 2 3 255"; };
   checkEq("the default's border is copied", Derived.border, 3);
   checkEq("and its justification", Derived.justify, "center");
   checkEq("and its font", Derived.fontType SPC Derived.fontSize, "Arial 14");
   checkEq("the own field wins", Derived.fillColor, "1 2 3 255");
   checkEq("list selection is never copied", Derived.mouseOverSelected, 0);
   checkEq("profiles live in GuiDataGroup", Derived.getGroup().getName(), "GuiDataGroup");

   Derived.fontColorHL = "10 20 30 40";
   checkEq("a named font colour is an element of the table", Derived.fontColors[1], "10 20 30 40");
   Derived.fontColors[3] = "4 5 6 7";
   checkEq("and the other way round", Derived.fontColorSEL, "4 5 6 7");
   Derived.justify = "right";
   checkEq("justification reads back by its label", Derived.justify, "right");

   new GuiControl(Named) { profile = Derived; };
   new GuiControl(Unknown) { profile = NoSuchProfile; };
   checkEq("a profile field names its profile", Named.profile, "Derived");
   checkEq("an unknown name gives the default profile", Unknown.profile, "GuiDefaultProfile");

   new GuiControlProfile(GuiTextProfile) { fontColor = "255 255 0"; };
   new GuiControl(Screen) {
      new GuiTextCtrl(Text);
      new GuiBitmapCtrl(Picture);
   };
   Canvas.setContent(Screen);
   checkEq("a control without profile takes its class's", Text.profile, "GuiTextProfile");
   checkEq("else the default", Picture.profile, "GuiDefaultProfile");

   %out = captureOutput("new GuiControlProfile(NoPicture) { bitmap = \"gui/missing\"; }; Screen.add(new GuiControl() { profile = NoPicture; });");
   check("a bitmap that cannot be loaded is reported", strstr(%out, "Failed to load profile bitmap (gui/missing)") >= 0);
   checkDone();
}

if (guiOpenCanvas("GUI profiles"))
   profilesTest();
else
   checkDone();
