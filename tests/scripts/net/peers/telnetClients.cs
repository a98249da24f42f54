// The telnet console with clients as people use them (tests/net/streamPeers.py
// plays them): options negotiated before and between the keys, keys sent one
// by one with Enter as CR NUL or CR LF, a character split between packets, and
// a pasted line too long to run. remoteEchoOn() turns remote echo on for the
// second client.

telnetSetParameters($Game::argv3, "secret", "listen");
echo("LISTENING");

function remoteEchoOn()
{
   telnetSetParameters($Game::argv3, "secret", "listen", true);
   echo("REMOTE ECHO ON");
}
