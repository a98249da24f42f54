// A game connection to the server of the same process: the handshake and
// its callbacks, remote commands with tagged strings, events, ghosting of
// SimpleNetObject with later updates, and the disconnect reason.

function GameConnection::onConnect(%client, %a, %b)
{
   $Local::connect = %a SPC %b;
}

function GameConnection::onConnectionAccepted(%this)
{
   $Local::accepted = %this;
}

function GameConnection::onDrop(%client, %reason)
{
   $Local::drop = %reason;
}

function GameConnection::onGhostAlwaysObjectsReceived(%client)
{
   $Local::ghostsReceived++;
}

function onGhostAlwaysStarted(%count)
{
   $Local::ghostAlwaysCount = %count;
}

function serverCmdHello(%client, %text, %n)
{
   $Local::hello = (%client == LocalClientConnection.getId()) SPC %text SPC %n;
   commandToClient(%client, 'Reply', 'Welcome %1 to %2', "friend", 'the game');
}

function clientCmdReply(%text)
{
   $Local::reply = %text;
}

function serverCmdCount(%client, %n)
{
   $Local::counted = $Local::counted @ %n @ " ";
}

// --- Tagged strings -------------------------------------------------------
%tag = addTaggedString("Greetings");
checkEq("a tag is the marker and an id", getSubStr(%tag, 0, 1), "\x01");
checkEq("getTaggedString reads it back", getTaggedString(%tag), "Greetings");
checkEq("the same text is the same tag", addTaggedString("Greetings"), %tag);
removeTaggedString(%tag);
checkEq("one removal leaves the second reference", getTaggedString(%tag), "Greetings");
removeTaggedString(%tag);
checkEq("the last removal frees it", getTaggedString(%tag), "");
checkEq("a literal tag has its text", getTaggedString('Literal text'), "Literal text");
checkEq("buildTaggedString fills placeholders", buildTaggedString('%1 meets %2', "Ann", "Bob"), "Ann meets Bob");
checkEq("buildTaggedString stops at a missing argument", buildTaggedString('a %1 b %3 c', "x", "y"), "a x b ");
%out = captureOutput("removeTaggedString('Literal text');");
check("removing an engine-only tag is refused", strstr(%out, "removeTaggedString failed!") >= 0);

// --- Connecting ------------------------------------------------------------
new SimpleNetObject(Beacon);
new GameConnection(ToServer);
ToServer.setConnectArgs("alpha", "beta");
checkEq("connectLocal succeeds", ToServer.connectLocal(), "");
checkEq("onConnect has the connect arguments", $Local::connect, "alpha beta");
checkEq("onConnectionAccepted ran on the client", $Local::accepted, ToServer.getId());
check("the server end is LocalClientConnection", isObject(LocalClientConnection));
check("the server end joined ClientGroup", ClientGroup.isMember(LocalClientConnection));
checkEq("a local connection's address", ToServer.getAddress(), "local");
checkEq("getServerConnection finds the client end", ToServer.getServerConnection(), ToServer.getId());

LocalClientConnection.activateGhosting();
commandToServer('Hello', "hi there", 42);
for (%i = 0; %i < 20; %i++)
   commandToServer('Count', %i);
msg(ToServer, "simple message");

schedule(1500, 0, "afterConnect");

