// An archive of n entries in folders of 100 (made by bench/scale.py) mounted
// as a mod; 100 of its folders, spread over it, each counted with
// getFileCount and listed with findFirstFile and findNextFile.
%mod = "archive" @ $Bench::n;
if ($Bench::n > 0)
   setModPaths(%mod);
%folders = mFloor($Bench::n / 100);

%start = getRealTime();
for (%i = 0; %i < 100 && %folders > 0; %i++)
   %counted += getFileCount(%mod @ "/d" @ (%i * 7919) % %folders @ "/*");
%count = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < 100 && %folders > 0; %i++) {
   %pattern = %mod @ "/d" @ (%i * 7919 + 13) % %folders @ "/*";
   for (%f = findFirstFile(%pattern); %f !$= ""; %f = findNextFile(%pattern))
      %listed++;
}
%list = getRealTime() - %start;

%wanted = %folders > 0 ? 100 * 100 : 0;
if (%counted != %wanted || %listed != %wanted)
   error("archiveFolders: counted " @ %counted @ ", listed " @ %listed @ " of " @ %wanted);
benchDone("count " @ %count @ " list " @ %list);
