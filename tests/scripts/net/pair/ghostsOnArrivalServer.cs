// The server of two engine processes on the loopback interface (see
// tools/netPair.sh; the port is the third argument). Sixteen objects are
// scoped always before the player joins; eight more are made in
// onGhostAlwaysObjectsReceived, where a game makes the joining player's
// objects, and eight a moment later. The player must get all 32.

check("the server port opens", setNetPort($Game::argv3));

for (%i = 0; %i < 16; %i++)
   new SimpleNetObject("Early" @ %i);

function makeObjects(%prefix)
{
   for (%i = 0; %i < 8; %i++)
      new SimpleNetObject(%prefix @ %i).setMessage(%prefix @ " " @ %i);
}

function GameConnection::onConnect(%client)
{
   $Server::client = %client;
   %client.activateGhosting();
}

function GameConnection::onGhostAlwaysObjectsReceived(%client)
{
   makeObjects("OnArrival");
   schedule(100, 0, makeObjects, "Later");
}

function serverCmdBye(%client)
{
   %client.delete("done");
}

function GameConnection::onDrop(%client, %reason)
{
   checkEq("the player leaves when it has its ghosts", %reason, "done");
   checkDone();
}
