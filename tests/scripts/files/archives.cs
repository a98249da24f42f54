// Archives made by the tools players and modders use (files/archives/make.sh
// says how each was made), mounted the way a game mounts them: as archives
// inside a mod folder. Each one is mounted and its files read, or one line
// names the archive and says what of it is not read.

$Archives::mounted = captureOutput("setModPaths(\"files\");");
checkEq("the folder is a mod path", getModPaths(), "files");

// Files every archive holds: a stored note and a deflated script.
%note = "A note in an archive.\n";
%run = "$Archives::ran = $Archives::ran + 1;\n";
%links = "5 entries are not read (links that lead to no file inside the archive), such as ";
// archive, what it shows, the line mounting it prints ("" for none)
%rows = "plain" TAB "deflated entries" TAB "" NL
        "comment" TAB "an archive comment from zip -z" TAB "" NL
        "pycomment" TAB "an archive comment from Python's zipfile" TAB "" NL
        "git" TAB "git archive of a commit (its id is the comment)" TAB "" NL
        "zip64" TAB "Zip64 end records and extra fields" TAB "" NL
        "descriptor" TAB "stored entries with data descriptors" TAB "" NL
        "bsdtar" TAB "entries named ./note.txt by bsdtar" TAB "" NL
        "prefixed" TAB "a stub joined in front of it" TAB "" NL
        "prefixed64" TAB "a stub joined in front of a Zip64 archive" TAB "" NL
        "cp437" TAB "a name in code page 437 from bsdtar" TAB "" NL
        "unflagged" TAB "a UTF-8 name without its flag, from zip" TAB "" NL
        "jar" TAB "a jar, whose folders are deflated entries" TAB "" NL
        "zipLinks" TAB "links stored by zip -y" TAB %links @ "escape.txt." NL
        "gitLinks" TAB "links stored by git archive" TAB %links @ "absolute.txt." NL
        "bsdLinks" TAB "links stored by bsdtar" TAB %links @ "escape.txt." NL
        "bzip2" TAB "a BZip2 entry beside a deflated one" TAB
           "1 entry is not read (compressed with BZip2), such as other.txt." NL
        "methods7z" TAB "LZMA and Deflate64 entries from 7z" TAB
           "2 entries are not read (compressed with LZMA, Deflate64), such as other.txt." NL
        "aes" TAB "an AES-encrypted entry from 7z" TAB
           "1 entry is not read (encrypted with AES), such as other.txt." NL
        "password" TAB "an entry encrypted with another password" TAB
           "1 entry is not read (encrypted with another password), such as other.txt.";
for (%i = 0; %i < getRecordCount(%rows); %i++) {
   %row = getRecord(%rows, %i);
   %name = getField(%row, 0);
   %what = getField(%row, 1) @ " (" @ %name @ ".zip)";
   %line = getField(%row, 2);
   %dir = "files/archives/" @ %name @ "/";

   checkEq(%what @ ": the note reads", readTextFile(%dir @ "note.txt"), %note);
   checkEq(%what @ ": an entry's size", fileSize(%dir @ "note.txt"), strlen(%note));
   if (%line $= "") {
      checkEq(%what @ ": the script reads", readTextFile(%dir @ "scripts/run.cs"), %run);
      checkEq(%what @ ": a deflated entry's size", fileSize(%dir @ "scripts/run.cs"), strlen(%run));
      check(%what @ ": nothing said", strstr($Archives::mounted, %name @ ".zip") < 0);
   } else {
      %said = "ResourceManager::openZip - files/archives/" @ %name @ ".zip: " @ %line @ "\n";
      check(%what @ ": said once", strstr($Archives::mounted, %said) >= 0 &&
            strstr(strreplace($Archives::mounted, %said, ""), %name @ ".zip") < 0);
      check(%what @ ": the entry it cannot read is left out", !isFile(%dir @ "other.txt"));
   }
}

// A link reads as the file it names inside its archive, found from the
// link's own folder or through another link; one leading out of the archive,
// to nothing or round in a loop is left out.
for (%i = 0; %i < 3; %i++) {
   %dir = "files/archives/" @ getWord("zipLinks gitLinks bsdLinks", %i) @ "/";
   for (%j = 0; %j < 3; %j++) {
      %link = getWord("link.txt chain.txt scripts/up.txt", %j);
      checkEq(%dir @ %link @ " reads as the note", readTextFile(%dir @ %link), %note);
      checkEq(%dir @ %link @ " is the note's size", fileSize(%dir @ %link), strlen(%note));
   }
   for (%j = 0; %j < 5; %j++) {
      %link = getWord("escape.txt absolute.txt missing.txt loopA.txt loopB.txt", %j);
      check(%dir @ %link @ " is left out", !isFile(%dir @ %link));
   }
}

