// The client of two engine processes on the loopback interface (see
// chatServer.cs).

check("the client port opens", setNetPort(0));
$Client::port = $Game::argv3;

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   checkEq("a wrong password is rejected", %reason, "CHR_PASSWORD");
   schedule(100, 0, "connectRight", %this.getId());
}

function GameConnection::onConnectionAccepted(%this)
{
   checkEq("the accepted connection is the server connection", %this.getServerConnection(), %this.getId());
   commandToServer('Chat', "hello over the wire");
}

// The server has the ghosts loaded: now the numbers, under loss.
function clientCmdReady()
{
   ToServer.setSimulatedNetParams(0.3, 0);
   for (%i = 1; %i <= 50; %i++)
      commandToServer('Number', %i);
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   checkEq("the server's reason arrives", %reason, "Goodbye from the server");
   checkDone();
}

function clientCmdChatLine(%line)
{
   checkEq("the chat line comes back with tagged text", detag(%line), "Pat said: hello over the wire");
}

function clientCmdNumbers(%list)
{
   %want = "";
   for (%i = 1; %i <= 50; %i++)
      %want = %want @ %i @ " ";
   checkEq("50 numbered commands arrive once and in order under loss", %list, %want);
}

function clientCmdSignChanged()
{
   schedule(1500, 0, "checkSign");
}

function checkSign()
{
   checkEq("one ghost is active", ToServer.getGhostsActive(), 1);
   %ghost = ToServer.resolveGhostID(4095);
   checkEq("the ghost is the server's SimpleNetObject", %ghost.getClassName(), "SimpleNetObject");
   $Client::log.detach();
   %text = "";
   %in = new FileObject();
   if (%in.openForRead("pairClient.log"))
      while (!%in.isEOF())
         %text = %text @ %in.readLine() @ "\n";
   %in.close();
   %in.delete();
   %first = strstr(%text, "Got message: first words");
   check("the ghost arrived with the first text", %first >= 0);
   check("the ghost follows the change", strstr(%text, "Got message: second words") > %first);
   commandToServer('Bye');
}

function connectWrong()
{
   %c = new GameConnection();
   %c.setJoinPassword("open barley");
   %c.setConnectArgs("Pat");
   %c.connect("127.0.0.1:" @ $Client::port);
}

function connectRight(%rejected)
{
   check("the rejected connection is gone", !isObject(%rejected));
   new GameConnection(ToServer);
   ToServer.setJoinPassword("open sesame");
   ToServer.setConnectArgs("Pat");
   ToServer.connect("127.0.0.1:" @ $Client::port);
}

$Client::log = new ConsoleLogger(PairLog, "pairClient.log", false);
$Client::log.attach();
schedule(300, 0, "connectWrong");
