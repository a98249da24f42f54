// Every function that writes or reads a file a script names keeps to the
// game's folders: names above the game folder, absolute names and drive
// names fail as a file that cannot be opened, and nothing appears there;
// the same function with a name inside the game folder still works.

// Refused names for a file called %base: above the game folder, absolute
// outside it, a drive name, absolute inside it, and back inside through "..".
function refusedNames(%base)
{
   return "../" @ $Check::name @ "_" @ %base TAB
          "/tmp/" @ $Check::name @ "_" @ %base TAB
          "c:/" @ %base TAB
          getWorkingDirectory() @ "/" @ checkPath(%base) TAB
          checkPath("../" @ $Check::name @ "/" @ %base);
}

// Checks that none of the refused names for %base (nor the file inside the
// game folder two of them point at) has become a file.
function checkNothingWritten(%what, %base)
{
   %names = refusedNames(%base);
   for (%i = 0; %i < getFieldCount(%names); %i++)
      check(%what @ " wrote nothing at " @ getField(%names, %i), !isFile(getField(%names, %i)));
}

function refusedWarning(%function, %name)
{
   return %function @ " - refused '" @ %name @ "': files stay inside the game's folders\n";
}

// What an earlier run that stopped half-way left inside would look like a
// refused name that was written.
for (%i = 0; %i < 8; %i++)
   fileDelete(checkPath(getWord("object.cs lines.log keys.cs tree.chunk seed.jrn profile.txt shot.png shot.jpg", %i)));

// SimObject::save
new ScriptObject(ConfinedObject);
%names = refusedNames("object.cs");
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("save refuses " @ %name, captureOutput("echo(ConfinedObject.save(\"" @ %name @ "\"));"),
           refusedWarning("SimObject::save", %name) @ "0\n");
}
checkNothingWritten("save", "object.cs");
check("save inside the game folder", ConfinedObject.save(checkPath("object.cs")));
check("writes the file", strstr(readTextFile(checkPath("object.cs")), "new ScriptObject(ConfinedObject)") >= 0);

// ConsoleLogger: the logger attaches, its lines go nowhere.
%names = refusedNames("lines.log");
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("a logger refuses " @ %name,
           captureOutput("new ConsoleLogger(ConfinedLog, \"" @ %name @ "\"); echo(ConfinedLog.detach()); ConfinedLog.delete();"),
           refusedWarning("ConsoleLogger", %name) @ "1\n");
}
checkNothingWritten("ConsoleLogger", "lines.log");
%log = new ConsoleLogger(ConfinedLog, checkPath("lines.log"));
echo("logged inside");
%log.delete();
checkEq("a logger inside the game folder", readTextFile(checkPath("lines.log")), "logged inside\n");

// ActionMap.save
new ActionMap(ConfinedMap);
ConfinedMap.bind(keyboard, a, confinedFire);
%names = refusedNames("keys.cs");
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("ActionMap.save refuses " @ %name, captureOutput("ConfinedMap.save(\"" @ %name @ "\");"),
           "Unable to open file '" @ %name @ "' for writing.\n");
}
checkNothingWritten("ActionMap.save", "keys.cs");
ConfinedMap.save(checkPath("keys.cs"));
check("ActionMap.save inside the game folder", strstr(readTextFile(checkPath("keys.cs")), "confinedFire") >= 0);
ConfinedMap.delete();

// saveChunkFile and loadChunkFile
new TextChunk(ConfinedChunk) { textData = "kept"; };
%names = refusedNames("tree.chunk");
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("saveChunkFile refuses " @ %name, captureOutput("echo(saveChunkFile(ConfinedChunk, \"" @ %name @ "\"));"),
           "ChunkFile::save - cannot open '" @ %name @ "' for write.\n" @
           "writeChunkFile - Failed to save 'ConfinedChunk' to '" @ %name @ "'\n0\n");
}
checkNothingWritten("saveChunkFile", "tree.chunk");
check("saveChunkFile inside the game folder", saveChunkFile(ConfinedChunk, checkPath("tree.chunk")));
// Now the file is there, and two of the refused names lead to it.
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("loadChunkFile refuses " @ %name, captureOutput("echo(loadChunkFile(\"" @ %name @ "\"));"),
           "loadChunkFile - failed to open '" @ %name @ "'\n0\n");
}
%loaded = loadChunkFile(checkPath("tree.chunk"));
checkEq("loadChunkFile inside the game folder", %loaded.textData, "kept");

