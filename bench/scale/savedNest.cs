// n groups, each the only member of the one above, saved to a file, saved
// again over that file, deleted, and made again by exec of the file.
%start = getRealTime();
%top = new SimGroup(ScaleNestTop);
%group = %top;
for (%i = 1; %i < $Bench::n; %i++) {
   %inner = new SimGroup();
   %group.add(%inner);
   %group = %inner;
}
%built = getRealTime() - %start;

%file = "saves/nest.cs";
fileDelete(%file);
%start = getRealTime();
ScaleNestTop.save(%file);
%saved = getRealTime() - %start;
%start = getRealTime();
ScaleNestTop.save(%file);
%resaved = getRealTime() - %start;
ScaleNestTop.delete();

%start = getRealTime();
if (!exec(%file))
   error("the saved nest did not load");
%loaded = getRealTime() - %start;
ScaleNestTop.delete();
benchDone("build " @ %built @ " save " @ %saved @ " resave " @ %resaved @ " load " @ %loaded);
