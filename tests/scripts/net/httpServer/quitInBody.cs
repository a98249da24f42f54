// A game that quits from "onLine" while a compressed body of 500,000 empty
// lines arrives (tests/net/httpServer.py, /newlines) hears no further line:
// the rest of the body goes unread.

$Web::address = "127.0.0.1:" @ $Game::argv3;

function Body::onLine(%this, %line)
{
   $Web::lines++;
   if ($Web::lines == 1000) {
      // main.cs defines an empty onExit after this file has run.
      eval("function onExit() { quitChecked(); }");
      quit();
   }
}

function quitChecked()
{
   checkEq("lines after the quit", $Web::lines - 1000, 0);
   checkDone();
}

new HTTPObject(Body);
Body.get($Web::address, "/newlines");
