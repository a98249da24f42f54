// A server at the process's descriptor limit (tests/net/streamPeers.py
// lowers it and connects more clients than it leaves room for): the engine
// says once that connections wait, waits without spinning, and takes the
// waiting ones as the clients it has leave. Each client is greeted; the
// clients say "DONE" once every one of them was.

new TCPObject(LimitServer);
LimitServer.listen($Game::argv3);
echo("LISTENING");

function LimitServer::onConnectRequest(%this, %address, %tag)
{
   %connection = new TCPObject("", %tag);
   %connection.send("hello\n");
   $Limit::count++;
}

function TCPObject::onDisconnect(%this)
{
   %this.delete();
}

function TCPObject::onLine(%this, %line)
{
   if (%line $= "DONE") {
      checkEq("every client reached the script", $Limit::count - 1, 100);
      checkDone();
   }
}