// A jar starts with the folder META-INF/ deflated into 2 bytes and not
// marked as a folder, and keeps scripts/ so: a name ending in "/" is a
// folder, never a file of 0 bytes.
%jar = "files/archives/jar/";
check("a jar's folders are no files", !isFile(%jar @ "META-INF/") && !isFile(%jar @ "scripts/"));
checkEq("their sizes", fileSize(%jar @ "META-INF/") SPC fileSize(%jar @ "scripts/"), "-1 -1");
checkEq("a jar lists its files alone", getFileCount(%jar @ "*") SPC getFileCount(%jar @ "*/"), "3 0");
checkEq("its manifest reads", getSubStr(readTextFile(%jar @ "META-INF/MANIFEST.MF"), 0, 21), "Manifest-Version: 1.0");

// Names without the UTF-8 flag: code page 437 as the format has it, and
// UTF-8 as zip on Linux writes it; a script reaches both by one name.
checkEq("a code page 437 name", readTextFile("files/archives/cp437/café.txt"), "Un café.\n");
checkEq("an unflagged UTF-8 name", readTextFile("files/archives/unflagged/café.txt"), "Un café.\n");

// The last part of a split archive, its other part missing: refused in one
// line, and none of its entries shows.
%said = "Error opening zip (files/archives/split.zip), need to handle this better... it is the last of 2 " @
        "parts of a split archive, and split archives are not read.\n";
check("a split archive's last part is refused in one line", strstr($Archives::mounted, %said) >= 0 &&
      strstr(strreplace($Archives::mounted, %said, ""), "split.zip") < 0);
check("and shows no entry", !isFile("files/archives/split/note.txt"));

// Searches reach into archives as into folders, newest entry first, and
// ignore case.
checkEq("a search of an archive's folders",
        getFileCount("files/archives/plain/*") SPC getFileCount("FILES/ARCHIVES/PLAIN/S*"), "2 1");
%found = "";
for (%f = findFirstFile("files/archives/pla?n/*"); %f !$= ""; %f = findNextFile("files/archives/pla?n/*"))
   %found = %found SPC %f;
checkEq("listed newest first", trim(%found), "files/archives/plain/scripts/run.cs files/archives/plain/note.txt");
checkEq("an archive and the folders of two", getFileCountMultiExpr("files/archives/pl* files/archives/git/*"), 5);

// Scripts run from an archive, whatever the tool that made it.
$Archives::ran = 0;
$Scripts::ignoreDSOs = true;
check("exec from a git archive", exec("files/archives/git/scripts/run.cs"));
check("exec from a Zip64 archive", exec("files/archives/zip64/scripts/run.cs"));
check("exec from a bsdtar archive", exec("files/archives/bsdtar/scripts/run.cs"));
check("exec from an archive with a stub in front", exec("files/archives/prefixed/scripts/run.cs"));
$Scripts::ignoreDSOs = false;
checkEq("all ran", $Archives::ran, 4);

// zip records each entry's CRC-32 (`unzip -v` shows 148c619f, 344744351,
// for plain.zip's note.txt); getFileCRC gives its complement, as the
// reference says: -1 minus the CRC-32.
checkEq("getFileCRC is the complement of an entry's CRC-32", getFileCRC("files/archives/plain/note.txt"),
        "-344744352");

// A 17 MB script deflated into 17 KB: refused before a byte of it is read.
checkEq("a big entry's size", fileSize("files/archives/big/big.cs"), 17825816);
$Scripts::ignoreDSOs = true;
checkEq("exec refuses it",
        captureOutput("$Archives::ok = exec(\"files/archives/big/big.cs\");"),
        "files/archives/big/big.cs is 17825816 bytes: one script or file read takes at most 16777216 bytes.\n" @
        "exec: invalid script file files/archives/big/big.cs.\n");
$Scripts::ignoreDSOs = false;
check("and runs nothing", !$Archives::ok && $Archives::big $= "");
checkEq("a FileObject refuses it too", getSubStr(readTextFile("files/archives/big/big.cs"), 0, 20), "<missing>");
checkEq("the rest of that archive reads", readTextFile("files/archives/big/note.txt"), %note);

checkDone();
