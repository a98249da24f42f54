// A font cache file whose sheets ask for far more memory than its glyphs
// fill is refused with a line, and the font is built afresh from its face.
// tools/makeSheetFloodFont.py made fonts/sheetFlood.uft: sixteen glyphs of
// one pixel, each on a 256 x 256 RGBA sheet of its own, 6 KB of file that
// asked for 4 MB (2,000 such glyphs: 0.7 MB of file asked for 500 MB).

function has(%text, %part)
{
   return strstr(%text, %part) >= 0;
}

// A canvas gives the glyph sheets a GL context to live in.
exec("gui/support/guiCheck.cs");
guiOpenCanvas("Font sheets");

$GUI::fontCacheDirectory = checkPath("cache");
%cache = checkPath("cache/Sheet Flood 14 (ansi).uft");
fileDelete(%cache);
check("the file is put in the cache", pathCopy("xgl/fonts/sheetFlood.uft", %cache));

%out = captureOutput("populateFontCacheString(\"Sheet Flood\", 14, \"!\");");
check("the file is refused with a line: " @ expandEscape(%out),
      has(%out, "GFont::read - the cache of 'Sheet Flood' 14 holds 16 glyph sheets where its glyphs fill 3 at most; " @
                "it is not used."));
%out = captureOutput("dumpFontCacheStatus();");
check("the font is made afresh, with one sheet: " @ expandEscape(%out),
      has(%out, "   'Sheet Flood' 14pt\n      - 1 texture sheets, 1 mapped characters.\n"));
check("from its face's fallback", has(%out, "      - Platform font is present."));

checkDone();
