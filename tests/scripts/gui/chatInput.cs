// A chat box as a player uses it (the input fed from
// gui/journals/chatInput.txt): the box shows its vector's lines, a click on a
// URL calls urlClickCallback with the URL as written, and a press released
// off the URL or a click on plain text calls nothing.

exec("gui/support/guiCheck.cs");

function ChatBox::urlClickCallback(%this, %url)
{
   $clicked = $clicked @ "[" @ %url @ "]";
}

function chatInputTest()
{
   new MessageVector(ChatLog);
   ChatLog.pushBackLine("HTTP://Example.org/Page is the place to be", 0);
   ChatLog.pushBackLine("plain words and ftp://files.example.org", 0);
   new GuiControlProfile(ChatProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; modal = true; };
   new GuiControl(Screen) {
      new GuiMessageVectorCtrl(Chat) {
         class = ChatBox;
         profile = ChatProfile;
         position = "100 100";
         extent = "400 10";
         allowedMatches[0] = "http";
         allowedMatches[1] = "ftp";
      };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   Chat.attach(ChatLog);
   // The steps click 5 pixels into the rows: a row must be taller than that.
   check("the box shows the vector's two lines", getWord(Chat.getExtent(), 1) >= 20);
   $clicked = "";
   guiAfterFrame("playJournal(\"gui/journals/chatInput.jrn\");");
}

function urlClicked()
{
   checkEq("a click on the URL calls back with it as written", $clicked, "[HTTP://Example.org/Page]");
}

function nothingClicked()
{
   checkEq("released off the URL or on plain text, nothing", $clicked, "[HTTP://Example.org/Page]");
   checkDone();
}

if (guiOpenCanvas("chat box by input"))
   chatInputTest();
else
   checkDone();
