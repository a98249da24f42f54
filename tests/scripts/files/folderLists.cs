// Listings of folders: getDirectoryList separates names with tabs, so a
// name with blanks stays whole; it lists the folders of mounted archives as
// searches see them; and a folder that a link also reaches is listed, and
// searched, under its own path.

setModPaths("files");

// On the disk.
createPath(checkPath("packs/Level Packs/Desert Pack/"));
createPath(checkPath("packs/Level/"));
%list = getDirectoryList(checkPath("packs"), 1);
checkExact("folders on the disk, tab-separated", %list, "Level\tLevel Packs\tLevel Packs/Desert Pack");
checkExact("getField reads a name with blanks", getFieldCount(%list) SPC getField(%list, 1), "3 Level Packs");

// In files/fixtures/levels.zip (made by files/fixtures/make.sh): as deep as
// asked, its folders named as the archive spells them whatever the case of
// the path asked for, and the archive itself a folder of its own folder.
%levels = "files/fixtures/levels";
// path, depth, folders listed
%rows = %levels TAB 0 TAB "Level Packs" TAB "maps" NL
        %levels TAB 1 TAB "Level Packs" TAB "Level Packs/Desert Pack" TAB "Level Packs/Ice" TAB "maps" TAB
           "maps/old" NL
        %levels @ "/" TAB -1 TAB "Level Packs" TAB "Level Packs/Desert Pack" TAB "Level Packs/Ice" TAB "maps" TAB
           "maps/old" TAB "maps/old/first" NL
        "FILES/FIXTURES/LEVELS" TAB 0 TAB "Level Packs" TAB "maps" NL
        %levels @ "/Level Packs" TAB 0 TAB "Desert Pack" TAB "Ice" NL
        %levels @ "/maps/old/first" TAB -1 NL
        "files/fixtures" TAB 0 TAB "levels" TAB "scripts";
for (%i = 0; %i < getRecordCount(%rows); %i++) {
   %row = getRecord(%rows, %i);
   checkExact("getDirectoryList(\"" @ getField(%row, 0) @ "\", " @ getField(%row, 1) @ ")",
              getDirectoryList(getField(%row, 0), getField(%row, 1)), getFields(%row, 2));
}

// files/linkedDocs (made by the build, tests/CMakeLists.txt): alpha-dev
// leads to libalpha1 and a-beta-examples to beta/examples, as Debian's
// documentation folder links packages, each link sorting before its folder.
%docs = "files/linkedDocs/";
checkExact("folders a link also reaches are listed under their own paths", getDirectoryList(%docs, 1),
           "beta\tbeta/examples\tlibalpha1\tzeta");
// pattern, files found
%rows = "libalpha1/*" TAB 2 NL
        "beta/examples/*" TAB 1 NL
        "beta/*" TAB 2 NL
        "*" TAB 5;
for (%i = 0; %i < getRecordCount(%rows); %i++) {
   %row = getRecord(%rows, %i);
   checkEq("files found by " @ %docs @ getField(%row, 0), getFileCount(%docs @ getField(%row, 0)), getField(%row, 1));
}
checkEq("a link still reads as its folder", readTextFile(%docs @ "alpha-dev/copyright"), "Alpha's copyright.\n");

checkDone();
