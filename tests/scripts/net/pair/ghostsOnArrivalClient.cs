// The client of two engine processes on the loopback interface (see
// ghostsOnArrivalServer.cs): every object the server scopes always arrives,
// those made while the player's ghosts were loading too.

check("the client port opens", setNetPort(0));

function GameConnection::onConnectionAccepted(%this)
{
   schedule(250, 0, "countGhosts", 0);
}

function countGhosts(%tries)
{
   // Ghosts come at the server's packet rate: a few seconds at most.
   if (ToServer.getGhostsActive() < 32 && %tries < 40) {
      schedule(250, 0, "countGhosts", %tries + 1);
      return;
   }
   checkEq("all 32 objects reached the player", ToServer.getGhostsActive(), 32);
   %arrived = 0;
   for (%i = 0; %i < ToServer.getCount(); %i++)
      if (ToServer.getObject(%i).getClassName() $= "SimpleNetObject")
         %arrived++;
   checkEq("the player's connection holds them", %arrived, 32);
   commandToServer('Bye');
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   checkEq("the server's reason arrives", %reason, "done");
   checkDone();
}

new GameConnection(ToServer);
ToServer.connect("127.0.0.1:" @ $Game::argv3);
