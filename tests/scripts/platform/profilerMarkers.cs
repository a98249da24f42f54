// Profiler markers switched off by name prefix leave the call tree, and a
// report asked for on the console prints the same lines as a file report.
// Reports come at the end of a frame, so the checks wait for them.

$report = checkPath("profile.txt");
$consoleReport = checkPath("console.log");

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

// The lines of `%text` from the tree's header on.
function treeLines(%text)
{
   %at = strstr(%text, "Ordered by stack trace total time -");
   return %at < 0 ? "" : getSubStr(%text, %at, 100000);
}

// A marker is known once its code has run, so frames pass first. Switching
// markers off resets the figures; frames then pass without them.
profilerEnable(true);
$start = getRealTime();
checkWaitFor("frames with every marker", "realTimeSince($start) > 50", "switchOff();");

function switchOff()
{
   profilerMarkerEnable("Journal*", false);
   $start = getRealTime();
   checkWaitFor("frames without the journal marker", "realTimeSince($start) > 100", "dumpWithoutMarker();");
}

function dumpWithoutMarker()
{
   profilerDumpToFile($report);
   checkWaitFor("the report file", "isFile($report)", "checkMarkerOff();");
}

function checkMarkerOff()
{
   %text = readTextFile($report);
   checkEq("the block list's header", getRecords(%text, 0, 2),
           "Profiler Data Dump:\nOrdered by non-sub total time -\n%NSTime  % Time  Invoke #  Name");
   checkEq("a switched-off block is not called", callsOf(blockLine(%text, "JournalMain")), 0);
   %tree = treeLines(%text);
   checkEq("the tree's header", getRecords(%tree, 0, 1),
           "Ordered by stack trace total time -\n% Time  % NSTime  Invoke #  Name");
   checkEq("and not in the tree", blockLine(%tree, "JournalMain"), "");
   checkEq("its siblings are", getSubStr(blockLine(%tree, "NetProcessMain"), 25, 100), "    NetProcessMain");

   // A console report, caught by a logger over the frames until it comes.
   new ConsoleLogger(ProfileLog, $consoleReport);
   profilerDump();
   checkWaitFor("the console report", "strstr(readTextFile($consoleReport), \" ROOT\") >= 0", "checkConsoleReport();");
}

function checkConsoleReport()
{
   ProfileLog.delete();
   %text = readTextFile($consoleReport);
   %text = getSubStr(%text, strstr(%text, "Profiler Data Dump:"), 100000);
   checkEq("the console report's header", getRecords(%text, 0, 2),
           "Profiler Data Dump:\nOrdered by non-sub total time -\n%NSTime  % Time  Invoke #  Name");
   check("holds the main loop's calls", callsOf(blockLine(%text, "MainLoop")) > 0);
   checkEq("and the tree", nameOf(getRecord(treeLines(%text), 2)), "ROOT");

   profilerMarkerEnable("JournalMain", true);
   profilerEnable(false);
   profilerReset();
   checkDone();
}
