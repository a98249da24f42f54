// A menu bar's menu given n items one at a time, then cleared.
exec("guiScreen.cs");
%bar = new GuiMenuBar() { extent = "800 20"; };
BenchScreen.add(%bar);
%bar.addMenu("File", 1);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %bar.addMenuItem("File", "item" @ %i % 100, %i);
%add = getRealTime() - %start;

%start = getRealTime();
%bar.clearMenuItems("File");
benchDone("add " @ %add @ " clear " @ (getRealTime() - %start));
