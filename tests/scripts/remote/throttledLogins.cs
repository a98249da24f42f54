// A connection that must wait after wrong passwords is read once its wait is
// over, and until then its unread input costs the game nothing: the main loop
// still sleeps between the things it has to do. The profiler counts the
// loop's passes while a password sits unread on the telnet console and on
// the script debugger. Nothing is timed: each pass is set against the polls
// this script makes meanwhile, and a loop that spins makes hundreds of passes
// between two polls.

exec("support/profilerReport.cs");
exec("remote/support/remoteClients.cs");
%ports = freePorts();
$Wait::port = getWord(%ports, 0);
$Wait::dbgPort = getWord(%ports, 1);
telnetSetParameters($Wait::port, "console", "listen");

// --- Counting the main loop's passes -------------------------------------

// A report zeroes the counts: the one asked for here starts the window, and
// the one asked for when `%test` holds ends it. Then `%then` runs with the
// passes counted in between in $Wait::passes, and in $Wait::polls the polls
// made and the lines `%client` received meanwhile.
function countPassesUntil(%what, %client, %test, %then)
{
   $Wait::what = %what;
   $Wait::client = %client;
   $Wait::test = %test;
   $Wait::then = %then;
   $Wait::polls = -%client.lineCount;
   profilerDumpToFile(checkPath("start.txt"));
   schedule(20, 0, "pollWindow");
}

function pollWindow()
{
   $Wait::polls++;
   if (!eval("return " @ $Wait::test @ ";")) {
      if ($Wait::polls < 500)
         schedule(20, 0, "pollWindow");
      else {
         check("waited for " @ $Wait::what, false);
         checkDone();
      }
      return;
   }
   $Wait::polls += $Wait::client.lineCount;
   profilerDumpToFile(checkPath("end.txt"));
   $Wait::reads = 0;
   schedule(20, 0, "readWindow");
}

function readWindow()
{
   if (fileSize(checkPath("end.txt")) <= 0) {
      if ($Wait::reads++ < 500)
         schedule(20, 0, "readWindow");
      else {
         check("the profiler wrote its report", false);
         checkDone();
      }
      return;
   }
   $Wait::passes = profilerInvocations(readTextFile(checkPath("end.txt")), "MainLoop");
   fileDelete(checkPath("start.txt"));
   fileDelete(checkPath("end.txt"));
   eval($Wait::then);
}

// A pass for each poll and each line, a few for each connection's events
// and the frames in between: far below what a spinning loop makes.
function checkFewPasses(%what)
{
   check(%what @ ": " @ $Wait::passes @ " main loop passes for " @ $Wait::polls @ " polls",
         $Wait::passes >= 0 && $Wait::passes <= 4 * ($Wait::polls + 25));
}

profilerEnable(true);

// --- The telnet console --------------------------------------------------

// Three wrong passwords in one go: each waits for the one before, the
// connection is closed, and its address waits a second more.
$Wait::a = remote($Wait::port);
checkWaitFor("the first telnet connection", "$Wait::a.connected", "telnetGuesses();");

function telnetGuesses()
{
   $Wait::a.send("one\ntwo\nthree\n");
   checkWaitFor("the third wrong password", "$Wait::a.closed", "telnetSecond();");
}

function telnetSecond()
{
   check("three wrong passwords close the connection", strstr($Wait::a.lines, "Too many tries... cya.") >= 0);
   $Wait::b = remote($Wait::port);
   checkWaitFor("the telnet banner", "strstr($Wait::b.lines, \"Telnet Remote Console\") >= 0", "telnetWaiting();");
}

function telnetWaiting()
{
   $Wait::b.send("listen\n");
   countPassesUntil("the listen-only login", $Wait::b, "strstr($Wait::b.lines, \"Connected.\") >= 0", "telnetDone();");
}

function telnetDone()
{
   check("the waiting password is read once the wait is over", true);
   checkFewPasses("the telnet console waits without spinning");
   $Wait::b.disconnect();
   telnetSetParameters(0, "", "");
   dbgSetParameters($Wait::dbgPort, "dbgpass");
   debuggerGuess(0);
}

// --- The script debugger -------------------------------------------------

// Each wrong password closes the debugger's connection; after three the
// address waits a second.
function debuggerGuess(%i)
{
   if (%i == 3) {
      $Wait::debug = remote($Wait::dbgPort);
      checkWaitFor("the debugger connection", "$Wait::debug.connected", "debuggerWaiting();");
      return;
   }
   $Wait::guess[%i] = remote($Wait::dbgPort);
   checkWaitFor("debugger connection " @ %i, "$Wait::guess[" @ %i @ "].connected",
                "$Wait::guess[" @ %i @ "].send(\"wrong\\n\"); checkWaitFor(\"wrong password " @ %i @
                "\", \"$Wait::guess[" @ %i @ "].closed\", \"debuggerGuess(" @ %i + 1 @ ");\");");
}

function debuggerWaiting()
{
   check("wrong debugger passwords are refused", strstr($Wait::guess[2].lines, "PASS WrongPassword.") >= 0);
   $Wait::debug.send("dbgpass\n");
   countPassesUntil("the debugger login", $Wait::debug, "strstr($Wait::debug.lines, \"PASS Connected.\") >= 0", "debuggerDone();");
}

function debuggerDone()
{
   checkFewPasses("the debugger waits without spinning");
   dbgDisconnect();
   dbgSetParameters(0, "");
   profilerEnable(false);
   checkDone();
}
