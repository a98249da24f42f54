// save() over a file larger than one read (16 MB) keeps the text around the
// object's markers; when what it would write is that large too, it refuses
// in one line and leaves the file as it was.

// Writes `%lines` lines of 1 KB of comment, between `%head` and `%tail`.
function writeBigFile(%path, %head, %lines, %tail)
{
   %kb = "//";
   while (strlen(%kb) < 1021)
      %kb = %kb @ %kb;
   %kb = getSubStr(%kb, 0, 1021);
   %file = new FileObject();
   %file.openForWrite(%path);
   for (%i = 0; %i < getRecordCount(%head); %i++)
      %file.writeLine(getRecord(%head, %i));
   for (%i = 0; %i < %lines; %i++)
      %file.writeLine(%kb);
   for (%i = 0; %i < getRecordCount(%tail); %i++)
      %file.writeLine(getRecord(%tail, %i));
   %file.close();
   %file.delete();
}

%begin = "//--- OBJECT WRITE BEGIN ---";
%end = "//--- OBJECT WRITE END ---";
new ScriptObject(BigSaver) { score = 7; };
%object = "new ScriptObject(BigSaver) {\n   canSaveDynamicFields = \"1\";\n      score = \"7\";\n};\n";

// The old object was the bulk of the file: the new one takes its place, and
// the head and tail stay.
%inside = checkPath("inside.cs");
writeBigFile(%inside, "// head" NL %begin, 17 * 1024, %end NL "$BigSave::tail = 1;");
check("the file is larger than one read", fileSize(%inside) > 16777216);
check("save over it", BigSaver.save(%inside));
checkEq("the text around the markers is kept", readTextFile(%inside),
        "// head\n" @ %begin @ "\n" @ %object @ %end @ "\n$BigSave::tail = 1;\n");

// The bulk lies around the markers: the saved file could not be read back
// whole, so nothing is saved.
%around = checkPath("around.cs");
writeBigFile(%around, "// head" NL %begin NL "// the old object" NL %end, 17 * 1024, "$BigSave::tail = 1;");
%size = fileSize(%around);
%crc = getFileCRC(%around);
%said = captureOutput("$BigSave::saved = BigSaver.save(\"" @ %around @ "\");");
checkEq("a save that would be too large answers 0", $BigSave::saved, 0);
check("in one line naming the file", strstr(%said, "\n") == strlen(%said) - 1 && strstr(%said, %around) >= 0);
checkEq("and leaves the file as it was", fileSize(%around) SPC getFileCRC(%around), %size SPC %crc);

fileDelete(%inside);
fileDelete(%around);
checkDone();
