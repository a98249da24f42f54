// The server of two engine processes on the loopback interface (see
// tools/netPair.sh; the port is the third argument). It refuses a wrong join
// password, answers chat with tagged strings, collects 50 numbered commands
// sent under simulated loss, ghosts an object whose text changes, and closes
// the connection with a reason.

$Pref::Server::Password = "open sesame";
check("the server port opens", setNetPort($Game::argv3));

new SimpleNetObject(Sign);
Sign.setMessage("first words");

function GameConnection::onConnectRequest(%client, %address, %name)
{
   $Server::requestFrom = %address;
   return "";
}

function GameConnection::onConnect(%client, %name)
{
   $Server::client = %client;
   checkEq("onConnect has the connect argument", %name, "Pat");
   check("the client is in ClientGroup", ClientGroup.isMember(%client));
   check("the client's address is on the loopback", strstr(%client.getAddress(), "IP:127.0.0.1:") == 0);
   %client.setSimulatedNetParams(0.3, 0);
   %client.activateGhosting();
}

function GameConnection::onGhostAlwaysObjectsReceived(%client)
{
   commandToClient(%client, 'Ready');
}

function serverCmdChat(%client, %text)
{
   commandToClient(%client, 'ChatLine', '%1 said: %2', "Pat", %text);
}

function serverCmdNumber(%client, %n)
{
   $Server::numbers = $Server::numbers @ %n @ " ";
   $Server::numberCount++;
   if ($Server::numberCount == 50) {
      commandToClient(%client, 'Numbers', $Server::numbers);
      Sign.setMessage("second words");
      commandToClient(%client, 'SignChanged');
   }
}

function serverCmdBye(%client)
{
   %client.delete("Goodbye from the server");
}

function GameConnection::onDrop(%client, %reason)
{
   if (%client != $Server::client)
      return;
   checkEq("onDrop has the reason given to delete", %reason, "Goodbye from the server");
   checkEq("the request came from the loopback", getSubStr($Server::requestFrom, 0, 13), "IP:127.0.0.1:");
   checkDone();
}
