// Image maps from script: frames cut in the four modes from the images in
// plx/images (made by makeTestImages), their methods and messages, the pack
// callbacks, the packing log, recompiling every image map and the page dump.
exec("plx/support/plxCheck.cs");

function onImageMapPackStart(%name) { $pack = $pack @ "start " @ %name @ ";"; }
function onImageMapPackEnd(%name) { $pack = $pack @ "end " @ %name @ ";"; }
function onImageMapError(%name, %code, %text) { $pack = $pack @ "error " @ %name @ " " @ %code @ " " @ %text @ ";"; }

function has(%text, %line) { return strstr(%text, %line @ "\n") >= 0; }

// Without a display there is no texture size to measure frames against.
checkEq("no texture size yet", getPLXMaxTextureSize(), 0);
%out = captureOutput("datablock plxImageMapDatablock(Headless) { imageName = \"plx/images/square\"; imageMode = FULL; };");
check("refused without a display", has(%out, "ImageMap(Headless) Error: 'Reported Maximum Hardware Texture Size is invalid!' (11)\n" @
      "ImageMap(Headless): there is no game window yet; make image maps after createCanvas() has opened it."));
check("and not added", !isObject(Headless));

check("createCanvas", createCanvas("Image maps"));
check("a texture size now", getPLXMaxTextureSize() >= 64);

// CELL, the default mode.
$pack = "";
datablock plxImageMapDatablock(Cells)
{
   imageName = "plx/images/cells";
   cellWidth = 32;
   cellHeight = 32;
};
check("cells added", isObject(Cells));
checkEq("pack callbacks", $pack, "start Cells;end Cells;");
checkEq("mode", Cells.getImageMapMode(), "CELL");
checkEq("filter", Cells.getFilterMode(), "SMOOTH");
checkEq("source", Cells.getSrcBitmapName(), "plx/images/cells");
checkEq("source size", Cells.getSrcBitmapSize(), "100 70");
checkEq("frames", Cells.getFrameCount(), 6);
checkEq("frame size", Cells.getFrameSize(5), "32 32");
checkEq("frame page", Cells.getFrameTexturePage(5), 0);
checkEq("pages", Cells.getTexturePageCount(), 1);
checkEq("page size", Cells.getTexturePageSize(0), "128 128");
checkEq("frames on the page", Cells.getTexturePageFrameCount(0), 6);

// Arguments out of range.
%out = captureOutput("echo(\"[\" @ Cells.getFrameSize(6) @ \"]\");");
checkEq("frame past the end", %out, "plxImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 5\n[]\n");
%out = captureOutput("echo(Cells.getFrameTexturePage(-1));");
checkEq("negative frame", %out, "plxImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 5\n0\n");
%out = captureOutput("echo(\"[\" @ Cells.getTexturePageSize(1) @ \"]\");");
checkEq("page past the end", %out, "plxImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to 0\n[]\n");
%out = captureOutput("echo(Cells.getTexturePageFrameCount(3));");
checkEq("frames of a missing page", %out, "plxImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to 0\n0\n");

// The filter applies to the pages; the field keeps its value.
checkPrints("an unknown filter", "Cells.setFilterMode(\"blurry\");",
            "plxImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (blurry)");
checkEq("a known one, in any case", captureOutput("Cells.setFilterMode(\"none\");"), "");
checkEq("field unchanged", Cells.getFilterMode(), "SMOOTH");

// FULL: a power-of-two image needs no filter border.
datablock plxImageMapDatablock(Square) { imageName = "plx/images/square"; imageMode = FULL; };
checkEq("full frames", Square.getFrameCount(), 1);
checkEq("full page", Square.getTexturePageSize(0), "64 32");
checkEq("padding switched off", Square.filterPad, 0);
datablock plxImageMapDatablock(Odd) { imageName = "plx/images/odd"; imageMode = FULL; };
checkEq("odd frame", Odd.getFrameSize(0), "50 30");
checkEq("odd page holds the border", Odd.getTexturePageSize(0), "64 32");
checkEq("padding kept", Odd.filterPad, 1);

