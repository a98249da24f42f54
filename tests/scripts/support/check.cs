// The checks every script test uses. A test file calls check...() as often as
// it likes and ends with checkDone(), which prints the verdict the test runner
// looks for and quits.

$Check::count = 0;
$Check::failed = 0;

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
   $Check::count++;
   if (%got !$= %want) {
      $Check::failed++;
      error("FAIL: " @ %what @ ": got \"" @ %got @ "\", want \"" @ %want @ "\"");
   }
}

// Runs `%code` with the console captured and returns every line it printed,
// each line ending in a newline.
function captureOutput(%code)
{
   // One file per test: tests run side by side in this folder.
   %file = "captured-" @ strreplace($Game::argv2, "/", "-") @ ".log";
   %logger = new ConsoleLogger(CheckCapture, %file, false);
   %logger.attach();
   eval(%code);
   %logger.detach();
   %logger.delete();

   %text = "";
   %in = new FileObject();
   if (%in.openForRead(%file))
      while (!%in.isEOF())
         %text = %text @ %in.readLine() @ "\n";
   %in.close();
   %in.delete();
   fileDelete(%file);
   return %text;
}

function checkDone()
{
   if ($Check::failed)
      echo("FAILED " @ $Check::failed @ " OF " @ $Check::count @ " CHECKS");
   else
      echo("ALL " @ $Check::count @ " CHECKS PASSED");
   quit();
}
