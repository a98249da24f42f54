// Logging in to the telnet console and the script debugger from this same
// game over the loopback: new passwords on the same port take effect at
// once, a wrong password makes the next try wait, connections that never
// log in make room for one that does and are told why, and an idle
// connection cannot keep the real client off the debugger. (A login has a
// minute: the unit tests let that minute pass on a clock of their own.)

exec("remote/support/remoteClients.cs");
%ports = freePorts();
$Login::port = getWord(%ports, 0);
$Login::dbgPort = getWord(%ports, 1);

telnetSetParameters($Login::port, "first", "firstListen");
telnetSetParameters($Login::port, "second", "secondListen");

// Traced calls never show a password handed to the remote consoles.
function passOn(%password) { return %password; }
%traced = captureOutput("trace(1); passOn(\"secondListen\"); passOn(\"dbgpass\"); passOn(\"plain\"); trace(0);");
check("trace hides the passwords: " @ expandEscape(%traced),
      strstr(%traced, "passOn(<hidden>)") >= 0 && strstr(%traced, "secondListen") < 0 && strstr(%traced, "dbgpass") < 0);
check("and shows other arguments", strstr(%traced, "passOn(plain)") >= 0);

// 1. The old password is refused, and the next try waits for it.
$Login::a = remote($Login::port);
checkWaitFor("the first connection", "$Login::a.connected", "tryOldPassword();");

function tryOldPassword()
{
   $Login::sentAt = getRealTime();
   $Login::a.send("first\n", "second\n", "echo(\"remote \" @ 6 * 7);\n");
   checkWaitFor("the console's answers", "strstr($Login::a.lines, \"remote 42\") >= 0", "loggedIn();");
}

function loggedIn()
{
   %nope = strpos($Login::a.lines, "Nope... try agian.");
   check("the old password is refused", %nope >= 0);
   check("once", strpos($Login::a.lines, "Nope", %nope + 1) < 0);
   check("and the new one opens the console", strpos($Login::a.lines, "remote 42", %nope) > %nope);
   %waited = realTimeSince($Login::sentAt);
   check("the try after a wrong one waited (" @ %waited @ " ms)", %waited >= 250);
   // 2. Idle connections fill the table (the logged-in one holds a place
   // too), one after the other as the console takes them in; each newcomer
   // beyond still gets a prompt, and the oldest idle one is closed to make
   // room.
   connectIdle(0);
}

function connectIdle(%i)
{
   if (%i == 32) {
      oneMore();
      return;
   }
   $Login::idle[%i] = remote($Login::port);
   checkWaitFor("idle connection " @ %i, "strstr($Login::idle[" @ %i @ "].lines, \"Telnet Remote Console\") >= 0",
                "connectIdle(" @ %i + 1 @ ");");
}

function oneMore()
{
   $Login::b = remote($Login::port);
   checkWaitFor("room for one more", "$Login::idle[1].closed && strstr($Login::b.lines, \"Telnet Remote Console\") >= 0",
                "adminLogsIn();");
}

function adminLogsIn()
{
   check("the oldest idle connections made room", $Login::idle[0].closed && !$Login::idle[2].closed);
   check("and were told why: " @ $Login::idle[0].lines,
         strstr($Login::idle[0].lines, "Enter Password:||Too many connections waiting to log in... cya.|") >= 0);
   $Login::b.send("secondListen\n");
   checkWaitFor("the listen-only login", "strstr($Login::b.lines, \"Connected.\") >= 0", "idleKept();");
}

function idleKept()
{
   check("a newcomer logs in while the table is full", true);
   check("a logged-in one stays", !$Login::b.closed);
   // 3. The debugger: an idle connection, then the real client.
   dbgSetParameters($Login::dbgPort, "dbgpass");
   $Login::squatter = remote($Login::dbgPort);
   checkWaitFor("the idle debugger connection", "$Login::squatter.connected", "realDebugClient();");
}

function realDebugClient()
{
   $Login::debug = remote($Login::dbgPort);
   checkWaitFor("the debug client", "$Login::debug.connected", "debugLogin();");
}

function debugLogin()
{
   $Login::debug.send("dbgpass\n");
   checkWaitFor("the debugger's answer", "strstr($Login::debug.lines, \"PASS Connected.\") >= 0", "finish();");
}

function finish()
{
   check("the idle connection made way", $Login::squatter.closed);
   check("the debugger has its client", dbgIsConnected());
   dbgDisconnect();
   dbgSetParameters(0, "");
   telnetSetParameters(0, "", "");
   checkDone();
}