// saveJournal and playJournal: a refused name leaves the journal as it was.
%names = refusedNames("seed.jrn");
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("saveJournal refuses " @ %name, captureOutput("saveJournal(\"" @ %name @ "\");"),
           refusedWarning("saveJournal", %name));
}
checkNothingWritten("saveJournal", "seed.jrn");
%journal = checkPath("seed.jrn");
saveJournal(%journal);
setRandomSeed(305419896);
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   checkEq("playJournal refuses " @ %name, captureOutput("playJournal(\"" @ %name @ "\");"),
           refusedWarning("playJournal", %name));
}
// Still recording, so this seed is recorded too rather than played back.
setRandomSeed(7);
checkEq("the journal still records", getRandomSeed(), 7);
playJournal(%journal);
checkEq("saveJournal inside the game folder records", fileSize(%journal), 8);
setRandomSeed(9);
checkEq("playJournal inside the game folder plays it back", getRandomSeed(), 305419896);
setRandomSeed(10);
checkEq("with the seed recorded after the refusals", getRandomSeed(), 7);

// profilerDumpToFile: a report is written at the end of a frame, so each
// refused name is given a few frames to show nothing appears.

function confineNextReport()
{
   if ($Confined::report >= getFieldCount($Confined::reports)) {
      checkNothingWritten("profilerDumpToFile", "profile.txt");
      profilerDumpToFile(checkPath("profile.txt"));
      checkWaitFor("a report inside the game folder", "fileSize(checkPath(\"profile.txt\")) > 0", "confineShots();");
      return;
   }
   %name = getField($Confined::reports, $Confined::report);
   checkEq("profilerDumpToFile refuses " @ %name, captureOutput("profilerDumpToFile(\"" @ %name @ "\");"),
           refusedWarning("profilerDumpToFile", %name));
   $Confined::report++;
   $Confined::start = getRealTime();
   checkWaitFor("frames after a refused report", "realTimeSince($Confined::start) > 30", "confineNextReport();");
}

// screenShot and png2jpg need a window with a few frames drawn.
function confineShots()
{
   check("profilerDumpToFile inside the game folder",
         strstr(readTextFile(checkPath("profile.txt")), "Profiler Data Dump:") == 0);
   fileDelete(checkPath("profile.txt"));
   check("createCanvas", createCanvas("Quessa Confinement"));
   $Confined::start = getRealTime();
   checkWaitFor("some frames", "realTimeSince($Confined::start) > 50", "confineShotFiles();");
}

function confineShotFiles()
{
   %names = refusedNames("shot.png");
   for (%i = 0; %i < getFieldCount(%names); %i++) {
      %name = getField(%names, %i);
      checkEq("screenShot refuses " @ %name, captureOutput("screenShot(\"" @ %name @ "\", \"PNG\");"),
              "screenShot - refused '" @ %name @ "': files stay inside the game's folders\n" @
              "Failed to open file '" @ %name @ "'.\n");
   }
   checkNothingWritten("screenShot", "shot.png");
   %png = checkPath("shot.png");
   screenShot(%png, "PNG");
   check("screenShot inside the game folder", fileSize(%png) > 0);

   // The picture is there, and two of the refused names lead to it: none
   // is read, so no JPEG appears beside it.
   for (%i = 0; %i < getFieldCount(%names); %i++) {
      %name = getField(%names, %i);
      checkEq("png2jpg refuses " @ %name, captureOutput("echo(png2jpg(\"" @ %name @ "\"));"),
              "Converting file: " @ %name @ "\nError: unable to open file: " @ %name @ " for reading\n\n-1\n");
   }
   checkNothingWritten("png2jpg", "shot.jpg");
   checkEq("png2jpg inside the game folder", png2jpg(%png), 0);
   check("writes the JPEG beside the picture", fileSize(checkPath("shot.jpg")) > 0);

   fileDelete(%png);
   fileDelete(checkPath("shot.jpg"));
   fileDelete(checkPath("seed.jrn"));
   checkDone();
}

// Functions exist once their definitions have run: the frames start here.
$Confined::reports = refusedNames("profile.txt");
$Confined::report = 0;
confineNextReport();
