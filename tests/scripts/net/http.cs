// An HTTPObject fetches a page from a tiny HTTP server written here with a
// listening TCPObject: the request goes out encoded, the answer's status line
// and headers are skipped, and its chunked body arrives as lines, a line that
// spans two chunks whole.

function listenOnFreePort(%object)
{
   for (%port = 20000 + getRealTime() % 20000; %port < 65000; %port++)
      if (strstr(captureOutput(%object @ ".listen(" @ %port @ ");"), "unable to listen") < 0)
         return %port;
   return 0;
}

function WebServer::onConnectRequest(%this, %address, %tag)
{
   new TCPObject(WebConnection, %tag);
}

// Serves one request: once its headers end, a chunked answer, then closes.
function WebConnection::onLine(%this, %line)
{
   $Web::request = $Web::request @ %line @ "|";
   if (%line !$= "")
      return;
   %this.send("HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "X-Note: skipped\r\n", "\r\n");
   // "first line\nsecond li" (0x14 bytes), then "ne\nthird" (8 bytes).
   %this.send("14\r\nfirst line\nsecond li\r\n", "8\r\nne\nthird\r\n", "0\r\n\r\n");
   %this.disconnect();
}

function Page::onConnected(%this)
{
   $Web::events = "connected|";
}

function Page::onLine(%this, %line)
{
   $Web::events = $Web::events @ %line @ "|";
}

function Page::onDisconnect(%this)
{
   $Web::events = $Web::events @ "disconnected";
}

new TCPObject(WebServer);
$Web::port = listenOnFreePort(WebServer);
check("the server listens", $Web::port > 0);
new HTTPObject(Page);
Page.get("localhost:" @ $Web::port, "/dir/a page.txt", "a=1&b=2");
checkWaitFor("the page", "strstr($Web::events, \"disconnected\") >= 0", "fetched();");

function fetched()
{
   checkEq("the request", $Web::request,
           "GET /dir/a%20page.txt?a=1%26b=2 HTTP/1.1|Host: localhost:" @ $Web::port @ "|Connection: close||");
   checkEq("the body's lines", $Web::events, "connected|first line|second line|third|disconnected");
   checkEq("HTTP objects are TCP objects", Page.isMemberOfClass("TCPObject"), 1);
   Page.delete();
   WebConnection.delete();
   WebServer.delete();
   checkDone();
}
