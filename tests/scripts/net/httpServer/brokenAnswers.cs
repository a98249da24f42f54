// Answers a game must not take for whole, from a real server
// (tests/net/httpServer.py): one that ends early (before its declared
// length, its last chunk, its gzip trailer or its head, by a close or a
// reset, or before any answer at all) hands on what did arrive, and a line
// names the object and what was missing; a head past the engine's bounds (too
// many lines, too many bytes, endless interim heads, an endless trailer) is
// refused with a line, and the connection closes. A big head within the
// bounds, and an empty body, are read as usual and say nothing. A chunk size
// line without a hex digit is damage too: it is named, and the connection closes.
// Answers that end at their head (a 204, and a 304 that names a length) end
// there, though the server keeps the connection open, with no line and
// nothing said; and a path's unreserved marks (- . _ ~) reach the server as
// they are.

$Web::address = "127.0.0.1:" @ $Game::argv3;

function HTTPObject::onLine(%this, %line)
{
   $Web::lines[%this.getName()] = $Web::lines[%this.getName()] @ %line @ "|";
}

function HTTPObject::onDisconnect(%this)
{
   $Web::ended[%this.getName()] = true;
}

$Web::logger = new ConsoleLogger(BrokenAnswersLog, checkPath("console.log"), false);
$Web::logger.attach();

// The lines of the page that ends early.
$Web::scores = "scores|alice 12|bob 7|carol 1234|";
// object, TAB, page, TAB, its lines, TAB, the line it prints after "HTTPObject <object>: "
$Web::table =
   "CutLength\t/cutLength\t" @ $Web::scores @ "\tthe answer ended after 33 of 1000 bytes.\n" @
   "CutChunked\t/cutChunked\t" @ $Web::scores @ "\tthe answer ended before its last chunk.\n" @
   "CutReset\t/cutReset\t" @ $Web::scores @ "\tthe answer ended after 33 of 1000 bytes.\n" @
   "CutGzip\t/cutGzip\t" @ $Web::scores @ "\tthe answer's gzip body ended before its end.\n" @
   "CutGzipLength\t/cutGzipLength\t" @ $Web::scores @ "\tthe answer's gzip body ended before its end.\n" @
   "CutHead\t/cutHead\t\tthe answer ended inside its head.\n" @
   "NoAnswer\t/noAnswer\t\tthe connection closed before an answer came.\n" @
   "ManyLines\t/manyLines\t\tthe answer's head has more than 256 lines; the connection is closed.\n" @
   "LongHead\t/longHead\t\tthe answer's head is longer than 65536 bytes; the connection is closed.\n" @
   "Interims\t/interims\t\tthe answer's head has more than 256 lines; the connection is closed.\n" @
   "LongTrailer\t/longTrailer\tbody|\tthe answer's trailer has more than 256 lines; the connection is closed.\n" @
   "ChunkNegative\t/chunkNegative\t" @ $Web::scores @ "\tthe answer's chunk size line \"-5\" holds no hex digit; the connection is closed.\n" @
   "ChunkNoDigits\t/chunkNoDigits\t" @ $Web::scores @ "\tthe answer's chunk size line \"zz\" holds no hex digit; the connection is closed.\n" @
   "BigHead\t/bigHead\tbody|\t\n" @
   "Empty\t/empty\t\t\n" @
   "NoContent\t/noContent\t\t\n" @
   "NotModified\t/notModified\t\t\n" @
   "Unreserved\t/unreserved/a-b_c~d.e?x=-_~.\t/unreserved/a-b_c~d.e?x=-_~.|\t";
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
      check(%page @ " ends", $Web::ended[%name]);
      checkEq(%page @ ": its lines", $Web::lines[%name], getField(%row, 2));
      // One line about the object, the one expected, or none.
      %said = "";
      for (%l = 0; %l < getRecordCount(%log); %l++)
         if (strstr(getRecord(%log, %l), "HTTPObject " @ %name @ ": ") == 0)
            %said = %said @ getSubStr(getRecord(%log, %l), strlen("HTTPObject " @ %name @ ": "), 1000) @ "|";
      checkEq(%page @ ": what it says", %said, getField(%row, 3) $= "" ? "" : getField(%row, 3) @ "|");
      %name.delete();
   }
   checkDone();
}
