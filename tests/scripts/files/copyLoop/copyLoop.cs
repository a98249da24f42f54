// pathCopy of a folder holding a link back to itself (loops/tree/inner/back,
// made by the build beside loops/tree/a.txt) would never end: it copies
// nothing, says why, and leaves the target as it was.

%target = checkPath("treeCopy");
writeTextFile(%target @ "/keep.txt", "kept");
%out = captureOutput("echo(pathCopy(\"loops/tree\", \"" @ %target @ "\", false));");
check("the loop is named: " @ expandEscape(%out),
      strstr(%out, "loops/tree/inner/back' leads back to a folder that holds it, a loop; nothing of '") > 0 &&
      strstr(%out, "loops/tree' was copied.\n0\n") > 0);
checkEq("the target keeps what it held", readTextFile(%target @ "/keep.txt"), "kept\n");
checkEq("and gets nothing of the tree", isFile(%target @ "/a.txt"), 0);

%fresh = checkPath("freshCopy");
checkEq("a target that did not exist", pathCopy("loops/tree", %fresh, false), 0);
check("is not made", strstr(getDirectoryList(checkPath("")), "freshCopy") < 0);

// A file reached through the link copies, into folders made for it.
checkEq("a file through the link", pathCopy("loops/tree/inner/back/a.txt", checkPath("one/a.txt"), false), 1);
checkEq("copies", readTextFile(checkPath("one/a.txt")), "the first file of the tree\n");
checkDone();
