// More objects scoped always than a connection ghosts: the host says so when
// ghosting starts, naming the bound, rather than leaving the rest unsent in
// silence.

for (%i = 0; %i < 4100; %i++)
   new SimpleNetObject();
new GameConnection(ToServer);
checkEq("connectLocal succeeds", ToServer.connectLocal(), "");
%out = captureOutput("LocalClientConnection.activateGhosting();");
check("the host names the bound and what goes unsent", strstr(%out,
   ": 4100 objects are scoped always, but a connection ghosts at most 4096: 4 of them never reach its peer.") >= 0);
LocalClientConnection.delete("Done");
checkDone();
