// What the remote console tests share: finding free ports, and loopback
// clients that keep what they were sent.

// Whether the debugger could listen on `%port` (it says so when it cannot);
// it is left listening there with the password "dbgpass".
function debuggerListens(%port)
{
   return strstr(captureOutput("dbgSetParameters(" @ %port @ ", \"dbgpass\");"), "unable to listen") < 0;
}

// Two free ports, the second above the first, as "port debuggerPort"; the
// debugger holds the second.
function freePorts()
{
   for (%port = 20000 + getRealTime() % 20000; !debuggerListens(%port); %port++) {}
   dbgSetParameters(0, "");
   for (%dbgPort = %port + 1; !debuggerListens(%dbgPort); %dbgPort++) {}
   return %port SPC %dbgPort;
}

// A client keeps its state and every line it was sent, each followed by "|".
function TCPObject::onConnected(%this) { %this.connected = true; }
function TCPObject::onDisconnect(%this) { %this.closed = true; }
function TCPObject::onLine(%this, %line)
{
   %this.lines = %this.lines @ %line @ "|";
   %this.lineCount++;
}

function remote(%port)
{
   %r = new TCPObject();
   %r.connect("127.0.0.1:" @ %port);
   return %r;
}
