// n files in a mod folder of their own (made by bench/scale.py), listed
// with findFirstFile and findNextFile, and counted with getFileCount.
%folder = "listing" @ $Bench::n;
if ($Bench::n > 0)
   setModPaths(%folder);

%start = getRealTime();
%listed = 0;
for (%f = findFirstFile(%folder @ "/*"); %f !$= ""; %f = findNextFile(%folder @ "/*"))
   %listed++;
%list = getRealTime() - %start;

%start = getRealTime();
%counted = getFileCount(%folder @ "/*");
%count = getRealTime() - %start;

if (%listed != $Bench::n || %counted != $Bench::n)
   error("listing: listed " @ %listed @ ", counted " @ %counted @ " of " @ $Bench::n);
benchDone("list " @ %list @ " count " @ %count);
