// The browsing side of the server browser test (see browserServer.cs): it
// finds the hosting engine by name, on the LAN and through the fake master
// (whose list also holds a server that never answers, and whose second list
// packet comes only when asked for again), filters it out by its password,
// and at last connects to it.

check("the client port opens", setNetPort(0));
$Q::server = "IP:127.0.0.1:" @ $Game::argv3;
$Q::master = "IP:127.0.0.1:" @ $Game::argv4;
$Q::silent = "IP:127.0.0.1:9";
$Pref::Master0 = "2:" @ $Q::master;
$pref::Net::RegionMask = 2;

function onServerQueryStatus(%status, %message, %progress)
{
   if (%status $= "done") {
      $Q::done = true;
      $Q::doneMessage = %message;
   }
}

function onClearGameTypes() { $Q::types = "["; }
function onAddGameType(%type) { $Q::types = $Q::types @ %type @ ";"; }
function onClearMissionTypes() { $Q::types = $Q::types @ "]["; }
function onAddMissionType(%type) { $Q::types = $Q::types @ %type @ ";"; }

function runQuery(%what, %call, %then)
{
   $Q::done = false;
   $Q::doneMessage = "";
   $Q::log = new ConsoleLogger(QueryLog, checkPath(%then @ ".log"), false);
   $Q::log.attach();
   eval(%call);
   checkWaitFor(%what, "$Q::done", "$Q::log.detach(); $Q::log.delete(); $Q::text = readTextFile(checkPath(\"" @ %then @ ".log\")); " @ %then @ "();");
}

function logHas(%line)
{
   return strstr($Q::text, %line @ "\n") >= 0;
}

runQuery("the single server query", "querySingleServer($Q::server, 0);", "singleDone");

function singleDone()
{
   checkEq("one server found by name", $Q::doneMessage, "One server found.");
   check("its record is there", setServerInfo(0));
   checkEq("address", $ServerInfo::Address, $Q::server);
   checkEq("name, cut to 24 characters", $ServerInfo::Name, "Quessa Test Server With ");
   checkEq("game type", $ServerInfo::GameType, "Rally");
   checkEq("mission type", $ServerInfo::MissionType, "Laps");
   checkEq("mission name without its extension", $ServerInfo::MissionName, "canyon");
   checkEq("state from onServerInfoQuery", $ServerInfo::State, "Round 1");
   checkEq("info", $ServerInfo::Info, "Find me");
   checkEq("players", $ServerInfo::PlayerCount, 3);
   checkEq("maximum players", $ServerInfo::MaxPlayers, 12);
   checkEq("bots", $ServerInfo::BotCount, 1);
   checkEq("version", $ServerInfo::Version, 1420);
   checkEq("dedicated", $ServerInfo::Dedicated, 1);
   checkEq("password", $ServerInfo::Password, 1);
   checkEq("not a favourite", $ServerInfo::Favorite, 0);
   check("status says it responded", $ServerInfo::Status & 0x40000000);
   if ($Game::argv5)
      runQuery("the LAN query", "queryLanServers(" @ $Game::argv3 @ ", 0, \"\", \"\", 0, 255, 16, -1, 0, 0, 0);",
         "lanDone");
   else {
      echo("Broadcasts do not reach this machine's sockets: the LAN query is not run.");
      masterQuery();
   }
}

function lanDone()
{
   checkEq("one server found on the LAN", $Q::doneMessage, "One server found.");
   check("its record is there", setServerInfo(0));
   // The answer to a broadcast comes from the host's LAN address.
   checkEq("the LAN server is the hosting engine", getSubStr($ServerInfo::Address,
      strlen($ServerInfo::Address) - strlen($Game::argv3) - 1, 10), ":" @ $Game::argv3);
   check("the broadcast went out once", strstr($Q::text, "LAN server ping: IP:Broadcast:" @ $Game::argv3 @ "...") >= 0);
   masterQuery();
}

function masterQuery()
{
   runQuery("the master query", "queryMasterServer(0, \"rally\", \"any\", 0, 255, 16, -1, 0, 0, 0);", "masterDone");
}

function masterDone()
{
   checkEq("the master lists the hosting engine", $Q::doneMessage, "One server found.");
   check("its record is there", setServerInfo(0));
   checkEq("address", $ServerInfo::Address, $Q::server);
   checkEq("game type", $ServerInfo::GameType, "Rally");
   checkEq("the master's game types", $Q::types, "[Rally;][Laps;");
   check("the master of our region", logHas("Found master server " @ $Q::master @ " in same region."));
   check("a missing list packet is asked for again", logHas("Rerequesting server list packet #2..."));
   check("the silent server times out", logHas("Ping to server " @ $Q::silent @ " timed out."));
   runQuery("the filtered master query", "queryMasterServer(0, \"any\", \"any\", 0, 255, 16, -1, 0, 0, 2);",
      "filteredDone");
}

function filteredDone()
{
   checkEq("a password-protected server is filtered out", $Q::doneMessage, "No servers found.");
   check("and says why", logHas("Server " @ $Q::server @ " filtered out by no-password flag."));
   checkEq("the list is empty", getServerCount(), 0);
   new GameConnection(ToServer);
   ToServer.setJoinPassword("pw");
   ToServer.setConnectArgs("Pat");
   ToServer.connect($Q::server);
}

function GameConnection::onConnectionAccepted(%this)
{
   check("the found server takes the connection", true);
   checkDone();
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   check("the found server takes the connection: " @ %reason, false);
   checkDone();
}
