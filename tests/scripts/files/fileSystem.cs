// The file functions: queries, name parts and expansion, searches over the
// known files, CRCs, folders, copies and deletes, and the confinement of
// every write and delete to the game folder.

writeTextFile(checkPath("one.txt"), "abc");
writeTextFile(checkPath("two.txt"), "hello");
writeTextFile(checkPath("sub/three.cs"), "x");
writeTextFile(checkPath("sub/deeper/four.txt"), "y");

check("isFile", isFile(checkPath("one.txt")) && !isFile(checkPath("none.txt")));
check("a folder is no file", !isFile(checkPath("sub")));
checkEq("fileSize", fileSize(checkPath("one.txt")) SPC fileSize(checkPath("none.txt")), "5 -1");
checkEq("getFileCRC", getFileCRC(checkPath("one.txt")) SPC getFileCRC(checkPath("two.txt")),
        "323652541 -1187941037");
checkEq("getFileCRC of a missing file", getFileCRC(checkPath("none.txt")), -1);

// Name parts.
checkEq("fileExt", fileExt("a/b.c.cs") @ "|" @ fileExt("noext"), ".cs|");
checkEq("fileBase", fileBase("a/b.c.cs") @ "|" @ fileBase("plain"), "b.c|plain");
checkEq("fileName", fileName("a/b.cs") @ "|" @ fileName("b.cs"), "b.cs|b.cs");
checkEq("filePath", filePath("a/b/c.cs") @ "|" @ filePath("c.cs"), "a/b|");

// Names starting with ~/ and ./ are relative to the running script.
checkEq("~/ is the running script's top folder", expandFilename("~/x.cs"), "files/x.cs");
checkEq("./ is the running script's folder", expandFilename("./x.cs"), "files/x.cs");
checkEq("other names stay as they are", expandFilename("a/b.cs"), "a/b.cs");

// Searches walk the known files; patterns ignore case.
%found = "";
for (%f = findFirstFile(checkPath("*.txt")); %f !$= ""; %f = findNextFile(checkPath("*.txt")))
   %found = %found SPC %f;
checkEq("findFirstFile and findNextFile find each match once", getWordCount(trim(%found)), 3);
check("including files in sub-folders", strstr(%found, checkPath("sub/deeper/four.txt")) >= 0);
checkEq("the newest file first", trim(%found),
        checkPath("sub/deeper/four.txt") SPC checkPath("two.txt") SPC checkPath("one.txt"));
checkEq("a search that finds nothing", "[" @ findFirstFile(checkPath("*.none")) @ "]", "[]");
checkEq("getFileCount", getFileCount(checkPath("*.TXT")) SPC getFileCount(checkPath("sub/*")), "3 2");
checkEq("getFileCountMultiExpr", getFileCountMultiExpr(checkPath("o*.txt") SPC checkPath("*.cs")), 2);

// An empty file gives -1, as a missing one does; isFile tells the two apart.
writeTextFile(checkPath("empty.txt"), "");
checkEq("an empty file: getFileCRC, isFile, fileSize",
        getFileCRC(checkPath("empty.txt")) SPC isFile(checkPath("empty.txt")) SPC fileSize(checkPath("empty.txt")),
        "-1 1 0");
%multi = findFirstFileMultiExpr(checkPath("t*.txt") SPC checkPath("*.cs"));
%multi = %multi SPC findNextFileMultiExpr(checkPath("t*.txt") SPC checkPath("*.cs"));
check("findFirstFileMultiExpr and findNextFileMultiExpr",
      strstr(%multi, checkPath("two.txt")) >= 0 && strstr(%multi, checkPath("sub/three.cs")) >= 0);

// Folders.
check("createPath", createPath(checkPath("made/deep/")));
checkEq("getDirectoryList", getDirectoryList($Check::dir), "made\tsub");
checkEq("getDirectoryList with depth", getDirectoryList($Check::dir, 1), "made\tmade/deep\tsub\tsub/deeper");
checkEq("getDirectoryList of a leaf", "[" @ getDirectoryList(checkPath("made/deep")) @ "]", "[]");
check("the working directory", getWorkingDirectory() !$= "" && isFile(getWorkingDirectory() @ "/main.cs"));
checkEq("the executable", fileName(getExecutableName()), "quessa");

// Copies and deletes.
check("pathCopy", pathCopy(checkPath("one.txt"), checkPath("made/copy.txt")));
checkEq("the copy", readTextFile(checkPath("made/copy.txt")), "abc\n");
check("pathCopy does not overwrite by default", !pathCopy(checkPath("two.txt"), checkPath("made/copy.txt")));
check("unless asked", pathCopy(checkPath("two.txt"), checkPath("made/copy.txt"), false));
checkEq("the overwritten copy", readTextFile(checkPath("made/copy.txt")), "hello\n");
check("fileDelete", fileDelete(checkPath("made/copy.txt")));
check("a deleted file is gone", !fileDelete(checkPath("made/copy.txt")));
check("a folder is not deleted as a file", !fileDelete(checkPath("made")));

// Writes and deletes stay in the game folder.
check("isWriteableFileName", isWriteableFileName(checkPath("one.txt")) && isWriteableFileName(checkPath("new.txt")));
%outside = "../escape.txt" TAB "/tmp/escape.txt" TAB checkPath("../../../escape.txt") TAB "a\\..\\..\\escape.txt";
for (%i = 0; %i < getFieldCount(%outside); %i++) {
   %name = getField(%outside, %i);
   check("not writeable: " @ %name, !isWriteableFileName(%name));
   check("no copy to " @ %name, !pathCopy(checkPath("one.txt"), %name));
   check("no delete of " @ %name, !fileDelete(%name));
}
check("no folder outside", !createPath("../escape_folder/"));
check("no copy from outside", !pathCopy("/etc/hostname", checkPath("host.txt")) && !isFile(checkPath("host.txt")));
check("no delete of a file through a folder above", !fileDelete(checkPath("../" @ $Check::name @ "/one.txt")));
check("which is still there", isFile(checkPath("one.txt")));

checkDone();
