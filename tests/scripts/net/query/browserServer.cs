// The hosting side of the server browser test: tests/net/queryPair.py runs it
// with the fake master, passing this game's port, the master's port and
// whether broadcasts reach this machine. It beats to the master, answers the
// master's detail request and every browser's pings and detail requests, and
// ends when the browser connects to it.

$Pref::Server::Name = "Quessa Test Server With A Long Name";
$Pref::Server::Info = "Find me";
$Pref::Server::MaxPlayers = 12;
$Pref::Server::Password = "pw";
$Pref::Server::RegionMask = 2;
$Server::ServerType = "MultiPlayer";
$Server::GameType = "Rally";
$Server::MissionType = "Laps";
$Server::MissionName = "canyon.mis";
$Server::Dedicated = true;
$Server::PlayerCount = 3;
$Server::BotCount = 1;
$Server::GuidList = "101\t102";
$Pref::Master0 = "2:IP:127.0.0.1:" @ $Game::argv4;

$Server::log = new ConsoleLogger(ServerLog, checkPath("server.log"), false);
$Server::log.attach();
check("the server port opens", setNetPort($Game::argv3));
startHeartbeat();

function onServerInfoQuery()
{
   $Server::infoQueries++;
   return "Round" SPC $Server::infoQueries;
}

function GameConnection::onConnectRequest(%client, %address, %name)
{
   return "";
}

function GameConnection::onConnect(%client, %name)
{
   $Server::log.detach();
   %log = readTextFile(checkPath("server.log"));
   %master = "IP:127.0.0.1:" @ $Game::argv4;
   check("the heartbeat went to the master", strstr(%log, "Sending heartbeat to master server [" @ %master @ "]") >= 0);
   check("the master's detail request is known as the master's",
      strstr(%log, "Received info request from a master server [" @ %master @ "].") >= 0);
   // One by name, one on the LAN (when broadcasts arrive) and two through the master.
   check("every detail request ran onServerInfoQuery", $Server::infoQueries >= ($Game::argv5 ? 4 : 3));
   schedule(500, 0, "checkDone");
}
