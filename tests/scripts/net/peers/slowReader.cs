// A script server hands a slow reader (tests/net/streamPeers.py reads at
// 2 MB/s through a small receive window) 10,000,000 bytes in one go and
// closes at once: every byte reaches the reader, in order, before the close.
// The reader says "DONE" on a connection of its own once it has checked.

new TCPObject(SlowServer);
SlowServer.listen($Game::argv3);
echo("LISTENING");

function SlowServer::onConnectRequest(%this, %address, %tag)
{
   %connection = new TCPObject("", %tag);
   $Slow::connections++;
}

function TCPObject::onLine(%this, %line)
{
   if (%line $= "SEND") {
      // 100,000 lines of 100 bytes: a number of six digits, then filler.
      %fill = "";
      for (%i = 0; %i < 93; %i++)
         %fill = %fill @ "-";
      for (%i = 0; %i < 100000; %i++)
         %this.send((100000 + %i) @ %fill @ "\n");
      %this.disconnect();
      %this.delete();
      echo("SENT");
   }
   else if (%line $= "DONE") {
      checkEq("the reader and its report are the only connections", $Slow::connections, 2);
      checkDone();
   }
}
