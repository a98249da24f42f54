// The server browser of one game with nobody to answer it: a master that
// stays silent is asked three times, two seconds apart, before the query
// ends; a server that stays silent is pinged four times before it times out.
// Around them the heartbeat's messages and the edges of the query functions.
// (Port 9 is the discard port: nothing there answers datagrams.)

check("the game port opens", setNetPort(0));
$Q::silent = "IP:127.0.0.1:9";

function onServerQueryStatus(%status, %message, %progress)
{
   $Q::statuses = $Q::statuses @ %status @ "|" @ %message @ "|" @ %progress @ "\n";
   if (%status $= "update")
      $Q::updateTimes = trim($Q::updateTimes SPC getRealTime());
   if (%status $= "done")
      $Q::done = true;
}

// --- At once --------------------------------------------------------------------
checkEq("no servers before any query", getServerCount(), 0);
check("setServerInfo of a missing index is false", !setServerInfo(0));
checkEq("setServerInfo sets nothing then", $ServerInfo::Name, "");

check("a heartbeat with no masters says so",
   strstr(captureOutput("startHeartbeat();"), "No master servers found") >= 0);
$Pref::Master0 = "no address here";
check("a master without a colon is reported",
   strstr(captureOutput("startHeartbeat();"), "Bad master server address: no address here") >= 0);
$Pref::Master0 = "2:" @ $Q::silent;
check("the heartbeat goes to the master",
   strstr(captureOutput("startHeartbeat();"), "Sending heartbeat to master server [" @ $Q::silent @ "]") >= 0);
stopHeartbeat();
checkEq("cancelling with no query running prints nothing", captureOutput("cancelServerQuery();"), "");
checkEq("stopping with no query running prints nothing", captureOutput("stopServerQuery();"), "");

// --- A silent master ------------------------------------------------------------
$Q::log = new ConsoleLogger(QueryLog, checkPath("query.log"), false);
$Q::log.attach();
$pref::Net::RegionMask = 2;
queryMasterServer(0, "any", "any", 0, 255, 16, -1, 0, 0, 0);
checkWaitFor("the master query to end", "$Q::done", "silentMasterDone();");

function silentMasterDone()
{
   checkEq("the master query's progress", $Q::statuses,
      "start|Querying master server|0\n" @
      "update|Retrying the master server...|0\n" @
      "update|Retrying the master server...|0\n" @
      "done|No master servers found.|0\n");
   // Two seconds of game time: each request goes out while a time event is
   // handled, which on a busy machine comes a few milliseconds after the
   // time it counted.
   %apart = realTimeSince(getWord($Q::updateTimes, 0), getWord($Q::updateTimes, 1));
   check("the requests are two seconds apart (" @ %apart @ " ms)", %apart >= 1900);
   $Q::done = false;
   $Q::statuses = "";
   querySingleServer($Q::silent, 0);
   checkWaitFor("the single query to end", "$Q::done", "silentServerDone();");
}

function silentServerDone()
{
   checkEq("the single query's progress", $Q::statuses,
      "start|Refreshing server...|0\n" @
      "ping|Pinging servers: 0 left...|0.5\n" @ // the one server is given up
      "done|No servers found.|1\n");
   checkEq("nothing was found", getServerCount(), 0);

   querySingleServer($Q::silent, 0);
   check("a running query can be cancelled", strstr(captureOutput("cancelServerQuery();"), "Server query canceled.") >= 0);

   $Q::log.detach();
   %log = readTextFile(checkPath("query.log"));
   %lines = "Found master server " @ $Q::silent @ " in same region.\n" @
            "Requesting the server list from master server " @ $Q::silent @ " (2 tries left)...\n" @
            "Requesting the server list from master server " @ $Q::silent @ " (1 tries left)...\n" @
            "Requesting the server list from master server " @ $Q::silent @ " (0 tries left)...\n" @
            "Server list request to " @ $Q::silent @ " timed out.\n" @
            "There are no more master servers to try!\n" @
            "Pinging Server " @ $Q::silent @ " (3)...\n" @
            "Pinging Server " @ $Q::silent @ " (2)...\n" @
            "Pinging Server " @ $Q::silent @ " (1)...\n" @
            "Pinging Server " @ $Q::silent @ " (0)...\n" @
            "Ping to server " @ $Q::silent @ " timed out.\n";
   %at = 0;
   for (%i = 0; %i < getRecordCount(%lines) - 1; %i++) {
      %line = getRecord(%lines, %i);
      %found = strstr(getSubStr(%log, %at, 100000), %line @ "\n");
      check("in order: " @ %line, %found >= 0);
      if (%found >= 0)
         %at += %found + strlen(%line);
   }
   checkDone();
}
