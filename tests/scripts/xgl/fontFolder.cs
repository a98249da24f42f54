// A game that names no font folder keeps its fonts in the player's data
// folder ("!/fonts/"), never among its own files; one that names a folder
// keeps them there. (fileSize asks the disk: a font the engine knows by its
// path is a file to isFile before it is written.)

function has(%text, %part)
{
   return strstr(%text, %part) >= 0;
}

// A canvas gives the glyph sheets a GL context to live in.
exec("gui/support/guiCheck.cs");
guiOpenCanvas("Font folder");

// The data folder is this test's own; the font starts without a file.
$GUI::fontCacheDirectory = "";
fileDelete("!/fonts/Arial 15 (ansi).uft");
%topBefore = fileSize("Arial 15 (ansi).uft");
%out = captureOutput("populateFontCacheString(\"Arial\", 15, \"Hi\"); purgeResources();");
check("the font says nothing as it is made and let go: " @ expandEscape(%out), %out $= "");
check("its file is in the data folder", fileSize("!/fonts/Arial 15 (ansi).uft") > 0);
check("not at the top of the game's folder", fileSize("Arial 15 (ansi).uft") == %topBefore);
%out = captureOutput("dumpFontCacheStatus();");
check("it is read back from there: " @ expandEscape(%out),
      has(%out, "   'Arial' 15pt\n      - 1 texture sheets, 2 mapped characters."));

// A folder of the game's own still holds them.
$GUI::fontCacheDirectory = checkPath("fonts");
fileDelete(checkPath("fonts/Arial 16 (ansi).uft"));
populateFontCacheString("Arial", 16, "Hi");
purgeResources();
check("a folder the game names holds its fonts", fileSize(checkPath("fonts/Arial 16 (ansi).uft")) > 0);
check("and only it", fileSize("!/fonts/Arial 16 (ansi).uft") < 0);
checkDone();
