// Answers that are more than a status line, headers and plain text, from a
// real server (tests/net/httpServer.py): interim 1xx heads before the final
// answer are dropped, and its body still ends at its declared length on a
// connection the server keeps open; a body compressed though nobody asked
// (gzip, gzip in chunks, deflate) arrives as its text, and so does a body
// of several gzip members, and one in a gzip or deflate transfer coding; a
// body in a coding the engine does not read, or damaged, never reaches
// "onLine": a line names the coding and the connection closes.

$Web::address = "127.0.0.1:" @ $Game::argv3;

// The long line of the compressed pages: "0123456789" 7,000 times.
$Web::long = "0123456789";
while (strlen($Web::long) < 70000)
   $Web::long = $Web::long @ $Web::long;
$Web::long = getSubStr($Web::long, 0, 70000);

function HTTPObject::onLine(%this, %line)
{
   if (%line $= $Web::long)
      %line = "<the long line>";
   else if (strlen(%line) > 100)
      %line = "<" @ strlen(%line) @ " bytes>";
   $Web::lines[%this.getName()] = $Web::lines[%this.getName()] @ %line @ "|";
}

function HTTPObject::onDisconnect(%this)
{
   $Web::ended[%this.getName()] = true;
}

$Web::logger = new ConsoleLogger(CodingsLog, checkPath("console.log"), false);
$Web::logger.attach();

// object, TAB, page, TAB, its lines, TAB, the start of the line it prints
$Web::table =
   "Interim\t/interim\tafter the hints|last line|\t\n" @
   "Gzip\t/gzip\tshort|<the long line>|end, unended|\t\n" @
   "GzipChunked\t/gzipChunked\tshort|<the long line>|end, unended|\t\n" @
   "Deflate\t/deflate\tshort|<the long line>|end, unended|\t\n" @
   "Members\t/twoMembers\tfirst|second|\t\n" @
   "MembersChunked\t/twoMembersChunked\tfirst|second|\t\n" @
   "TransferGzip\t/transferGzip\tshort|<the long line>|end, unended|\t\n" @
   "TransferDeflate\t/transferDeflate\tshort|<the long line>|end, unended|\t\n" @
   "TransferBrotli\t/transferBrotli\t\tHTTPObject TransferBrotli: the answer's body is in the transfer coding \"br\"," @
      " which is not read here; the connection is closed.\n" @
   "Brotli\t/brotli\t\tHTTPObject Brotli: the answer's body is in the content coding \"br\", which is not read here;" @
      " the connection is closed.\n" @
   "BadGzip\t/badGzip\t\tHTTPObject BadGzip: the answer's gzip body is damaged (";
for (%i = 0; %i < getRecordCount($Web::table); %i++) {
   %row = getRecord($Web::table, %i);
   new HTTPObject(getField(%row, 0));
   getField(%row, 0).get($Web::address, getField(%row, 1));
}

// Every server here keeps its connection open: a fetch ends only where the
// engine sees its answer end. What did arrive is checked either way.
function waitForFetches(%waited)
{
   %all = true;
   for (%i = 0; %i < getRecordCount($Web::table); %i++)
      %all = %all && $Web::ended[getField(getRecord($Web::table, %i), 0)];
   if (%all || %waited >= 10000)
      fetched();
   else
      schedule(20, 0, "waitForFetches", %waited + 20);
}
schedule(0, 0, "waitForFetches", 0);

function fetched()
{
   $Web::logger.detach();
   $Web::logger.delete();
   %log = readTextFile(checkPath("console.log"));
   for (%i = 0; %i < getRecordCount($Web::table); %i++) {
      %row = getRecord($Web::table, %i);
      check(getField(%row, 1) @ " ends", $Web::ended[getField(%row, 0)]);
      checkEq(getField(%row, 1) @ ": its lines", $Web::lines[getField(%row, 0)], getField(%row, 2));
      // Only a refused body prints a line about its object.
      %said = getField(%row, 3);
      if (%said $= "")
         checkEq(getField(%row, 1) @ " says nothing", strstr(%log, "HTTPObject " @ getField(%row, 0) @ ":"), -1);
      else
         check(getField(%row, 1) @ " is named: " @ %log, strstr(%log, %said) >= 0);
      getField(%row, 0).delete();
   }
   checkDone();
}
