// Saved as UTF-8 with a byte-order mark.
echo("bom.cs ran to its end");
quit();
