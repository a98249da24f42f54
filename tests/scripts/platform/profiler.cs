// The profiler from scripts: enabled, it times the main loop's frames, and a
// requested file report holds the call tree once the current frame ends.
// Frames are not counted in time (the first one catches up the whole start),
// so the checks wait for each report to appear.

exec("support/profilerReport.cs");

function readAll(%file)
{
   %text = "";
   %in = new FileObject();
   if (%in.openForRead(%file))
      while (!%in.isEOF())
         %text = %text @ %in.readLine() @ "\n";
   %in.close();
   %in.delete();
   return %text;
}

// Each report gets a file of its own: a file read once is remembered with
// its size.
function profilerRequestReport()
{
   $Prof::file = "profile" @ $Prof::rounds @ ".txt";
   profilerDumpToFile($Prof::file);
   $Prof::waits = 0;
   schedule(10, 0, "profilerAwaitReport");
}

function profilerAwaitReport()
{
   if (fileSize($Prof::file) <= 0) {
      if ($Prof::waits++ < 1000)
         schedule(10, 0, "profilerAwaitReport");
      else {
         check("a requested report is written", false);
         checkDone();
      }
      return;
   }
   %text = readAll($Prof::file);
   fileDelete($Prof::file);
   // The first report may come from a frame that ran before the profiler
   // was on; the tree then has nothing below the root.
   if (strstr(%text, "   MainLoop\n") < 0 && $Prof::rounds++ < 10) {
      profilerRequestReport();
      return;
   }
   checkEq("report heading", getRecord(%text, 0), "Profiler Data Dump:");
   check("the blocks are listed", strstr(%text, " MainLoop\n") >= 0);
   check("the tree starts at the root", strstr(%text, " ROOT\n") >= 0);
   check("the main loop is a child of the root", strstr(%text, "   MainLoop\n") >= 0);
   check("with its parts below it", strstr(%text, "     GameProcessEvents\n") >= 0);
   // Enabled while main.cs ran, the main loop's counts are real: the flat
   // list's invocation column of MainLoop is above zero.
   %invoked = profilerInvocations(%text, "MainLoop");
   check("the main loop was counted (" @ %invoked @ " times)", %invoked > 0);

   // Asking for a report to a file prints nothing.
   %out = captureOutput("profilerDumpToFile(\"" @ $Prof::file @ "\");");
   checkEq("requesting a report prints nothing", %out, "");
   schedule(10, 0, "profilerFinish");
}

function profilerFinish()
{
   if (fileSize($Prof::file) <= 0 && $Prof::waits++ < 1000) {
      schedule(10, 0, "profilerFinish");
      return;
   }
   fileDelete($Prof::file);
   profilerEnable(false);
   profilerReset();
   checkDone();
}

// File names of 256 bytes or more are refused at once.
%name = "";
for (%i = 0; %i < 32; %i++)
   %name = %name @ "abcdefgh";
%out = captureOutput("profilerDumpToFile(\"" @ %name @ "\");");
check("an over-long report name is refused", strstr(%out, "file name is too long (256 bytes)") >= 0);

profilerEnable(true);
$Prof::rounds = 0;
schedule(10, 0, "profilerRequestReport");
