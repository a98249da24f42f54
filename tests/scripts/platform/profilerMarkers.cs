// Profiler markers switched off by name prefix leave the call tree, and a
// report asked for on the console prints the same lines as a file report.
// Reports come at the end of a frame, so the checks wait for them.

$report = checkPath("profile.txt");
$consoleReport = checkPath("console.log");

// Report lines are "%7.3f %7.3f %8d %s": two percentages, the calls, and
// the block's name (indented by its depth in the tree). A percentage past
// 999.999 is wider than its column and moves what follows it. The root's
// time counts from the end of the last report, outside the blocks too, and
// the blocks' from their frame: a busy machine that stops the game between
// frames, or while it prints the report, makes the root's share run past
// 1000. So the parts are found by the spaces between them: part 3 is the
// name with its indent.
function reportPart(%line, %part)
{
   for (%i = 0; %i < 3; %i++) {
      %line = ltrim(%line);
      %end = strpos(%line, " ");
      if (%end < 0)
         %end = strlen(%line);
      if (%i == %part)
         return getSubStr(%line, 0, %end);
      %line = getSubStr(%line, %end + 1, 1000);
   }
   return %line;
}
function callsOf(%line)
{
   return reportPart(%line, 2);
}
function nameOf(%line)
{
   return trim(reportPart(%line, 3));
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
// markers off resets the figures; frames then pass without them. Each look
// of a wait comes in a later pass of the main loop than the one before, so
// looks counted are frames passed, however long a busy machine holds one.
profilerEnable(true);
$looks = 0;
checkWaitFor("three frames with every marker", "$looks++ >= 3", "switchOff();");

function switchOff()
{
   profilerMarkerEnable("Journal*", false);
   $looks = 0;
   checkWaitFor("three frames without the journal marker", "$looks++ >= 3", "dumpWithoutMarker();");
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
   checkEq("its siblings are", reportPart(blockLine(%tree, "NetProcessMain"), 3), "    NetProcessMain");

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
