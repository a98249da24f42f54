// The client of the set-up pair (see setupServer.cs).

$Client::host = "127.0.0.1:" @ $Game::argv3;

// No port is open yet: the connect says so at once.
$Client::early = new GameConnection();
%said = captureOutput("$Client::early.connect($Client::host);");
check("a connect before setNetPort names the mistake",
   strstr(%said, "NetConnection::connect - no network port is open: call setNetPort first\n") >= 0);
$Client::early.delete();

check("the client port opens", setNetPort(0));
new GameConnection(First);
First.connect($Client::host);

function GameConnection::onConnectionAccepted(%this)
{
   if (%this.getName() $= "Second") {
      commandToServer('Done');
      return;
   }
   // The host holds its port: a second game cannot have it, and says why.
   %said = captureOutput("$Client::taken = setNetPort(" @ $Game::argv3 @ ");");
   check("a taken port is refused", !$Client::taken);
   checkEq("with its reason", %said,
      "Binding server port to default IP\nUnable to initialize UDP - error 5\nUDP port " @ $Game::argv3 @ " is in use\n");
   check("a port opens again", setNetPort(0));
   new GameConnection(Second);
   Second.connect($Client::host);
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   checkEq("the host took the second join too", %this.getName() SPC %reason, "Second done");
   checkDone();
}
