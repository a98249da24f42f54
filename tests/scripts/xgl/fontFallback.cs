// Characters the chosen face lacks, through the real program: they are drawn
// from a face that has them (the test fonts hold a bar 1.5 em wide for 中 and
// one 1.2 em wide for 한, where a face's box is narrower), the font cache file
// keeps those glyphs rather than boxes, and a family that is not installed,
// or one that cannot be drawn at the size asked, is named.
exec("gui/support/guiCheck.cs");
guiOpenCanvas("Fallback faces");

$GUI::fontCacheDirectory = checkPath("cache");
fileDelete(checkPath("cache/Arial 20 (ansi).uft"));
fileDelete(checkPath("cache/Cached Copy 20 (ansi).uft"));

new GuiControlProfile(FitProfile) { fontType = "Arial"; fontSize = 20; autoSizeWidth = true; autoSizeHeight = true; };
new GuiControl(Screen) {
   new GuiTextCtrl(Han) { profile = FitProfile; minExtent = "1 1"; text = "中"; };
   new GuiTextCtrl(Hangul) { profile = FitProfile; minExtent = "1 1"; text = "한"; };
};
Canvas.setContent(Screen);
checkEq("a CJK character Arial lacks comes from the face that has it", getWord(Han.getExtent(), 0), 30);
checkEq("so does a Hangul one", getWord(Hangul.getExtent(), 0), 24);

// The copy is the font's cache file under another name: read back, its
// glyphs come from the file.
duplicateCachedFont("Arial", 20, "Cached Copy");
check("the cache file is written", isFile(checkPath("cache/Cached Copy 20 (ansi).uft")));
new GuiControlProfile(CopyProfile) { fontType = "Cached Copy"; fontSize = 20; autoSizeWidth = true; autoSizeHeight = true; };
Screen.add(new GuiTextCtrl(FromCache) { profile = CopyProfile; minExtent = "1 1"; text = "中한"; });
checkEq("the cache file holds the faces' glyphs, not boxes", getWord(FromCache.getExtent(), 0), 54);

new GuiControlProfile(MissingProfile) { fontType = "No Such Family"; fontSize = 20; };
%out = captureOutput("Screen.add(new GuiTextCtrl(Missing) { profile = MissingProfile; text = \"x\"; });");
check("a family that is not installed is named", strstr(%out, "Font family 'No Such Family' is not installed.") >= 0);

// A face with no outlines, only pictures of one size (as colour emoji faces
// are; tools/makeTestBitmapFont.py made this one), cannot be drawn at
// another: the face and the reason are named.
new GuiControlProfile(BitmapOnlyProfile) { fontType = "Color Bitmap Sample"; fontSize = 20; };
%out = captureOutput("Screen.add(new GuiTextCtrl(BitmapOnly) { profile = BitmapOnlyProfile; text = \"x\"; });");
check("a face of bitmaps only is named, with the reason: " @ expandEscape(%out),
      strstr(%out, "Font family 'Color Bitmap Sample' cannot be used: it has no outlines, only bitmaps of " @
                   "16 pixels, so it cannot be drawn at 20 pixels.\nLoading platform font failed") >= 0);

checkDone();
