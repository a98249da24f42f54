// A window whose buffer swaps return at once (the offscreen display draws in
// software) still gets no more frames than a display shows: with nothing
// else due, each time event draws one frame, so the time events a second
// stay near the display's rate (60 where it does not say) on however busy a
// machine, where an unpaced loop drew one every millisecond or so.
// An offscreen window never has the focus: no background wait between passes.
$pref::backgroundSleepTime = 1;
check("createCanvas", createCanvas("Frame pacing"));
new GuiControl(PaceScreen);
Canvas.setContent(PaceScreen);

function paceChecked()
{
   check("frames come no faster than the display shows them (" @ $fps::real @ " a second)",
         $fps::real !$= "" && $fps::real < 75);
   checkDone();
}
schedule(2000, 0, "paceChecked");
