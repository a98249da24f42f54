// Runs one script test as a game: quessa main.cs <folder>/<test>.cs
// The test makes its checks and ends with checkDone(); a test that never
// finishes is stopped after a minute with a failure ($Check::timeout: a test
// whose work takes long on a loaded machine may give itself longer).

// Tests start side by side: a compiled file of the shared support script
// written by one would be read half-done by another.
$Scripts::ignoreDSOs = true;
exec("support/check.cs");
$Scripts::ignoreDSOs = false;

function checkTimedOut()
{
   $Check::failed++;
   error("FAIL: " @ $Game::argv2 @ " did not finish in time");
   checkDone();
}

if ($Game::argc < 3 || !isFile($Game::argv2)) {
   error("FAIL: usage: quessa main.cs <test script>");
   quit();
} else {
   $Check::timeout = schedule(60000, 0, "checkTimedOut");
   exec($Game::argv2);
}
function onExit() {}