function afterConnect()
{
   checkEq("serverCmd gets the client and arguments", $Local::hello, "1 hi there 42");
   checkEq("tagged arguments expand on the client", detag($Local::reply), "Welcome friend to the game");
   %want = "";
   for (%i = 0; %i < 20; %i++)
      %want = %want @ %i @ " ";
   checkEq("remote commands arrive once and in order", $Local::counted, %want);

   checkEq("onGhostAlwaysStarted counts the objects", $Local::ghostAlwaysCount, 1);
   checkEq("the server heard the ghosts were loaded", $Local::ghostsReceived, 1);
   checkEq("one ghost is active", ToServer.getGhostsActive(), 1);
   %index = LocalClientConnection.getGhostID(Beacon);
   checkEq("ghost-always objects take the highest index", %index, 4095);
   %ghost = ToServer.resolveGhostID(%index);
   check("the ghost exists on the client", isObject(%ghost) && %ghost != Beacon.getId());
   checkEq("the ghost is a SimpleNetObject", %ghost.getClassName(), "SimpleNetObject");
   checkEq("the server object resolves by index", LocalClientConnection.resolveObjectFromGhostIndex(%index), Beacon.getId());
   checkEq("resolveGhostID outside the table", ToServer.resolveGhostID(5000), 0);
   checkEq("the ghost knows its index", %ghost.getGhostID(), %index);

   $Local::log = new ConsoleLogger(LocalLog, "localConnection.log", false);
   $Local::log.attach();
   Beacon.setMessage("Changed text");
   new SimpleNetObject(Latecomer);
   Latecomer.setMessage("Late");
   schedule(1000, 0, "afterUpdate");
}

function afterUpdate()
{
   $Local::log.detach();
   $Local::log.delete();
   %text = "";
   %in = new FileObject();
   if (%in.openForRead("localConnection.log"))
      while (!%in.isEOF())
         %text = %text @ %in.readLine() @ "\n";
   %in.close();
   %in.delete();
   fileDelete("localConnection.log");
   check("an update follows the server's copy", strstr(%text, "Got message: Changed text") >= 0);
   check("an object made later is ghosted too", strstr(%text, "Got message: Late") >= 0);
   checkEq("two ghosts are active", ToServer.getGhostsActive(), 2);

   LocalClientConnection.delete("Server closing");
   schedule(200, 0, "afterDrop");
}

function afterDrop()
{
   checkEq("onDrop has the reason", $Local::drop, "Server closing");

   // The rest of the script face.
   checkEq("getPing of a local connection", ToServer.getPing() >= 0, 1);
   checkEq("getPacketLoss is reported in percent", ToServer.getPacketLoss(), 0);
   ToServer.setSimulatedNetParams(0.5, 10);
   ToServer.checkMaxRate();
   %out = captureOutput("ToServer.getGhostID(NoSuchThing);");
   check("getGhostID of an unknown object", strstr(%out, "NetConnection::serverToGhostID - could not find specified object") >= 0);
   %out = captureOutput("Beacon.scopeToClient(NoSuchClient);");
   check("scopeToClient needs a connection", strstr(%out, "NetObject::scopeToClient: Couldn't find connection NoSuchClient") >= 0);
   %out = captureOutput("Beacon.clearScopeToClient(NoSuchClient);");
   check("clearScopeToClient needs a connection", strstr(%out, "NetObject::clearScopeToClient: Couldn't find connection NoSuchClient") >= 0);
   %out = captureOutput("new GameConnection(Elsewhere); Elsewhere.connect(\"ip:300.1.2.3.4.5\");");
   check("an unparsable address is refused", strstr(%out, "NetConnection::connect: invalid address - ip:300.1.2.3.4.5") >= 0);
   Elsewhere.delete();
   checkEq("server connections are gone", ClientGroup.getCount(), 0);

   // A folder of this run's own (no script function removes folders).
   %dir = "netScratch/run" @ getRealTime();
   check("createDirectory makes a folder", createDirectory(%dir));
   check("createDirectory of an existing folder", !createDirectory(%dir));
   check("createDirectory refuses a path outside the game", !createDirectory("../netEscape"));
   %file = new FileObject();
   %file.openForWrite(%dir @ "/note.txt");
   %file.writeLine("hello");
   %file.close();
   %file.delete();
   %out = captureOutput("$Local::deleted = deleteFile(\"" @ %dir @ "/note.txt\");");
   check("deleteFile removes a known file", $Local::deleted && strstr(%out, "Deleting file '" @ %dir @ "/note.txt'...") >= 0);
   %out = captureOutput("$Local::deleted = deleteFile(\"netScratch/none.txt\");");
   check("deleteFile of an unknown file", !$Local::deleted && strstr(%out, "Unable to delete file 'netScratch/none.txt'...") >= 0);
   checkDone();
}
