// Scripts whose names differ only in case, on the disk and in an archive
// (files/fixtures/scripts.zip holds s/b.cs and s/B.cs): exec runs the file
// named, under its own name, and the compiled form of one never stands in
// for the other.

setModPaths("files");

// Each script sets $ExecNames::ran, and $ExecNames::file to $Con::File, the
// name of the script running.
function execNamesRun(%path)
{
   $ExecNames::ran = "";
   $ExecNames::file = "";
   exec(%path);
   return $ExecNames::ran SPC "from" SPC $ExecNames::file;
}

// The pairs (files/caseScripts/s/ is made by the build, tests/CMakeLists.txt)
// are compiled beside themselves; the compiled files of an earlier run go,
// so that the first round below compiles.
%disk = "files/caseScripts/s/";
%archive = "files/fixtures/scripts/s/";
for (%i = 0; %i < 2; %i++) {
   fileDelete(getWord(%disk SPC %archive, %i) @ "b.cs.dso");
   fileDelete(getWord(%disk SPC %archive, %i) @ "B.cs.dso");
}

// Each pair twice: the first round compiles b.cs, whose compiled file is
// then newer than B.cs; the second finds it compiled. A write takes the
// name of a file that differs from it only in case, so B.cs, whose compiled
// file would be written over b.cs's, runs from its text.
for (%round = 0; %round < 2; %round++)
   for (%i = 0; %i < 2; %i++) {
      %dir = getWord(%disk SPC %archive, %i);
      %where = getWord("disk archive", %i);
      checkExact("round " @ %round @ ", " @ %where @ ": b.cs runs its own code", execNamesRun(%dir @ "b.cs"),
                 %where @ " lower from " @ %dir @ "b.cs");
      checkExact("round " @ %round @ ", " @ %where @ ": B.cs runs its own code", execNamesRun(%dir @ "B.cs"),
                 %where @ " upper from " @ %dir @ "B.cs");
   }
for (%i = 0; %i < 2; %i++) {
   %dir = getWord(%disk SPC %archive, %i);
   checkExact(%dir @ ": b.cs keeps its compiled file", fileName(findFirstFile(%dir @ "*.dso")) SPC
              getFileCount(%dir @ "*.dso"), "b.cs.dso 1");
}

// A name that matches a file only without case runs that file, under the
// file's own name, and compiles it under that name.
%only = checkPath("only/");
writeTextFile(%only @ "Menu.cs", "$ExecNames::ran = \"menu\"; $ExecNames::file = $Con::File;");
checkExact("a name in another case runs the file", execNamesRun(%only @ "MENU.CS"), "menu from " @ %only @ "Menu.cs");
%compiled = "";
for (%f = findFirstFile(%only @ "*.dso"); %f !$= ""; %f = findNextFile(%only @ "*.dso"))
   %compiled = %compiled @ fileName(%f);
checkExact("compiled under the file's name", %compiled, "Menu.cs.dso");

checkDone();
