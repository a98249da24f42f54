// Message vectors as a game's chat uses them: lines and tags filled and read
// back, the argument rule of pushBackLine, the dump written inside the
// game's folders, and a chat box in a scroll control that attaches when it
// wakes, grows with the lines and lets go of a deleted vector, and one in a
// panel that fits itself around it.

exec("gui/support/guiCheck.cs");

function ChatBox::onWake(%this)
{
   %this.attach(ChatLog);
}

function ChatBox::urlClickCallback(%this, %url)
{
   $clicked = %url;
}

// A panel that keeps itself 10 pixels taller than the box inside it.
function FitPanel::onChildResized(%this, %child)
{
   %this.setExtent(getWord(%this.getExtent(), 0), getWord(%child.getExtent(), 1) + 10);
}

function messageVectorTest()
{
   new MessageVector(ChatLog);
   ChatLog.pushBackLine("hello", 1);
   ChatLog.pushBackLine("see http://example.org/page", 2);
   ChatLog.pushFrontLine("first");
   checkEq("the lines in order", ChatLog.getNumLines() SPC ChatLog.getLineText(0) SPC ChatLog.getLineTag(2), "3 first 2");
   checkEq("found by tag", ChatLog.getLineTextByTag(1) SPC ChatLog.getLineIndexByTag(2), "hello 2");
   check("pushBackLine needs its tag",
         strstr(captureOutput("ChatLog.pushBackLine(\"no tag\");"), "(string msg, int tag=0)") >= 0);
   checkEq("an index past the end is refused", ChatLog.insertLine(9, "x") SPC ChatLog.deleteLine(9), "0 0");
   check("reading past the end says so",
         strstr(captureOutput("ChatLog.getLineText(7);"), "MessageVector::getLineText(con): out of bounds line") >= 0);

   // The dump, read back line by line (the engine's tests compare its bytes).
   %path = checkPath("chat.txt");
   ChatLog.dump(%path, "chat of the day");
   checkEq("the dump", readTextFile(%path), "chat of the day\n3\n0 first\n1 hello\n2 see http://example.org/page\n");
   check("a dump outside the game is refused",
         strstr(captureOutput("ChatLog.dump(\"../../outside.txt\");"), "refused") >= 0);
   check("and nothing is written", !isFile("../../outside.txt"));

   new GuiControlProfile(ChatProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; };
   new GuiControl(Screen) {
      new GuiScrollCtrl(ChatScroll) {
         extent = "300 200";
         hScrollBar = "alwaysOff";
         new GuiMessageVectorCtrl(Chat) {
            class = ChatBox;
            profile = ChatProfile;
            extent = "280 10";
            allowedMatches[0] = "http";
            matchColor = "0 0 255";
         };
      };
   };
   checkEq("the box's defaults", Chat.lineSpacing SPC Chat.lineContinuedIndex SPC Chat.maxColorIndex, "0 10 9");
   %said = captureOutput("$attached = Chat.attach(ChatLog);");
   check("a sleeping box cannot attach", !$attached);
   check("and says why", strstr(%said, "GuiMessageVectorCtrl::attach: Chat is not on screen yet: attach it in its onWake") >= 0);
   Canvas.setContent(Screen);
   %rows = getWord(Chat.getExtent(), 1);
   ChatLog.pushBackLine("more", 0);
   $rowHeight = getWord(Chat.getExtent(), 1) - %rows;
   check("one more line, one more row", $rowHeight > 0);
   checkEq("the box is as high as its rows", getWord(Chat.getExtent(), 1), 4 * $rowHeight);
   // The panel resizes the box again while the box grows with each line.
   Screen.add(new GuiScriptNotifyCtrl(Fit) { class = FitPanel; onChildResized = true; extent = "300 20";
      new GuiMessageVectorCtrl(FitBox) { profile = ChatProfile; extent = "280 10"; horizSizing = "width"; }; });
   checkEq("a box whose panel fits it takes the vector", FitBox.attach(ChatLog), 1);
   checkEq("and the panel fits the box's rows", getWord(Fit.getExtent(), 1), 4 * $rowHeight + 10);
   Fit.delete();
   check("a vector that is not one is refused",
         strstr(captureOutput("Chat.attach(Screen);"), "Could not find MessageVector: Screen") >= 0);
   guiAfterFrame("chatDrawn();");
}

function chatDrawn()
{
   ChatLog.delete();
   checkEq("a deleted vector leaves one row", getWord(Chat.getExtent(), 1), $rowHeight);
   check("and the box detached", strstr(captureOutput("Chat.detach();"), "GuiMessageVectorCtrl: double detach") >= 0);
   guiAfterFrame("checkDone();");
}

if (guiOpenCanvas("message vectors"))
   messageVectorTest();
else
   checkDone();
