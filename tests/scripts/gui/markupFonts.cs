// Fonts named in rich text, as a chat box shows a peer's lines: faces this
// machine lacks share the font of the face they fall back to, at most 32
// fonts made for markup are held by the text shown at once (a tag beyond
// them leaves the font as it is, with one line), and fonts the text no
// longer names make room for new ones. (tests/script/markupFonts.py
// measures the memory and the font files of a hostile chat.)

exec("gui/support/guiCheck.cs");

function has(%text, %part)
{
   return strstr(%text, %part) >= 0;
}

function markupFontsTest()
{
   // No font file may stand for the missing faces (an engine that made
   // fonts for them wrote such files).
   $GUI::fontCacheDirectory = checkPath("cache");
   for (%i = 0; %i < 3; %i++)
      fileDelete(checkPath("cache/No Such Face " @ getWord("A B C", %i) @ " 20 (ansi).uft"));
   fileDelete(checkPath("cache/Helvetica 20 (ansi).uft"));
   for (%size = 1; %size <= 64; %size++)
      fileDelete(checkPath("cache/Arial " @ %size @ " (ansi).uft"));
   new GuiControlProfile(ChatProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; };
   new GuiControl(Screen) {
      new GuiMLTextCtrl(Chat) { profile = ChatProfile; extent = "400 20"; };
      new GuiMLTextCtrl(Other) { profile = ChatProfile; position = "0 300"; extent = "400 20"; };
   };
   Canvas.setContent(Screen);

   // Two names no face answers to, in two controls: one font, the
   // fallback face's.
   Chat.setText("<font:No Such Face A:20>a<font:No Such Face B:20>b");
   Chat.forceReflow();
   Other.setText("<font:No Such Face C:20>c");
   Other.forceReflow();
   %report = captureOutput("dumpFontCacheStatus();");
   check("no font is made for a face this machine lacks: " @ expandEscape(%report), !has(%report, "No Such Face"));
   check("they share the one it falls back to", has(%report, "   'Helvetica' 20pt"));
   checkEq("and are drawn at the size asked", getWord(Chat.getExtent(), 1), getWord(Other.getExtent(), 1));

   // Forty sizes in the text shown, beside the fallback font the other
   // control shows: 31 more fonts are made (the profile's own size is no new
   // font), the sizes after them leave the font as it is.
   %text = "";
   for (%size = 1; %size <= 40; %size++)
      %text = %text @ "<font:Arial:" @ %size @ ">x";
   Chat.setText(%text);
   %out = captureOutput("Chat.forceReflow();");
   check("a line says the fonts ran out: " @ expandEscape(%out),
         has(%out, "GuiMLTextCtrl - the text shown names more fonts than 32 at once; <font:Arial:33> and the fonts " @
                   "after it that are not loaded yet leave the font as it is."));
   %capped = getWord(Chat.getExtent(), 1);
   Chat.setText("<font:Arial:32>x");
   Chat.forceReflow();
   checkEq("the text stands in the last font made", %capped, getWord(Chat.getExtent(), 1));
   %out = captureOutput("Chat.setText(%text); Chat.forceReflow();");
   check("once a control", !has(%out, "more fonts"));

   // Text that no longer names them lets them go: new sizes are made.
   Chat.setText("<font:Arial:60>x");
   Chat.forceReflow();
   check("a font is made once the old ones are not shown (height " @ getWord(Chat.getExtent(), 1) @ ")",
         getWord(Chat.getExtent(), 1) >= 60);

   // Fonts made for markup keep no file: once nothing shows them, none is
   // left behind (a chat naming every size would leave one for each).
   Canvas.setContent(new GuiControl(Blank));
   Screen.delete();
   schedule(100, 0, "markupFilesLeft");
}

// The controls are gone, and with them their fonts.
function markupFilesLeft()
{
   purgeResources();
   // (fileSize asks the disk; isFile knows the fonts by their paths.)
   %left = fileSize(checkPath("cache/Helvetica 20 (ansi).uft")) >= 0 ? " Helvetica 20" : "";
   for (%size = 1; %size <= 64; %size++)
      if (%size != 14 && fileSize(checkPath("cache/Arial " @ %size @ " (ansi).uft")) >= 0)
         %left = %left @ " Arial " @ %size;
   checkEq("the fonts markup made leave no files", %left, "");
   checkDone();
}

if (guiOpenCanvas("Markup fonts"))
   markupFontsTest();
else
   checkDone();
