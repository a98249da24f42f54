// What export writes, exec reads back: a game that deletes its variables
// and runs the file again gets them all. An export larger than one read
// takes (16 MB) is refused with a line, and the file it would have replaced
// or added to stays as it was.

// A text of 2^%doublings characters.
function textOf(%doublings)
{
   %text = "x";
   for (%i = 0; %i < %doublings; %i++)
      %text = %text @ %text;
   return %text;
}

%file = checkPath("vars.cs");
$Kept::first = "one";
$Kept::second = 2;
export("$Kept::*", %file);
%crc = getFileCRC(%file);

// 17 texts of 1 MB: more than exec reads.
%mb = textOf(20);
for (%i = 0; %i < 17; %i++)
   $Big::text[%i] = %mb;
%out = captureOutput("export(\"$Big::*\", \"" @ %file @ "\");");
check("a large export is refused with a line naming the file",
      strstr(%out, %file) >= 0 && strstr(%out, "at most 16777216 bytes") >= 0);
checkEq("the old file stays", getFileCRC(%file), %crc);
%out = captureOutput("export(\"$Big::*\", \"" @ %file @ "\", true);");
check("appending it is refused too", strstr(%out, "at most 16777216 bytes") >= 0);
checkEq("and leaves the file", getFileCRC(%file), %crc);
deleteVariables("$Kept::*");
exec(%file);
checkEq("the file reads back", $Kept::first SPC $Kept::second, "one 2");

// Up to the limit a file is written, and read back whole.
deleteVariables("$Big::*");
for (%i = 0; %i < 15; %i++)
   $Big::text[%i] = %mb;
export("$Big::*", %file);
check("15 MB are written", fileSize(%file) > 15 * 1048576);
deleteVariables("$Big::*");
check("and run", exec(%file));
checkEq("every text comes back", strlen($Big::text[0]) SPC strlen($Big::text[14]), "1048576 1048576");
deleteVariables("$Big::*");
checkDone();
