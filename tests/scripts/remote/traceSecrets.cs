// Traced calls hide a password before the call that hands it to the remote
// consoles has run: code is searched for what it passes there as it loads.
// A text given there, a global variable given there, and a parameter passed
// on through script functions are all hidden from the first traced line.

function openConsole(%port, %password)
{
   telnetSetParameters(%port, %password, $TraceSecrets::listen);
}

function relay(%password, %port)
{
   openConsole(%port, %password);
}

function passOn(%text)
{
   return %text;
}

$TraceSecrets::listen = "listenWord";
%traced = captureOutput("trace(1); passOn(\"literalWord\"); passOn(\"listenWord\"); relay(\"paramWord\", 0);" @
                        " passOn(\"plain\"); trace(0);");
for (%i = 0; %i < 3; %i++) {
   %word = getWord("literalWord listenWord paramWord", %i);
   check("trace never shows " @ %word, strstr(%traced, %word) < 0);
}
check("a text given to the debugger is hidden: " @ expandEscape(%traced), strstr(%traced, "passOn(<hidden>)") >= 0);
check("a parameter passed on is hidden", strstr(%traced, "relay(<hidden>, 0)") >= 0);
check("and where it is passed on", strstr(%traced, "openConsole(0, <hidden>)") >= 0);
check("other arguments show", strstr(%traced, "passOn(plain)") >= 0);

// Only ever reached after the trace above: the text is known from the start.
dbgSetParameters(0, "literalWord");
checkDone();
