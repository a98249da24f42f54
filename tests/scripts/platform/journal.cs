// The journal: while recording, events and the results that must repeat
// (the random seed, journaled scripts) are written to the file; played back,
// those results come from the file instead.

// A seed recorded and then played back from the same journal.
$seedJournal = checkPath("seed.jrn");
saveJournal($seedJournal);
setRandomSeed(305419896);
playJournal($seedJournal);
checkEq("the recorded seed is its four bytes", fileSize($seedJournal), 4);
setRandomSeed(7);
checkEq("played back, the seed comes from the journal", getRandomSeed(), 305419896);

// The journal ends at once, and the game goes on live.
$start = getRealTime();
checkWaitFor("frames after the journal ended", "realTimeSince($start) > 50", "recordEvents();");

function recordEvents()
{
   check("the game runs on after playback", realTimeSince($start) > 50);
   $eventJournal = checkPath("events.jrn");
   saveJournal($eventJournal);
   // A journaled exec runs the text and records it whole.
   $script = checkPath("journaled.cs");
   writeTextFile($script, "$journaledRan = 1;");
   checkEq("a journaled exec runs the text at once", captureOutput("exec($script, false, true);"),
           "Executing " @ $script @ ".\n");
   checkEq("and ran", $journaledRan, 1);
   $start = getRealTime();
   checkWaitFor("frames while recording", "realTimeSince($start) > 100", "checkRecording();");
}

function checkRecording()
{
   // Time events take 8 bytes each; the script takes its name (with a
   // length byte), a truth byte, its length (4 bytes) and its text.
   %scriptBytes = 1 + strlen($script) + 1 + 4 + fileSize($script);
   %eventBytes = fileSize($eventJournal) - %scriptBytes;
   check("time events were recorded: " @ %eventBytes, %eventBytes >= 8);
   checkEq("in whole records", %eventBytes % 8, 0);
   fileDelete($seedJournal);
   fileDelete($eventJournal);
   playDamaged();
}

// A journal damaged after its first step (platform/journals/damaged.txt): a
// record of a type no journal holds ends the playback with a line naming
// the damage, and nothing behind it plays.
function playDamaged()
{
   $damagedLog = checkPath("damaged.log");
   new ConsoleLogger(DamagedLog, $damagedLog);
   playJournal("platform/journals/damaged.jrn");
   $start = getRealTime();
   checkWaitFor("the damaged journal's first step", "$Damaged::before && realTimeSince($start) > 200",
                "checkDamaged();");
}

function checkDamaged()
{
   DamagedLog.delete();
   %log = readTextFile($damagedLog);
   check("a record of an unknown type is named as damage: " @ expandEscape(%log),
         strstr(%log, "Journal: record of unknown type 42 at offset ") >= 0 &&
         strstr(%log, " is damaged; playback stopped.") > 0);
   checkEq("and nothing behind it plays", $Damaged::after, "");
   fileDelete($damagedLog);
   checkDone();
}
