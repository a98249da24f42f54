// A telnet client that reads slowly gets every line the console prints,
// in order: 100,000 lines printed in one frame (tests/net/streamPeers.py
// logs in, types printLines(), and reads only once the frame is over).

// Printing and sending 5 MB takes a loaded processor over a minute; the
// peer waits up to two for each of its reads.
cancel($Check::timeout);
$Check::timeout = schedule(240000, 0, "checkTimedOut");

telnetSetParameters($Game::argv3, "secret", "listen");
echo("LISTENING");

function printLines()
{
   %fill = "";
   for (%i = 0; %i < 48; %i++)
      %fill = %fill @ ".";
   for (%i = 0; %i < 100000; %i++)
      echo("line " @ (100000 + %i) SPC %fill);
   echo("PRINTED");
}
