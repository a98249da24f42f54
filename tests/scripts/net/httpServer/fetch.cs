// HTTPObject against a real HTTP/1.1 server (tests/net/httpServer.py, on the
// loopback port given as the third argument): a server that would keep the
// connection open ends the fetch and the unended last line arrives; a chunk
// header written without a blank is understood; a body stops at its declared
// length however much more the server sends; the Host header names the port.
// An answer ends at its last chunk or its declared length even where the
// server keeps the connection open: its last line arrives, and the object
// closes and hears "onDisconnect".

$Web::address = "127.0.0.1:" @ $Game::argv3;

function HTTPObject::onLine(%this, %line)
{
   $Web::lines[%this.getName()] = $Web::lines[%this.getName()] @ %line @ "|";
}

function HTTPObject::onDisconnect(%this)
{
   $Web::ended[%this.getName()] = true;
}

%pages = "KeepAlive NoSpace OverLong Echo ChunkedOpen ShortOpen";
for (%i = 0; %i < getWordCount(%pages); %i++) {
   %name = getWord(%pages, %i);
   new HTTPObject(%name);
   // "KeepAlive" fetches "/keepAlive".
   %name.get($Web::address, "/" @ strlwr(getSubStr(%name, 0, 1)) @ getSubStr(%name, 1, 100));
}
checkWaitFor("every fetch to end", "$Web::endedKeepAlive && $Web::endedNoSpace && $Web::endedOverLong && $Web::endedEcho" @
             " && $Web::endedChunkedOpen && $Web::endedShortOpen", "fetched();");

function fetched()
{
   checkEq("a keep-alive server's page, last line included", $Web::linesKeepAlive, "first line|last line without end|");
   checkEq("chunks framed by \"Transfer-Encoding:chunked\"", $Web::linesNoSpace, "one|two spans|three|");
   checkEq("a body stops at its declared length", $Web::linesOverLong, "12345|abc|");
   checkEq("the request's headers", $Web::linesEcho, "host=" @ $Web::address @ "|connection=close|");
   checkEq("a chunked answer on a connection kept open", $Web::linesChunkedOpen, "one chunk|last line, unended|");
   checkEq("a short answer on a connection kept open", $Web::linesShortOpen, "Hello from Python!|");
   KeepAlive.delete();
   NoSpace.delete();
   OverLong.delete();
   Echo.delete();
   ChunkedOpen.delete();
   ShortOpen.delete();
   checkDone();
}
