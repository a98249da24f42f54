// The telnet console listens at once on a port whose last session is still
// winding down (the game started again right after it ended with a client
// connected), and says why when it cannot listen at all
// (tests/net/streamPeers.py runs it three times; the third time, with
// "held", another program holds the port).

telnetSetParameters($Game::argv3, "secret", "listen");
if ($Game::argv4 $= "held")
   checkDone();
else
   echo("LISTENING");
