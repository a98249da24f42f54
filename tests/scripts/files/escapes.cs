// Reads and writes a script asks for stay inside the game's folders and the
// player's data folder: absolute names, names climbing out with "..", and
// links inside the game that lead outside all fail, and every refused write
// says which name and why. The test runner makes links/outside, a link to
// a folder outside the game holding secret.cs and a folder hidden/, and
// links/into, a folder of the game holding two links leading there:
// secret.cs to the file and deeper to the folder.

%out = "links/outside";
%file = new FileObject();

// Reads.
%reads = "/etc/passwd" TAB "../CTestTestfile.cmake" TAB %out @ "/secret.cs" TAB
         "../scriptRuntime/files.escapes/outside/secret.cs";
for (%i = 0; %i < getFieldCount(%reads); %i++) {
   %name = getField(%reads, %i);
   check("openForRead refuses " @ %name, !%file.openForRead(%name));
   check("isFile refuses " @ %name, !isFile(%name));
   check("fileSize refuses " @ %name, fileSize(%name) <= 0);
   check("exec refuses " @ %name, !exec(%name));
}
check("nothing from outside ran", $Escapes::secretRan $= "");
check("the game's own files still read", %file.openForRead("main.cs"));
%file.close();

// Writes through the link and bare names at the top fail with one warning.
%linked = %out @ "/written.txt";
checkEq("a write through a link leading out",
        captureOutput("echo(" @ %file @ ".openForWrite(\"" @ %linked @ "\"));"),
        "Refused to write '" @ %linked @ "': it leads outside the game's folders.\n0\n");
check("isWriteableFileName agrees", !isWriteableFileName(%linked));
check("fileDelete refuses through the link", !fileDelete(%out @ "/secret.cs"));
check("createPath refuses through the link", !createPath(%out @ "/made/"));
check("pathCopy refuses through the link", !pathCopy("main.cs", %out @ "/copied.cs"));
check("the link's target stays as it was", !isFile(%out @ "/written.txt"));

// Copies: nothing outside comes in through a link, and a link standing in
// the target folder cannot carry a copy out.
check("pathCopy refuses a folder behind a link", !pathCopy(%out, checkPath("fromLink")));
check("and copies none of it", !isFile(checkPath("fromLink/secret.cs")));
check("pathCopy refuses a file behind a link", !pathCopy(%out @ "/secret.cs", checkPath("secret.cs")));
check("and copies nothing", !isFile(checkPath("secret.cs")));
writeTextFile(checkPath("overwrite/secret.cs"), "$Escapes::secretRan = 2;");
check("pathCopy never overwrites through a link in the target",
      !pathCopy(checkPath("overwrite"), "links/into", false));
writeTextFile(checkPath("create/deeper/made.cs"), "$Escapes::madeRan = 1;");
check("nor creates files through one", !pathCopy(checkPath("create"), "links/into", false));
check("a copy inside the game still works", pathCopy(checkPath("create"), checkPath("copied"), false));
check("and copies the tree", isFile(checkPath("copied/deeper/made.cs")));

// Listings name no folder outside the game.
checkEq("getDirectoryList of ..", getDirectoryList(".."), "");
checkEq("getDirectoryList of ../../..", getDirectoryList("../../..", 1), "");
checkEq("getDirectoryList through a link", getDirectoryList(%out), "");
checkEq("getDirectoryList leaves out links leading out", getDirectoryList("links", 2), "into");

checkEq("a bare name", captureOutput("echo(" @ %file @ ".openForWrite(\"save.txt\"));"),
        "Refused to write 'save.txt': it would lie at the top of the game's folder; files are written inside a " @
        "folder of the game, or in the data folder \"!/\".\n0\n");
checkEq("isWriteableFileName answers what the write does", isWriteableFileName("save.txt"), 0);
checkEq("a name above the game folder",
        captureOutput("echo(" @ %file @ ".openForWrite(\"../save.txt\"));"),
        "FileObject::openForWrite - refused '../save.txt': files stay inside the game's folders\n0\n");
checkEq("and for appending", captureOutput("echo(" @ %file @ ".openForAppend(\"/tmp/save.txt\"));"),
        "FileObject::openForAppend - refused '/tmp/save.txt': files stay inside the game's folders\n0\n");
check("a name in a folder still writes", %file.openForWrite(checkPath("save.txt")));
%file.close();
check("isWriteableFileName of it", isWriteableFileName(checkPath("save.txt")));

// export: text is written escaped, missing folders are made, a refused name
// writes nothing anywhere.
$Escapes::text = "a\"; $Escapes::injected = 1; //";
%vars = checkPath("out/deeper/vars.cs");
export("$Escapes::text", %vars);
check("export makes the missing folders", isFile(%vars));
$Escapes::text = "";
exec(%vars);
checkEq("the exported text reads back whole", $Escapes::text, "a\"; $Escapes::injected = 1; //");
checkEq("and runs nothing of it", $Escapes::injected, "");
checkEq("a refused export says so and prints nothing else",
        captureOutput("export(\"$Escapes::text\", \"../vars.cs\");"),
        "export - refused '../vars.cs': files stay inside the game's folders\n");

// The data folder: "!" must be followed by "/" and what follows stays inside.
check("a file in the data folder", %file.openForWrite("!/escapes/inside.txt"));
%file.writeLine("kept");
%file.close();
checkEq("reads back", readTextFile("!/escapes/inside.txt"), "kept\n");
check("and is deleted", fileDelete("!/escapes/inside.txt"));
%names = "!_sibling/x.txt" TAB "!../x.txt" TAB "!/../x.txt" TAB "!/a/../../x.txt";
for (%i = 0; %i < getFieldCount(%names); %i++) {
   %name = getField(%names, %i);
   check("the data folder refuses " @ %name, !%file.openForWrite(%name));
   check("and reads nothing at " @ %name, !isFile(%name));
}

%file.delete();
fileDelete(%vars);
checkDone();
