// The screen the GUI list cases fill: a window with a default profile that
// has a font, and an awake screen in it. Run by the cases that exec it.
$pref::Video::windowedRes = "800 600 32";
$pref::backgroundSleepTime = 1;
createCanvas("GUI lists");
new GuiControlProfile(GuiDefaultProfile) {
   fontType = "Arial";
   fontSize = 14;
   fontColor = "255 255 255";
   modal = true;
};
new GuiControl(BenchScreen) { extent = "800 600"; };
Canvas.setContent(BenchScreen);

// A scroll control of 400 by 400 on the screen, holding %content.
function benchScroll(%content)
{
   %scroll = new GuiScrollCtrl() { extent = "400 400"; hScrollBar = "dynamic"; vScrollBar = "dynamic"; };
   BenchScreen.add(%scroll);
   %scroll.add(%content);
   return %scroll;
}

// The text of line %i: some words, and every seventh line long enough to wrap.
function benchLine(%i)
{
   %text = "player" @ %i @ ": a line of the log number " @ %i;
   if (%i % 7 == 0)
      %text = %text @ " that goes on and on past the right edge of the box, so it wraps";
   return %text;
}
