// Mod paths: setModPaths accepts the folders of the game folder, refuses
// others with a message, and rescans what it accepts, so files made or
// removed behind the resource manager's back are seen, and excluded folders
// are skipped.

checkEq("no mod paths at start", getModPaths(), "");

writeTextFile(checkPath("known.txt"), "k");
writeTextFile(checkPath("CVS/hidden.txt"), "h");
writeTextFile(checkPath("skipme/hidden.txt"), "h");
// A copy is made by the platform, unseen by the resource manager.
pathCopy(checkPath("known.txt"), checkPath("copied.txt"));
checkEq("a file made behind its back is not searched", getFileCount(checkPath("copied.txt")), 0);

checkEq("an unknown mod folder", captureOutput("setModPaths(\"scratch;noSuchModFolder;\");"),
        "setModPaths: invalid mod path directory name: 'noSuchModFolder'\n");
checkEq("the accepted folders are kept", getModPaths(), "scratch");
checkEq("a rescan finds the file", getFileCount(checkPath("copied.txt")), 1);
checkEq("and skips excluded folders", getFileCount(checkPath("CVS/*")), 0);
checkEq("the files still found", getFileCount(checkPath("*.txt")), 3);

fileDelete(checkPath("copied.txt"));
$Pref::ResourceManager::excludedDirectories = ".svn;CVS;skipme";
setModPaths("scratch");
checkEq("a rescan forgets deleted files", getFileCount(checkPath("copied.txt")), 0);
checkEq("and skips the folders of the preference", getFileCount(checkPath("skipme/*")), 0);
$Pref::ResourceManager::excludedDirectories = ".svn;CVS";

checkEq("only unknown folders", captureOutput("setModPaths(\"nowhere\");"),
        "setModPaths: invalid mod path directory name: 'nowhere'\n");
checkEq("leave the mod paths as they were", getModPaths(), "scratch");

// Files in excluded folders are not known, so clean them up by name.
fileDelete(checkPath("CVS/hidden.txt"));
fileDelete(checkPath("skipme/hidden.txt"));
checkDone();
