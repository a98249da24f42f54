// Star Parcel's game script, packed into data.zip: read from the archive
// as data/scripts/game.cs.

// The text of a file, "" when there is none.
function readText(%path)
{
   %file = new FileObject();
   %text = "";
   if (%file.openForRead(%path))
      while (!%file.isEOF())
         %text = %text @ %file.readLine();
   %file.delete();
   return %text;
}

function startGame()
{
   echo(readText("data/text/welcome.txt"));
   // The levels come from mods/levels.zip, a folder of the same name.
   for (%i = 1; isFile("mods/levels/" @ %i @ ".lvl"); %i++)
      echo("Level " @ %i @ ": " @ readText("mods/levels/" @ %i @ ".lvl") @
           " (" @ fileSize("mods/levels/" @ %i @ ".lvl") @ " bytes)");
   // What the game keeps goes to the player's data folder.
   %runs = readText("!/starparcel/runs.txt") + 1;
   %file = new FileObject();
   %file.openForWrite("!/starparcel/runs.txt");
   %file.writeLine(%runs);
   %file.delete();
   echo("Runs on this machine: " @ %runs);
}
