// A screen shot of a window as tall as the picture writers' limit or taller
// is not written, and a line names the window's height and that limit.

$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "640 4096 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
$DisableSystemProfiling = true;
$pref::backgroundSleepTime = 1;
$Shot::file = checkPath("tall.png");

if (!createCanvas("Tall shot")) {
   check("the canvas opens", false);
   checkDone();
}
else {
   fileDelete($Shot::file);
   for (%i = 0; %i < 2; %i++) {
      %format = getWord("PNG JPEG", %i);
      %out = captureOutput("screenShot($Shot::file, \"" @ %format @ "\");");
      checkEq("a " @ %format @ " shot of a window 4096 pixels high says why it is not written", %out,
              "screenShot - the window is 4096 pixels high, and pictures of 4096 rows or more are not written; '" @
              $Shot::file @ "' was not written.\n");
      check("and no file is left", !isFile($Shot::file));
   }
   checkDone();
}
