// n controls under an awake screen, nested in chains of `chain` controls
// (all n in one chain when none is given), then one frame drawn and the
// screen deleted.
createCanvas("GUI depth");
%screen = new GuiControl();
Canvas.setContent(%screen);
%chain = $Bench::n;
if ($Bench::chain > 0)
   %chain = $Bench::chain;

%start = getRealTime();
%parent = %screen;
for (%i = 0; %i < $Bench::n; %i++) {
   if (%i % %chain == 0)
      %parent = %screen;
   %control = new GuiControl();
   %parent.add(%control);
   %parent = %control;
}
%nested = getRealTime() - %start;

%start = getRealTime();
Canvas.repaint();
%drawn = getRealTime() - %start;

%start = getRealTime();
%screen.delete();
benchDone("nest " @ %nested @ " draw " @ %drawn @ " delete " @ (getRealTime() - %start));
