// Font cache files whose sheets ask for far more memory than their glyphs
// fill or draw are refused with a line, and the font is built afresh from
// its face. tools/makeSheetFloodFont.py made both: sixteen glyphs, each on a
// 256 x 256 RGBA sheet of its own that is blank but for one pixel, 6 KB of
// file that asked for 4 MB (1,000 such glyphs: 368 KB that asked for
// 584 MB). In sheetFlood.uft each glyph is one pixel; in sheetClaims.uft
// each claims 255 x 255 pixels of its sheet, which only what the sheets
// draw gives away.

function has(%text, %part)
{
   return strstr(%text, %part) >= 0;
}

// A canvas gives the glyph sheets a GL context to live in.
exec("gui/support/guiCheck.cs");
guiOpenCanvas("Font sheets");

$GUI::fontCacheDirectory = checkPath("cache");
%cache = checkPath("cache/Sheet Flood 14 (ansi).uft");
%cases = "sheetFlood.uft\tGFont::read - the cache of 'Sheet Flood' 14 holds 16 glyph sheets where its glyphs fill 3 " @
            "at most; it is not used.\n" @
         "sheetClaims.uft\tGFont::read - the cache of 'Sheet Flood' 14 is not used: its glyphs draw 3 pixels on " @
            "its first 3 glyph sheets, where so many sheets need 2048 (one pixel in 32 of each sheet past the first " @
            "two).";
for (%i = 0; %i < getRecordCount(%cases); %i++) {
   %file = getField(getRecord(%cases, %i), 0);
   purgeResources();
   fileDelete(%cache);
   check(%file @ " is put in the cache", pathCopy("xgl/fonts/" @ %file, %cache));
   %out = captureOutput("populateFontCacheString(\"Sheet Flood\", 14, \"!\");");
   check(%file @ " is refused with a line: " @ expandEscape(%out), has(%out, getField(getRecord(%cases, %i), 1)));
   %out = captureOutput("dumpFontCacheStatus();");
   check("the font is made afresh, with one sheet: " @ expandEscape(%out),
         has(%out, "   'Sheet Flood' 14pt\n      - 1 texture sheets, 1 mapped characters.\n"));
   check("from its face's fallback", has(%out, "      - Platform font is present."));
}
checkDone();
