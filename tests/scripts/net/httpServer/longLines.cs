// Lines longer than one receive from a real server (tests/net/httpServer.py):
// a 70,000-byte line of a page arrives whole, read by an HTTPObject and by a
// plain TCPObject speaking HTTP itself; a body that never ends its line is
// not handed out in pieces: past 16 MB the connection is closed, with a
// line saying why, and the script hears "onDisconnect".

$Web::address = "127.0.0.1:" @ $Game::argv3;

// The page's long line: "0123456789" 7,000 times.
$Web::long = "0123456789";
while (strlen($Web::long) < 70000)
   $Web::long = $Web::long @ $Web::long;
$Web::long = getSubStr($Web::long, 0, 70000);

// Lengths only: a fault would hand out a thousand 16 KB pieces.
function TCPObject::onLine(%this, %line)
{
   %name = %this.getName();
   $Web::count[%name]++;
   $Web::bytes[%name] += strlen(%line);
   if (strlen(%line) > 100)
      $Web::same[%name] = %line $= $Web::long;
   else
      $Web::short[%name] = $Web::short[%name] @ %line @ "|";
}

function TCPObject::onDisconnect(%this)
{
   $Web::ended[%this.getName()] = true;
}

function HTTPObject::onLine(%this, %line)
{
   Parent::onLine(%this, %line);
}

function HTTPObject::onDisconnect(%this)
{
   Parent::onDisconnect(%this);
}

function Raw::onConnected(%this)
{
   %this.send("GET /longLine HTTP/1.1\r\nHost: " @ $Web::address @ "\r\nConnection: close\r\n\r\n");
}

$Web::logger = new ConsoleLogger(LongLinesLog, checkPath("console.log"), false);
$Web::logger.attach();
new HTTPObject(Page);
new HTTPObject(Endless);
new TCPObject(Raw);
Page.get($Web::address, "/longLine");
Endless.get($Web::address, "/endless");
Raw.connect($Web::address);

// 16 MB arrive in packets of 1,500 bytes: on a busy machine that may take
// longer than the ten seconds checkWaitFor gives.
function waitForFetches(%waited)
{
   if ($Web::endedPage && $Web::endedEndless && $Web::endedRaw)
      fetched();
   else if (%waited >= 45000) {
      check("every fetch ends", false);
      checkDone();
   } else
      schedule(50, 0, "waitForFetches", %waited + 50);
}
schedule(0, 0, "waitForFetches", 0);

function fetched()
{
   $Web::logger.detach();
   $Web::logger.delete();
   %log = readTextFile(checkPath("console.log"));

   checkEq("the long line's page: lines", $Web::countPage, 3);
   checkEq("its short lines", $Web::shortPage, "short|end|");
   check("and the long one, whole", $Web::samePage);
   checkEq("the bytes of its lines", $Web::bytesPage, 70008);

   // The raw answer: status, headers, the empty line, then the body.
   check("a TCPObject has the long line whole too", $Web::sameRaw);
   checkEq("after the answer's head", getSubStr($Web::shortRaw, strstr($Web::shortRaw, "||"), 100), "||short|end|");
   checkEq("and with it, its lines", $Web::bytesRaw - strlen(strreplace($Web::shortRaw, "|", "")), 70000);

   checkEq("a line without end is never handed out in pieces", $Web::countEndless @ "/" @ $Web::bytesEndless, "/");
   check("its connection is closed with a line saying why: " @ %log,
         strstr(%log, "HTTPObject Endless: a line longer than 16777216 bytes arrived; the connection is closed.") >= 0);
   Page.delete();
   Endless.delete();
   Raw.delete();
   checkDone();
}
