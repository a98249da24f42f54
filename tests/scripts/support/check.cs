// The checks every script test uses. A test file calls check...() as often as
// it likes and ends with checkDone(), which prints the verdict the test runner
// looks for and quits.
//
// Tests run side by side in one game folder, so every file a test makes goes
// below its own scratch folder, checkPath(name).

$Check::count = 0;
$Check::failed = 0;
// "sim/objects.cs" gives "sim_objects".
$Check::name = strreplace(filePath($Game::argv2) @ "_" @ fileBase($Game::argv2), "/", "_");
$Check::dir = "scratch/" @ $Check::name;
createPath($Check::dir @ "/");

function check(%what, %ok)
{
   $Check::count++;
   if (!%ok) {
      $Check::failed++;
      error("FAIL: " @ %what);
   }
}

function checkEq(%what, %got, %want)
{
   checkCompared(%what, %got, %want, %got $= %want);
}

// As checkEq, letter case included ($= ignores it): for texts whose
// spelling is what is checked.
function checkExact(%what, %got, %want)
{
   checkCompared(%what, %got, %want, strcmp(%got, %want) == 0);
}

function checkCompared(%what, %got, %want, %same)
{
   $Check::count++;
   if (!%same) {
      $Check::failed++;
      error("FAIL: " @ %what @ ": got \"" @ expandEscape(%got) @ "\", want \"" @ expandEscape(%want) @ "\"");
   }
}

// A path inside this test's own scratch folder.
function checkPath(%name)
{
   return $Check::dir @ "/" @ %name;
}

// Writes `%text` as lines (one per line feed in it) and returns whether the
// file opened; each line ends in CR LF as FileObject writes them.
function writeTextFile(%path, %text)
{
   %file = new FileObject();
   %ok = %file.openForWrite(%path);
   if (%ok)
      for (%i = 0; %i < getRecordCount(%text); %i++)
         %file.writeLine(getRecord(%text, %i));
   %file.close();
   %file.delete();
   return %ok;
}

// Every line of a file, each ending in a line feed; "<missing>" when the file
// cannot be read.
function readTextFile(%path)
{
   %file = new FileObject();
   if (%file.openForRead(%path)) {
      %text = "";
      while (!%file.isEOF())
         %text = %text @ %file.readLine() @ "\n";
   } else
      %text = "<missing>";
   %file.close();
   %file.delete();
   return %text;
}

// Runs `%code` with the console captured and returns every line it printed,
// each line ending in a line feed.
function captureOutput(%code)
{
   %path = checkPath("captured.log");
   %logger = new ConsoleLogger(CheckCapture, %path, false);
   %logger.attach();
   eval(%code);
   %logger.detach();
   %logger.delete();
   %text = readTextFile(%path);
   fileDelete(%path);
   return %text;
}

// Milliseconds from the getRealTime() reading `%start` to `%now` (by default
// the present). Script variables hold numbers in single precision, and the
// tick count counts from boot: past 2^24 ms (4.7 hours up) a stored reading
// loses whole milliseconds, and past 24.8 days it turns negative. So the
// readings are split in integer arithmetic, which is exact, into parts small
// enough for single precision; the result is meant for spans under a few
// minutes.
function realTimeSince(%start, %now)
{
   if (%now $= "")
      %now = getRealTime();
   %high = (%now >> 20) - (%start >> 20);
   if (%high < -2048)
      %high += 4096;
   return %high * 1048576 + (%now & 1048575) - (%start & 1048575);
}

// Calls the function `%fn` once `%ms` milliseconds of real time have passed,
// for what follows the real clock rather than the game's (a sound playing).
function afterRealTime(%ms, %fn, %start)
{
   if (%start $= "")
      %start = getRealTime();
   if (realTimeSince(%start) < %ms)
      schedule(50, 0, "afterRealTime", %ms, %fn, %start);
   else
      call(%fn);
}

// Runs the statement `%then` once the expression `%test` holds, polling every
// few milliseconds of game time while frames pass; after a minute of them (a
// sanitized build on a busy machine may take many seconds for what takes
// one) it records what it waited for as a failure and ends the test.
function checkWaitFor(%what, %test, %then, %waited)
{
   // The first look is taken from the event loop, once the script that asked
   // has run to its end: on a slow machine the test may hold at once, and
   // `%then` may call a function defined below the call.
   if (%waited $= "") {
      schedule(0, 0, "checkWaitFor", %what, %test, %then, 0);
      return;
   }
   if (eval("return " @ %test @ ";"))
      eval(%then);
   else if (%waited >= 60000) {
      check("waited for " @ %what, false);
      checkDone();
   } else
      schedule(20, 0, "checkWaitFor", %what, %test, %then, %waited + 20);
}

// Deletes every file of the scratch folder that the resource manager knows;
// a test deletes files it made by other means itself.
function checkCleanup()
{
   %pattern = checkPath("*");
   for (%file = findFirstFile(%pattern); %file !$= ""; %file = findNextFile(%pattern))
      %files = %files TAB %file;
   for (%i = 1; %i < getFieldCount(%files); %i++)
      fileDelete(getField(%files, %i));
}

function checkDone()
{
   checkCleanup();
   if ($Check::failed)
      echo("FAILED " @ $Check::failed @ " OF " @ $Check::count @ " CHECKS");
   else
      echo("ALL " @ $Check::count @ " CHECKS PASSED");
   quit();
}
