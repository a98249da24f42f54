// n stacks nested in one chain under an awake screen: woken, widened and
// drawn once, then deleted.
createCanvas("GUI stacks");
Canvas.setContent(new GuiControl());
%top = new GuiControl();
%parent = %top;
for (%i = 0; %i < $Bench::n; %i++) {
   %stack = new GuiStackControl();
   %parent.add(%stack);
   %parent = %stack;
}

%start = getRealTime();
Canvas.setContent(%top);
%woken = getRealTime() - %start;

%start = getRealTime();
if ($Bench::n > 0)
   %top.getObject(0).resize(0, 0, 300, 70);
%resized = getRealTime() - %start;

%start = getRealTime();
Canvas.repaint();
%drawn = getRealTime() - %start;
%top.delete();
benchDone("wake " @ %woken @ " resize " @ %resized @ " draw " @ %drawn);
