// A rich text control's links clicked as a player clicks them (the input fed
// from gui/journals/richTextInput.txt): a release over the link raises onURL
// with its address, a press released off it raises nothing.

exec("gui/support/guiCheck.cs");

function Story::onURL(%this, %url)
{
   $urls = $urls @ "[" @ %url @ "]";
}

function richTextInputTest()
{
   new GuiControlProfile(RichProfile) {
      fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; fontColorLink = "0 0 255"; modal = true;
   };
   new GuiControl(Screen) {
      new GuiMLTextCtrl(Story) {
         class = Story; profile = RichProfile; position = "10 10"; extent = "300 20";
         text = "<a:gamelink:home>Back to the start</a> or read on";
      };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   Story.setActive(true);
   Story.forceReflow();
   $urls = "";
   playJournal("gui/journals/richTextInput.jrn");
}

function linkMissed()
{
   checkEq("a press on the link released off it raises nothing", $urls, "");
}

function linkClicked()
{
   checkEq("a click on the link raises onURL with its address", $urls, "[gamelink:home]");
   checkDone();
}

if (guiOpenCanvas("rich text links by input"))
   richTextInputTest();
else
   checkDone();
