// A telnet client that reads slowly gets every line the console prints,
// in order: 100,000 lines printed in one frame (tests/net/streamPeers.py
// logs in, types printLines(), and reads only once the frame is over).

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