// KEY: frames between black separators, strip by strip.
datablock plxImageMapDatablock(Keyed) { imageName = "plx/images/keyed"; imageMode = KEY; };
checkEq("key frames", Keyed.getFrameCount(), 4);
checkEq("key frame sizes", Keyed.getFrameSize(0) SPC Keyed.getFrameSize(1) SPC Keyed.getFrameSize(2) SPC Keyed.getFrameSize(3),
        "6 4 7 4 4 4 20 4");

// LINK: the frames of other maps one after the other.
datablock plxImageMapDatablock(Linked) { imageMode = LINK; linkImageMaps = "Square Cells"; };
checkEq("linked frames", Linked.getFrameCount(), 7);
checkEq("linked pages", Linked.getTexturePageCount(), 2);
checkEq("second map's frames on the second page", Linked.getFrameTexturePage(1), 1);

// A failing compilation reports through the callback and the console.
$pack = "";
%out = captureOutput("datablock plxImageMapDatablock(Counted) { imageName = \"plx/images/cells\"; cellWidth = 32; cellHeight = 32; frameCount = 4; };");
check("count line", has(%out, "plxImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! (Expected:4 / Found:6)"));
check("echo line", has(%out, "ImageMap(Counted) Error: 'Number of frames acquired differs from that specified!' (20)"));
checkEq("error callback", $pack, "start Counted;end Counted;error Counted 20 Number of frames acquired differs from that specified!;");
check("not added", !isObject(Counted));
$pref::PLX::imageMapEchoErrors = false;
%out = captureOutput("datablock plxImageMapDatablock(Quiet) { imageName = \"plx/images/none\"; imageMode = FULL; };");
check("no echo when asked", !has(%out, "ImageMap(Quiet) Error: 'Invalid Bitmap File!' (2)"));
$pref::PLX::imageMapEchoErrors = "";

// compile again, and every image map at once, in the order they were added.
$pack = "";
check("compile", Cells.compile());
checkEq("callbacks of compile", $pack, "start Cells;end Cells;");
$pack = "";
recompileAllImageMaps();
checkEq("all of them", $pack, "start Cells;end Cells;start Square;end Square;start Odd;end Odd;start Keyed;end Keyed;start Linked;end Linked;");

// The packing log, on pages of at most 64 texels a side.
$pref::PLX::imageMapShowPacking = true;
$pref::PLX::imageMapFixedMaxTextureSize = 64;
%out = captureOutput("Odd.compile();");
$pref::PLX::imageMapShowPacking = false;
$pref::PLX::imageMapFixedMaxTextureSize = "";
check("log header", has(%out, "********* Packing ImageMap: 'Odd' *********"));
check("log input", has(%out, "Frame Input: 0000 at (0000,0000) sized 0050(w) x 0030(h) padded to size 0052(w) x 0032(h)"));
check("log output", has(%out, "Frame Output: 0000 is 0050(w) x 0030(h) - Relocated Src:(0000,0000) to Dst:(0001,0001) on Page 0000)"));
check("log page", has(%out, "Texture Page: 0000 is 0064(w) x 0032(h) and contains 0001 frames"));
check("log fit", has(%out, "Fitted in 0001 texture(s) in 0001 iteration(s) occupying 2048 texel(s) with 384 unused texel(s)."));
check("log percentage", has(%out, "Fit Percentage is therefore 81.25%"));

// The page dump: one PNG per page below imageMapDump.
$pref::PLX::imageMapDumpTextures = true;
datablock plxImageMapDatablock(Dumped) { imageName = "plx/images/cells"; cellWidth = 60; cellHeight = 60; };
$pref::PLX::imageMapDumpTextures = false;
check("page dumped", isFile("imageMapDump/Dumped_Page_0.png"));
check("as PNG", fileSize("imageMapDump/Dumped_Page_0.png") > 0);
fileDelete("imageMapDump/Dumped_Page_0.png");

checkDone();
