// The video control as a game uses it: a clip (made at build time) plays in
// the control until it is done; stop, stopOnSleep and setFile; a control
// without a file never reports done.

exec("gui/support/guiCheck.cs");

$videoClip = "gui/videos/clip.ogg";

function videoTest()
{
   OpenALInitDriver();
   new GuiControl(Screen) {
      new GuiTheoraCtrl(Video) { theoraFile = $videoClip; extent = "320 240"; };
      new GuiTheoraCtrl(Idle) { position = "400 0"; };
      new GuiTheoraCtrl(Sleeper) { theoraFile = $videoClip; stopOnSleep = true; position = "400 300"; };
   };
   checkEq("the fields' defaults", Idle.done SPC Idle.stopOnSleep SPC Idle.backgroundColor, "0 0 0 0 0 255");
   checkEq("the file field keeps its path", Video.theoraFile, $videoClip);
   Canvas.setContent(Screen);
   checkEq("a woken video plays", Video.done, 0);
   Screen.remove(Sleeper);
   checkEq("stopOnSleep stops it when it leaves the canvas", Sleeper.done, 1);
   %out = captureOutput("Video.setFile();");
   check("setFile's usage", strstr(%out, "(string filename) Set an Ogg Theora file to play.") >= 0);
   checkWaitFor("the video's end", "Video.done", "videoEnded();");
}

function videoEnded()
{
   check("the clock ran", Video.getCurrentTime() > 0);
   checkEq("a control without a file is never done", Idle.done, 0);
   checkEq("and its clock stands", Idle.getCurrentTime(), 0);
   Video.setFile($videoClip);
   checkEq("setFile starts again", Video.done, 0);
   Video.stop();
   checkEq("stop ends it", Video.done, 1);
   %out = captureOutput("Video.stop(1);");
   check("stop's usage", strstr(%out, "() Stop playback.") >= 0);
   %out = captureOutput("Video.getCurrentTime(1);");
   check("getCurrentTime's usage", strstr(%out, "() Return the time elapsed in playback, in seconds.") >= 0);
   checkDone();
}

if (guiOpenCanvas("GUI video"))
   videoTest();
else
   checkDone();
