// The host of the set-up pair (see tools/netPair.sh; the port is the third
// argument). It never calls allowConnections: a host takes players from the
// start. The client tries the mistakes that used to fail without a word (a
// connect before any port is open, a second game on this port), then joins
// from one port and again from another, and the second connection ends the
// test.

check("the server port opens", setNetPort($Game::argv3));

function GameConnection::onConnect(%client)
{
   $Server::joins++;
}

function serverCmdDone(%client)
{
   %client.delete("done");
}

function GameConnection::onDrop(%client, %reason)
{
   if (%reason !$= "done")
      return;
   checkEq("both joins were taken", $Server::joins, 2);
   checkDone();
}
