// The font cache functions through the real program: fonts filled from a
// string and from ranges, the status report, writing the cache, strips out
// and back in, copies under a new name, and the errors of each.

function has(%text, %part)
{
   return strstr(%text, %part) >= 0;
}

// A canvas gives the glyph sheets a GL context to live in.
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
$DisableSystemProfiling = true;
createCanvas("Fonts");

// Every run starts without a cache of its own.
$GUI::fontCacheDirectory = "xgl/fontCache";
%cache = "xgl/fontCache/Arial 14 (ansi).uft";
fileDelete(%cache);
fileDelete("xgl/fontCache/Copy 14 (ansi).uft");
fileDelete("xgl/fontCache/strip.png");

%out = captureOutput("populateFontCacheString(\"Arial\", 14, \"Hello\");");
check("a string fills the cache quietly", !has(%out, "could not") && !has(%out, "no platform font"));
%out = captureOutput("dumpFontCacheStatus();");
check("the report counts the fonts", has(%out, "   Font Cache Usage Report (1 fonts found)"));
check("the report names the font", has(%out, "   'Arial' 14pt"));
check("H, e, l and o are mapped", has(%out, "4 mapped characters."));
check("from H to o", has(%out, "      - Codepoints range from 0x48 to 0x6f."));
check("while the platform font is there", has(%out, "      - Platform font is present."));

// A range takes its start and stops before its end.
populateFontCacheRange("Arial", 14, 65, 68);
%out = captureOutput("dumpFontCacheStatus();");
check("A, B and C join, not D", has(%out, "7 mapped characters.") && has(%out, "from 0x41 to 0x6f"));
%out = captureOutput("populateFontCacheRange(\"Arial\", 14, 70, 65);");
check("a range backwards", has(%out, "populateFontCacheRange - range start is after end!"));
%out = captureOutput("populateAllFontCacheRange(90, 80);");
check("a range backwards for all", has(%out, "populateAllFontCacheRange - range start is after end!"));
%out = captureOutput("populateFontCacheRange(\"Arial\", 14, 65533, 70000);");
check("a range past 16 bits is cut at its end", has(%out, "clamped to 0x10000"));
%out = captureOutput("dumpFontCacheStatus();");
check("up to the last 16-bit unit", has(%out, "from 0x41 to 0xffff"));

%out = captureOutput("populateAllFontCacheString(\"xyz\");");
check("every font gets the string", has(%out, "Populating font cache with string 'xyz' (1 fonts found)"));
%out = captureOutput("populateAllFontCacheRange(48, 50);");
check("every font gets the range", has(%out, "Populating font cache with range 0x30 to 0x32 (1 fonts found)"));
check("named as it goes", has(%out, "   o Populating font '" @ %cache @ "'"));

%out = captureOutput("writeFontCache();");
check("writing names each font", has(%out, "      o Writing '" @ %cache @ "' to disk..."));
check("the cache file is there", isFile(%cache));

exportCachedFont("Arial", 14, "xgl/fontCache/strip.png", 1, 0);
check("the strip is written", isFile("xgl/fontCache/strip.png"));
%out = captureOutput("importCachedFont(\"Arial\", 14, \"xgl/fontCache/strip.png\", 1, 0);");
check("the strip comes back in", !has(%out, "importStrip"));
%out = captureOutput("importCachedFont(\"Arial\", 14, \"xgl/fontCache/none.png\", 1, 0);");
check("a missing strip", has(%out, "GFont::importStrip - could not load file 'xgl/fontCache/none.png'!"));
%out = captureOutput("exportCachedFont(\"Arial\", 0, \"xgl/fontCache/zero.png\", 1, 0);");
check("a font of size 0 cannot be made", has(%out, "populateFontCacheString - could not load font 'Arial 0'!"));
%out = captureOutput("exportCachedFont(\"Arial\", 14, \"/tmp/outside.png\", 1, 0);");
check("strips stay in the game's folders", has(%out, "GFont::exportStrip - failed to open '/tmp/outside.png' for writing."));

%out = captureOutput("duplicateCachedFont(\"Arial\", 14, \"Copy\");");
check("a copy under a new name", has(%out, "      o Writing duplicate font 'xgl/fontCache/Copy 14 (ansi).uft' to disk..."));
check("the copy is a file", isFile("xgl/fontCache/Copy 14 (ansi).uft"));
%out = captureOutput("dumpFontCacheStatus();");
check("the copy is one more cached font", has(%out, "(2 fonts found)"));

%out = captureOutput("populateFontCacheString(\"Arial\", 0, \"x\");");
check("no font, no string", has(%out, "populateFontCacheString - could not load font 'Arial 0'!"));
%out = captureOutput("populateFontCacheRange(\"Arial\", 0, 1, 2);");
check("no font, no range", has(%out, "populateFontCacheRange - could not load font 'Arial 0'!"));

checkDone();
