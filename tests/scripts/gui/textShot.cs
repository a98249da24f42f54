// Text read back from the screen, in the test face "Strike Sample" at 20
// pixels, where every character is an 11 x 14 block on a 13-pixel cell, 2
// pixels below the top of its 20-pixel line: a chat box in a scroll control
// shows its message vector's lines (a colour code's colour, a line wrapped
// at its space with the rest indented, a URL in the match colour over its
// underline), and a rich text's clipped run is followed by its dots. The
// shot and the colour each pixel should have go to guiTextShot/ (shot.png,
// pixels.txt); checkPixels.py compares them.

exec("gui/support/guiCheck.cs");

$Shot::dir = "guiTextShot/";
createPath($Shot::dir);
fileDelete($Shot::dir @ "shot.png");
fileDelete($Shot::dir @ "pixels.txt");
$Shot::pixels = "";
$Shot::fill = "0 0 96";

function expectPixel(%what, %x, %y, %colour)
{
   $Shot::pixels = $Shot::pixels @ %what TAB %x SPC %y TAB %colour TAB 8 @ "\n";
}

// The middle of character %k of the row whose text starts at (%x, %y).
function expectCharacter(%what, %x, %y, %k, %colour)
{
   expectPixel(%what, %x + 13 * %k + 6, %y + 8, %colour);
}

function ChatBox::onWake(%this)
{
   %this.attach(ChatLog);
}

function textShotTest()
{
   new MessageVector(ChatLog);
   ChatLog.pushBackLine("xxx", 0);
   ChatLog.pushBackLine("\c1xx", 0);
   ChatLog.pushBackLine("xxx xxx", 0);
   ChatLog.pushBackLine("xx://x", 0);
   new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "0 0 0"; };
   new GuiControlProfile(StrikeProfile) {
      fontType = "Strike Sample"; fontSize = 20; fontColor = "255 255 255"; fontColorHL = "0 255 0";
      opaque = true; fillColor = $Shot::fill;
   };
   new GuiControl(Screen) {
      profile = BackdropProfile;
      new GuiScrollCtrl(ChatScroll) {
         profile = BackdropProfile; position = "100 100"; extent = "200 150";
         hScrollBar = "alwaysOff"; vScrollBar = "alwaysOn";
         // Six characters wide: the third line wraps after its space.
         new GuiMessageVectorCtrl(Chat) {
            class = ChatBox; profile = StrikeProfile; extent = "78 10"; lineContinuedIndex = 20;
            allowedMatches[0] = "xx"; matchColor = "255 0 0";
         };
      };
      new GuiMLTextCtrl(Clipped) {
         profile = StrikeProfile; position = "400 100"; extent = "300 20"; text = "<clip:60>xxxxxxxx";
      };
   };
   Canvas.setContent(Screen);
   Canvas.hideCursor();
   checkEq("the box is five rows high", getWord(Chat.getExtent(), 1), 100);
   guiAfterFrame("expectText();");
}

function expectText()
{
   %at = Chat.getGlobalPosition();
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   expectCharacter("a line in the font colour", %x, %y, 0, "255 255 255");
   expectCharacter("its last character", %x, %y, 2, "255 255 255");
   expectCharacter("the fill after it", %x, %y, 3, $Shot::fill);
   expectCharacter("a line after a colour code, in that colour", %x, %y + 20, 1, "0 255 0");
   expectCharacter("a wrapped line's first row", %x, %y + 40, 2, "255 255 255");
   expectCharacter("its space stays at the end of the row", %x, %y + 40, 3, $Shot::fill);
   expectCharacter("the rest is indented", %x + 20, %y + 60, 0, "255 255 255");
   expectPixel("left of the indented row", %x + 6, %y + 68, $Shot::fill);
   expectCharacter("a URL in the match colour", %x, %y + 80, 0, "255 0 0");
   expectPixel("over its underline", %x + 6, %y + 80 + 17, "255 0 0");
   expectPixel("below the last row", %x + 6, %y + 100 + 8, "0 0 0");

   // One character and the dots fit in 60 pixels.
   %at = Clipped.getGlobalPosition();
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   expectCharacter("the clipped run's character", %x, %y, 0, "255 255 255");
   expectCharacter("the dots after it", %x, %y, 1, "255 255 255");
   expectCharacter("the last dot", %x, %y, 3, "255 255 255");
   expectCharacter("nothing after the dots", %x, %y, 4, $Shot::fill);
   guiAfterFrame("shootText();");
}

function shootText()
{
   screenShot($Shot::dir @ "shot.png", "PNG");
   check("the screen was saved", fileSize($Shot::dir @ "shot.png") > 0);
   check("the pixels to check were written", writeTextFile($Shot::dir @ "pixels.txt", $Shot::pixels));
   checkDone();
}

if (guiOpenCanvas("GUI text shot"))
   textShotTest();
else
   checkDone();
