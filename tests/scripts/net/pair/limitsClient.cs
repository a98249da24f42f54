// The client of the limits pair (see limitsServer.cs).

check("the client port opens", setNetPort(0));

function repeatText(%chunk, %count)
{
   %text = "";
   for (%i = 0; %i < %count; %i++)
      %text = %text @ %chunk;
   return %text;
}

function GameConnection::onConnectionAccepted(%this)
{
   %said = captureOutput("commandToServer('Chat', repeatText(\"Ж\", 150));");
   checkEq("the client is told what it cut", %said,
      "commandToServer - 'Chat': argument 1 is 300 bytes, cut to 254 (an argument carries at most 255)\n");
   // 301 bytes: "a" and 100 three-byte signs.
   $Client::tag = addTaggedString("a" @ repeatText("€", 100));
   %said = captureOutput("commandToServer('Tagged', $Client::tag);");
   checkEq("and what it cut of a tagged text", %said,
      "commandToServer - 'Tagged': the tagged text of argument 1 is 301 bytes, cut to 253 (an argument carries at most 255)\n");
   %said = captureOutput("commandToServer('Count', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20);");
   checkEq("a call of too many arguments is named where it is written", %said,
      "<input> (1): commandToServer is given 21 arguments; a call passes on the first 20 and drops the rest.\n");
}

function clientCmdEcho(%text)
{
   checkEq("a long text from the server arrives as whole letters", %text, repeatText("Ж", 127));
}

function clientCmdWide(%tagged)
{
   %text = detag(%tagged);
   check("the expanded tag is cut near 1 KB", strlen(%text) > 1000 && strlen(%text) < 1024);
   checkEq("between letters", %text, repeatText("Ж", strlen(%text) / 2));
   commandToServer('Done');
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   checkEq("the server ends it", %reason, "done");
   checkDone();
}

%server = new GameConnection();
%server.connect("127.0.0.1:" @ $Game::argv3);
