// Answers that end at their head, from a real server that keeps the
// connection open (tests/net/httpServer.py): a 204, and a 304 that names a
// length, hand on no line, say nothing and end at once rather than waiting
// for a body that never comes. A path's unreserved marks (- . _ ~) reach the
// server as they are.

$Web::address = "127.0.0.1:" @ $Game::argv3;

function HTTPObject::onLine(%this, %line)
{
   $Web::lines[%this.getName()] = $Web::lines[%this.getName()] @ %line @ "|";
}

function HTTPObject::onDisconnect(%this)
{
   $Web::ended[%this.getName()] = true;
}

$Web::logger = new ConsoleLogger(HeadOnlyLog, checkPath("console.log"), false);
$Web::logger.attach();

// object, TAB, page, TAB, its lines
$Web::table =
   "NoContent\t/noContent\t\n" @
   "NotModified\t/notModified\t\n" @
   "Unreserved\t/unreserved/a-b_c~d.e?x=-_~.\t/unreserved/a-b_c~d.e?x=-_~.|";
exec("net/support/fetchTable.cs");
startFetches();

function fetched()
{
   $Web::logger.detach();
   $Web::logger.delete();
   %log = readTextFile(checkPath("console.log"));
   for (%i = 0; %i < getRecordCount($Web::table); %i++) {
      %row = getRecord($Web::table, %i);
      %name = getField(%row, 0);
      %page = getField(%row, 1);
      check(%page @ " ends though the server keeps the connection open", $Web::ended[%name]);
      checkEq(%page @ ": its lines", $Web::lines[%name], getField(%row, 2));
      check(%page @ ": nothing is said of it", strstr(%log, "HTTPObject " @ %name @ ":") < 0);
      %name.delete();
   }
   checkDone();
}
