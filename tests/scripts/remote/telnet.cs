// The telnet console and the script debugger listen on the ports scripts give
// them, on this machine, with no client: a port one of them holds cannot be
// taken by the other until it is given back.

exec("remote/support/remoteClients.cs");

// A free port: the debugger takes it, then lets it go again.
for (%port = 20000 + getRealTime() % 20000; !debuggerListens(%port); %port++) {}
dbgSetParameters(0, "");
checkEq("no debugger client", dbgIsConnected(), 0);
dbgDisconnect();

telnetSetParameters(%port, "console", "listen");
checkEq("the telnet console holds its port", captureOutput("dbgSetParameters(" @ %port @ ", \"secret\");"),
        "Binding server port to default IP\nDebugger: unable to listen on port " @ %port @ ".\n");
telnetSetParameters(%port, "other", "passwords", true);
check("the same port again changes nothing", !debuggerListens(%port));
telnetSetParameters(0, "", "");
check("port 0 gives the port back", debuggerListens(%port));
dbgSetParameters(0, "");
telnetSetParameters(%port, "console", "listen");
check("and so does the debugger", !debuggerListens(%port));
telnetSetParameters(0, "", "");
dbgSetParameters(0, "");

// Both keep running through frames without a client.
schedule(100, 0, "finish");
function finish()
{
   checkEq("still no debugger client", dbgIsConnected(), 0);
   checkDone();
}
