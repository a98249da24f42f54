// Compressed bodies a thousand times larger than what travels, from a real
// server (tests/net/httpServer.py): 500,000 empty lines in gzip of declared
// length, in gzip chunks and in deflate to the close, and 100,000 numbered
// lines in gzip that arrive over many reads. The game's own schedule keeps
// running while they arrive: a schedule that asks for every step sees an
// object hand on no more than a step's share of text (96,000 bytes, so as
// many empty lines) before it runs and another after, where a whole body
// used to arrive between two of its firings. That counts the engine's work,
// not the machine's speed. Every line still arrives, in order.

$Web::address = "127.0.0.1:" @ $Game::argv3;
$Web::objects = "Newlines NewlinesChunked NewlinesDeflate Numbered";

// Kept cheap: half a million calls each.
function Newlines::onLine(%this, %line)
{
   $Web::countNewlines++;
}
function NewlinesChunked::onLine(%this, %line)
{
   $Web::countNewlinesChunked++;
}
function NewlinesDeflate::onLine(%this, %line)
{
   $Web::countNewlinesDeflate++;
}
function Numbered::onLine(%this, %line)
{
   if (%line !$= $Web::countNumbered && $Web::disorder $= "")
      $Web::disorder = "line " @ $Web::countNumbered @ " is \"" @ %line @ "\"";
   $Web::countNumbered++;
}

function HTTPObject::onDisconnect(%this)
{
   $Web::ended[%this.getName()] = true;
}

$Web::countNumbered = 0;
for (%i = 0; %i < getWordCount($Web::objects); %i++) {
   %name = getWord($Web::objects, %i);
   new HTTPObject(%name);
   // "Newlines" fetches "/newlines".
   %name.get($Web::address, "/" @ strlwr(getSubStr(%name, 0, 1)) @ getSubStr(%name, 1, 100));
}

// Fires at every step: the lines each object handed on since the last firing.
function beat(%waited)
{
   %all = true;
   for (%i = 0; %i < getWordCount($Web::objects); %i++) {
      %name = getWord($Web::objects, %i);
      %since = $Web::count[%name] - $Web::seen[%name];
      if (%since > $Web::most[%name])
         $Web::most[%name] = %since;
      $Web::seen[%name] = $Web::count[%name];
      %all = %all && $Web::ended[%name];
   }
   // Half a million lines a body take a while where every check slows the script.
   if (%all || realTimeSince($Web::start) > 50000)
      fetched();
   else
      schedule(1, 0, "beat");
}
$Web::start = getRealTime();
schedule(1, 0, "beat");

function fetched()
{
   for (%i = 0; %i < getWordCount($Web::objects); %i++) {
      %name = getWord($Web::objects, %i);
      check(%name @ " ends", $Web::ended[%name]);
      check(%name @ ": at most two steps' share of lines between two firings, not " @ $Web::most[%name],
            $Web::most[%name] <= 192000);
      %name.delete();
   }
   checkEq("every empty line arrives (gzip)", $Web::countNewlines, 500000);
   checkEq("every empty line arrives (gzip in chunks)", $Web::countNewlinesChunked, 500000);
   checkEq("every empty line arrives (deflate)", $Web::countNewlinesDeflate, 500000);
   checkEq("every numbered line arrives", $Web::countNumbered, 100000);
   checkEq("in order", $Web::disorder, "");
   checkDone();
}
