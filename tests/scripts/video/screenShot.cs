// screenShot writes the window's picture in the format asked for; png2jpg
// turns a PNG into a JPEG beside it. Both report files they cannot open or
// read.

check("createCanvas", createCanvas("Quessa Shots"));

// The first line of a PNG file holds its signature.
function pngSignature(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %line = %file.readLine();
   %file.delete();
   return getSubStr(%line, 1, 3);
}

// Let a few frames pass first.
$start = getRealTime();
checkWaitFor("some frames", "realTimeSince($start) > 50", "shoot();");

function shoot()
{
   %png = checkPath("shot.png");
   %jpg = checkPath("shot.jpg");
   screenShot(%png, "PNG");
   check("a PNG screen shot is written", fileSize(%png) > 0);
   checkEq("as PNG", pngSignature(%png), "PNG");

   %jpeg = checkPath("other.jpg");
   screenShot(%jpeg, "JPEG");
   check("a JPEG screen shot is written", fileSize(%jpeg) > 0);
   check("not as PNG", pngSignature(%jpeg) !$= "PNG");

   createPath(checkPath("blocked.png/"));
   checkEq("a screen shot that cannot be written says why", captureOutput("screenShot(\"" @ checkPath("blocked.png") @ "\", \"PNG\");"),
           "Could not write '" @ checkPath("blocked.png") @ "': Is a directory.\n" @
           "Failed to open file '" @ checkPath("blocked.png") @ "'.\n");
   // The folders on the way are made, as for every other file a game writes.
   %deep = checkPath("shots/" @ getRealTime() @ "/mv.png");
   checkEq("a screen shot into folders not made yet", captureOutput("screenShot(\"" @ %deep @ "\", \"PNG\");"), "");
   checkEq("is written there", pngSignature(%deep), "PNG");

   // png2jpg: 0 on success, the JPEG beside the PNG; a picture without alpha
   // gives no alpha file.
   checkEq("png2jpg", captureOutput("echo(png2jpg(\"" @ %png @ "\"));"), "Converting file: " @ %png @ "\n0\n");
   check("writes the JPEG beside the PNG", fileSize(%jpg) > 0);
   check("and no alpha JPEG for a picture without alpha", !isFile(checkPath("shot.alpha.jpg")));

   %missing = checkPath("missing.png");
   checkEq("png2jpg of a missing file", captureOutput("echo(png2jpg(\"" @ %missing @ "\"));"),
           "Converting file: " @ %missing @ "\nError: unable to open file: " @ %missing @ " for reading\n\n-1\n");
   %text = checkPath("text.png");
   writeTextFile(%text, "not a picture");
   checkEq("png2jpg of a file that is no PNG", captureOutput("echo(png2jpg(\"" @ %text @ "\"));"),
           "Converting file: " @ %text @ "\nError: unable to read " @ %text @ " as a .PNG\n\n-1\n");

   fileDelete(%png);
   fileDelete(%jpg);
   fileDelete(%jpeg);
   checkDone();
}
