// A TCPObject listening and others connecting to it in the same game: lines
// travel both ways, the listener's script claims a connection by creating an
// object for it, a connection nobody claims is closed, and a last line
// without its end arrives when the peer disconnects.

// Listens on a free port (it says so when it cannot) and returns it.
function listenOnFreePort(%object)
{
   for (%port = 20000 + getRealTime() % 20000; %port < 65000; %port++)
      if (strstr(captureOutput(%object @ ".listen(" @ %port @ ");"), "unable to listen") < 0)
         return %port;
   return 0;
}

function Server::onConnectRequest(%this, %address, %tag)
{
   $Net::requestAddress = %address;
   $Net::requestTag = %tag;
   new TCPObject(Peer, %tag);
}

function Peer::onLine(%this, %line)
{
   $Net::peerLines = $Net::peerLines @ %line @ "|";
}

function Client::onConnected(%this)
{
   $Net::clientConnected = true;
}

function Client::onLine(%this, %line)
{
   $Net::clientLines = $Net::clientLines @ %line @ "|";
}

function Client::onDisconnect(%this)
{
   $Net::clientEvents = $Net::clientLines @ "disconnect";
}

function Knock::onDisconnect(%this)
{
   $Net::knockClosed = true;
}

new TCPObject(Server);
new TCPObject(Client);
$Net::port = listenOnFreePort(Server);
check("the server listens", $Net::port > 0);
Client.connect("127.0.0.1:" @ $Net::port);
checkWaitFor("the connection", "$Net::clientConnected && isObject(Peer)", "connected();");

function connected()
{
   checkEq("the request names the peer", getSubStr($Net::requestAddress, 0, 13), "IP:127.0.0.1:");
   check("and the new connection", $Net::requestTag > 0);
   checkEq("every TCP object is in the TCP group", TCPGroup.getCount(), 3);
   // Each argument goes out as it is; the lines are cut where they end.
   Client.send("hello\r\nwor", "ld\n");
   checkWaitFor("the client's lines", "$Net::peerLines $= \"hello|world|\"", "answer();");
}

function answer()
{
   Peer.send("bye\n", "last");
   Peer.disconnect();
   checkWaitFor("the disconnect", "$Net::clientEvents !$= \"\"", "disconnected();");
}

function disconnected()
{
   checkEq("the last line comes before the disconnect", $Net::clientEvents, "bye|last|disconnect");
   Peer.delete();

   // Nobody claims this one: it is closed at once.
   new TCPObject(Unclaimed);
   %port = listenOnFreePort(Unclaimed);
   new TCPObject(Knock);
   Knock.connect("127.0.0.1:" @ %port);
   checkWaitFor("the unclaimed connection to close", "$Net::knockClosed", "finish();");
}

function finish()
{
   // A socket that no connect request offers cannot be taken over.
   %thief = new TCPObject(Thief, $Net::requestTag);
   check("taking over a socket nobody offers fails", !isObject(%thief));
   Server.delete();
   Client.delete();
   Unclaimed.delete();
   Knock.delete();
   checkEq("deleted objects leave the TCP group", TCPGroup.getCount(), 0);
   checkDone();
}
