// Static text controls: the text field and setText, the length limit, text
// kept before a profile is there, a bound global followed frame by frame,
// and a text taken from a language table through its id.

exec("gui/support/guiCheck.cs");

function textTest()
{
   new GuiTextCtrl(Early) { text = "before the profile"; };
   checkEq("the field's text is shown once registered", Early.getValue(), "before the profile");
   Early.setText("still before");
   checkEq("text set before any profile is kept", Early.getValue(), "still before");
   Early.setText(strRepeat("abcdefgh", 250));
   checkEq("texts are cut to 1024 bytes", strlen(Early.getValue()), 1024);
   checkEq("the field reads the shown text", strlen(Early.text), 1024);
   %out = captureOutput("Early.setText();");
   check("setText's usage", strstr(%out, "obj.setText( newText )") >= 0);

   // A language file of two strings: ids 0 and 1.
   %file = new FileObject();
   %file.openForWrite(checkPath("menu.lng"));
   %file.writeLine(collapseEscape("\\x05Start\\x04Quit"));
   %file.close();
   %file.delete();
   new LangTable(MenuTable);
   MenuTable.addLanguage(checkPath("menu.lng"), "Menu");
   $I18N::my_menu = MenuTable.getId();
   $Text::quit = 1;

   $bound = "0123456789";
   new GuiControlProfile(FitProfile) { autoSizeWidth = true; autoSizeHeight = true; };
   new GuiControl(Screen) {
      langTableMod = "my-menu";
      new GuiTextCtrl(Quit) { textID = "Text::quit"; };
      new GuiTextCtrl(Bound) { variable = "$bound"; maxLength = 6; };
      new GuiTextCtrl(Fit) { profile = FitProfile; minExtent = "1 1"; text = "sized"; };
   };
   Canvas.setContent(Screen);
   checkEq("the text comes from the table by id", Quit.getValue(), "Quit");
   Quit.setTextID("Text::nothing");
   checkEq("an unset id global changes nothing", Quit.getValue(), "Quit");
   $Text::start = 0;
   Quit.setTextID("Text::start");
   checkEq("setTextID takes another id", Quit.getValue(), "Start");
   checkEq("at wake a bound value is cut to maxLength", Bound.getValue(), "012345");
   check("a fitted text sizes its control", getWord(Fit.getExtent(), 0) > 1 && getWord(Fit.getExtent(), 1) > 14);

   $bound = "changed";
   guiAfterFrame("boundChanged();");
}

function boundChanged()
{
   checkEq("the text follows its global", Bound.getValue(), "changed");
   $bound = "";
   guiAfterFrame("boundEmptied();");
}

function boundEmptied()
{
   checkEq("an empty global leaves the text", Bound.getValue(), "changed");
   Bound.setText("typed");
   checkEq("the text goes to the global", $bound, "typed");
   checkDone();
}

function strRepeat(%text, %count)
{
   for (%i = 0; %i < %count; %i++)
      %all = %all @ %text;
   return %all;
}

if (guiOpenCanvas("GUI text"))
   textTest();
else
   checkDone();
