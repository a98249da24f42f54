// The server of the limits pair (see tools/netPair.sh; the port is the third
// argument): texts longer than an argument carries arrive cut between
// characters, a command of too many arguments arrives with the first 19,
// the sender is told of both, and a tag whose placeholders grow past what
// the receiver expands is cut between characters too.

check("the server port opens", setNetPort($Game::argv3));

function repeatText(%chunk, %count)
{
   %text = "";
   for (%i = 0; %i < %count; %i++)
      %text = %text @ %chunk;
   return %text;
}

function serverCmdChat(%client, %text)
{
   // 150 two-byte letters: a cut at 255 bytes would keep half of the 128th.
   checkEq("a long text arrives as whole letters", %text, repeatText("Ж", 127));
}

function serverCmdTagged(%client, %tagged)
{
   checkEq("a long tagged text arrives as whole signs", detag(%tagged), "a" @ repeatText("€", 84));
}

function serverCmdCount(%client, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14,
                        %a15, %a16, %a17, %a18, %a19, %a20)
{
   checkEq("the 19th argument arrives", %a19, 19);
   checkEq("the 20th does not", %a20, "");
   %said = captureOutput("commandToClient(" @ %client @ ", 'Echo', repeatText(\"Ж\", 150));");
   checkEq("the server is told what it cut", %said,
      "commandToClient - 'Echo': argument 1 is 300 bytes, cut to 254 (an argument carries at most 255)\n");
   // Five arguments of 254 bytes in one tag: more than the receiver expands.
   %letters = repeatText("Ж", 127);
   commandToClient(%client, 'Wide', '%1%2%3%4%5', %letters, %letters, %letters, %letters, %letters);
}

function serverCmdDone(%client)
{
   %client.delete("done");
}

function GameConnection::onDrop(%client, %reason)
{
   checkEq("the client is dropped when done", %reason, "done");
   checkDone();
}
