// The profiler as a game uses it: enabled, it times the main loop's blocks;
// reports go to a file or the console at the end of a frame; markers can be
// switched off by name prefix.

$report = checkPath("profile.txt");
$report2 = checkPath("profile2.txt");
$consoleReport = checkPath("console.log");

// The lines of `%text` from the tree header on.
function treeLines(%text)
{
   %at = strstr(%text, "Ordered by stack trace total time -");
   return %at < 0 ? "" : getSubStr(%text, %at, 100000);
}

// Report lines are "%7.3f %7.3f %8d %s": two percentages, the calls, and
// the block's name (indented by its depth in the tree).
function callsOf(%line)
{
   return trim(getSubStr(%line, 16, 8));
}
function nameOf(%line)
{
   return trim(getSubStr(%line, 25, 1000));
}

// The first line of `%lines` naming the block `%name`, or "".
function blockLine(%lines, %name)
{
   for (%i = 0; %i < getRecordCount(%lines); %i++)
      if (nameOf(getRecord(%lines, %i)) $= %name)
         return getRecord(%lines, %i);
   return "";
}

for (%long = ""; strlen(%long) < 256; %long = %long @ "x") {}
checkEq("a report file name that is too long", captureOutput("profilerDumpToFile(\"" @ %long @ "\");"),
        "Profiler::dumpToFile - file name is too long (256 bytes)\n");

profilerEnable(true);
$start = getRealTime();
checkWaitFor("frames with the profiler on", "getRealTime() - $start > 100", "dumpToFile();");

function dumpToFile()
{
   profilerDumpToFile($report);
   checkWaitFor("the report file", "isFile($report)", "checkFileReport();");
}

function checkFileReport()
{
   %text = readTextFile($report);
   checkEq("the report's header", getRecords(%text, 0, 2),
           "Profiler Data Dump:\nOrdered by non-sub total time -\n%NSTime  % Time  Invoke #  Name");
   %mainLoop = blockLine(%text, "MainLoop");
   check("the main loop's block was called: " @ %mainLoop, callsOf(%mainLoop) > 0);
   %tree = treeLines(%text);
   checkEq("the tree's header", getRecords(%tree, 0, 1),
           "Ordered by stack trace total time -\n% Time  % NSTime  Invoke #  Name");
   checkEq("the tree starts at its root", nameOf(getRecord(%tree, 2)), "ROOT");
   checkEq("the main loop hangs below the root", getSubStr(blockLine(%tree, "MainLoop"), 25, 100), "  MainLoop");
   checkEq("with its blocks below it", getSubStr(blockLine(%tree, "JournalMain"), 25, 100), "    JournalMain");

   // Switching markers off resets the figures; their blocks leave the tree.
   profilerMarkerEnable("Journal*", false);
   $start = getRealTime();
   checkWaitFor("frames without the journal marker", "getRealTime() - $start > 100", "dumpWithoutMarker();");
}

function dumpWithoutMarker()
{
   profilerDumpToFile($report2);
   checkWaitFor("the second report file", "isFile($report2)", "checkMarkerOff();");
}

function checkMarkerOff()
{
   %tree = treeLines(readTextFile($report2));
   checkEq("a switched-off block is not in the tree", blockLine(%tree, "JournalMain"), "");
   check("the others are", blockLine(%tree, "TimeManagerProcessMain") !$= "");

   // A console report, caught by a logger over the frames until it comes.
   new ConsoleLogger(ProfileLog, $consoleReport);
   profilerDump();
   checkWaitFor("the console report", "strstr(readTextFile($consoleReport), \"ROOT\") >= 0", "checkConsoleReport();");
}

function checkConsoleReport()
{
   ProfileLog.delete();
   %text = readTextFile($consoleReport);
   %at = strstr(%text, "Profiler Data Dump:");
   check("the console report", %at >= 0);
   check("holds the main loop", callsOf(blockLine(%text, "MainLoop")) > 0);
   profilerMarkerEnable("JournalMain", true);
   profilerEnable(false);
   profilerReset();
   checkDone();
}
