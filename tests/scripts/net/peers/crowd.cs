// A hundred clients connect to a listening script server while the game is
// in a long frame (tests/net/streamPeers.py stops the process meanwhile):
// every one of them reaches the script and is greeted. The clients say
// "DONE" on a connection of their own once each has its greeting.

new TCPObject(CrowdServer);
CrowdServer.listen($Game::argv3);
echo("LISTENING");

function CrowdServer::onConnectRequest(%this, %address, %tag)
{
   %connection = new TCPObject("", %tag);
   %connection.send("hello\n");
   $Crowd::count++;
}

function TCPObject::onLine(%this, %line)
{
   if (%line $= "DONE") {
      checkEq("every client of the crowd reached the script", $Crowd::count - 1, 100);
      checkDone();
   }
}
