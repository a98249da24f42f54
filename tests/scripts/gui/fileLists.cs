// Directory file lists and trees as a game uses them: the game folder listed at wake,
// a folder of the test's own through one or two name patterns, a folder
// that does not exist or lies outside the game refused with the old list
// kept, and the selected names. Double clicks are fed as mouse events in the
// engine's own GUI tests.

exec("gui/support/guiCheck.cs");

function itemsOf(%list)
{
   %names = "";
   for (%i = 0; %i < %list.getItemCount(); %i++)
      %names = %names SPC %list.getItemText(%i);
   return %names;
}

function sortedItemsOf(%list)
{
   // The listing follows the folder's own order.
   %names = trim(itemsOf(%list));
   %count = getWordCount(%names);
   for (%i = 0; %i < %count; %i++)
      for (%j = %i + 1; %j < %count; %j++)
         if (stricmp(getWord(%names, %j), getWord(%names, %i)) < 0) {
            %swap = getWord(%names, %i);
            %names = setWord(%names, %i, getWord(%names, %j));
            %names = setWord(%names, %j, %swap);
         }
   return %names;
}

function fileListTest()
{
   new GuiDirectoryFileListCtrl(Files) { position = "10 10"; extent = "200 300"; };
   Screen.add(Files);
   check("at wake the game folder is listed", Files.findItemText("main.cs") >= 0);
   checkEq("the class sits under the list box", Files.isMemberOfClass("GuiListBoxCtrl"), 1);

   %names = "a.png b.jpg c.txt D.PNG";
   for (%i = 0; %i < getWordCount(%names); %i++)
      writeTextFile(checkPath(getWord(%names, %i)), "x");
   createPath(checkPath("sub/"));
   writeTextFile(checkPath("sub/e.png"), "x");

   checkEq("a folder of the game lists through two patterns", Files.setPath($Check::dir, "*.png *.jpg"), 1);
   checkEq("only the files directly in it that match", sortedItemsOf(Files), "a.png b.jpg D.PNG");
   Files.setFilter("*.txt");
   checkEq("setFilter lists again", sortedItemsOf(Files), "c.txt");
   Files.setFilter("*.jpg\t*.txt");
   checkEq("patterns may be tab-separated", sortedItemsOf(Files), "b.jpg c.txt");
   checkEq("a trailing slash is dropped", Files.setPath($Check::dir @ "/"), 1);
   checkEq("and without a filter the last one stays", sortedItemsOf(Files), "b.jpg c.txt");
   checkEq("an empty filter keeps it too", Files.setPath($Check::dir, "") SPC sortedItemsOf(Files), "1 b.jpg c.txt");

   %cases = "no/such/folder" TAB ".." TAB "/.." TAB $Check::dir @ "/../../.." TAB "scratch/../../..";
   for (%i = 0; %i < getFieldCount(%cases); %i++) {
      %path = getField(%cases, %i);
      checkEq("refused: " @ %path, Files.setPath(%path, "*.*"), 0);
   }
   checkEq("and the old list stays", sortedItemsOf(Files), "b.jpg c.txt");

   checkEq("nothing selected", Files.getSelectedFiles() @ "/" @ Files.getSelectedFile(), "/");
   Files.setCurSelRange(0, 1);
   checkEq("two selected names, one space apart", Files.getSelectedFiles(),
           Files.getItemText(0) SPC Files.getItemText(1));
   checkEq("the selected file is the first", Files.getSelectedFile(), Files.getItemText(0));

   check("setFilter's usage", strstr(captureOutput("Files.setFilter();"), "%obj.setFilter([mask space delimited])") >= 0);
   check("setPath's usage", strstr(captureOutput("Files.setPath();"),
         "setPath(path,filter) - directory to enumerate files from (without trailing slash)") >= 0);
   check("getSelectedFiles' usage", strstr(captureOutput("Files.getSelectedFiles(1);"),
         "getSelectedFiles () - returns a word separated list of selected file(s)") >= 0);
   check("getSelectedFile's usage", strstr(captureOutput("Files.getSelectedFile(1);"),
         "getSelectedFile () - returns the currently selected file name") >= 0);

   fileDelete(checkPath("sub/e.png"));
}

function itemByValue(%tree, %item, %value)
{
   for (; %item > 0; %item = %tree.getNextSibling(%item)) {
      if (%tree.getItemValue(%item) $= %value)
         return %item;
      %found = itemByValue(%tree, %tree.getChild(%item), %value);
      if (%found > 0)
         return %found;
   }
   return 0;
}

function findFolder(%tree, %value)
{
   return itemByValue(%tree, %tree.getFirstRootItem(), %value);
}

function childCount(%tree, %item)
{
   %count = 0;
   for (%child = %tree.getChild(%item); %child > 0; %child = %tree.getNextSibling(%child))
      %count++;
   return %count;
}

function DirTree::onSelectPath(%this, %path)
{
   $selectedPaths = $selectedPaths @ "[" @ %path @ "]";
}

// A tree needs a profile bitmap of its row pieces: plain squares will do.
function paintTreeSkin(%path)
{
   new GuiControlProfile(SkinSeparator) { opaque = true; fillColor = "255 0 255"; modal = false; };
   new GuiControlProfile(SkinPiece) { opaque = true; fillColor = "0 0 255"; modal = false; };
   %painting = new GuiControl(Painting) { profile = SkinSeparator; extent = "800 600"; };
   for (%i = 0; %i < 13; %i++)
      %painting.add(new GuiControl() { profile = SkinPiece; position = %i * 17 SPC 1; extent = "16 16"; });
   Canvas.setContent(%painting);
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%path, "PNG");
   Canvas.renderFront(false);
   Canvas.setContent(Screen);
   %painting.delete();
}

function directoryTreeTest()
{
   paintTreeSkin(checkPath("treeSkin.png"));
   new GuiControlProfile(TreeProfile) { fontType = "Arial"; fontSize = 14; bitmap = checkPath("treeSkin.png"); };
   %dir = $Check::dir @ "/tree";
   createPath(%dir @ "/a/x/deep/");
   createPath(%dir @ "/a/y/");
   createPath(%dir @ "/b/");
   %oldModPaths = getModPaths();
   setModPaths("scratch");

   new GuiScrollCtrl(DirScroll) { position = "300 10"; extent = "200 300"; };
   new GuiDirectoryTreeCtrl(DirTree) { profile = TreeProfile; };
   checkEq("its size at creation", DirTree.position SPC DirTree.extent, "0 0 200 100");
   DirScroll.add(DirTree);
   Screen.add(DirScroll);
   checkEq("the class sits under the tree view", DirTree.isMemberOfClass("GuiTreeViewCtrl"), 1);
   check("at wake the mod path's folders are listed", findFolder(DirTree, $Check::dir) > 0);
   checkEq("nothing selected yet", DirTree.getSelectedPath(), "");

   $selectedPaths = "";
   checkEq("setSelectedPath reports false even when it selects", DirTree.setSelectedPath(%dir @ "/a"), 0);
   checkEq("the folder is selected", DirTree.getSelectedPath(), %dir @ "/a");
   checkEq("and reported", $selectedPaths, "[" @ %dir @ "/a]");
   %a = findFolder(DirTree, %dir @ "/a");
   check("its item stands under the mod path", %a > 0 && DirTree.getItemText(%a) $= "a");
   checkEq("expanding it filled its sub-folders", childCount(DirTree, %a), 2);
   %x = findFolder(DirTree, %dir @ "/a/x");
   checkEq("a sub-folder's value is its path", DirTree.getItemText(%x), "x");
   checkEq("whose own folders wait for its expansion", childCount(DirTree, %x), 0);
   DirTree.expandItem(%x);
   checkEq("expanded, it is filled", childCount(DirTree, %x), 1);
   DirTree.expandItem(%x, false);
   DirTree.expandItem(%x);
   checkEq("but only the first time", childCount(DirTree, %x), 1);

   %count = DirTree.getItemCount();
   %cases = "no/such/folder" TAB ".." TAB "scratch/../.." TAB %dir @ "/../../../..";
   for (%i = 0; %i < getFieldCount(%cases); %i++) {
      %path = getField(%cases, %i);
      checkEq("nothing added for: " @ %path, DirTree.setSelectedPath(%path) SPC DirTree.getItemCount(), "0 " @ %count);
   }
   checkEq("and the selection stays", DirTree.getSelectedPath(), %dir @ "/a");

   check("getSelectedPath's usage", strstr(captureOutput("DirTree.getSelectedPath(1);"),
         "getSelectedPath() - returns the currently selected path in the tree") >= 0);
   check("setSelectedPath's usage", strstr(captureOutput("DirTree.setSelectedPath();"),
         "setSelectedPath(path) - expands the tree to the specified path") >= 0);
   DirScroll.delete();
   setModPaths(%oldModPaths);
}

if (guiOpenCanvas("GUI file lists")) {
   new GuiControl(Screen);
   Canvas.setContent(Screen);
   fileListTest();
   directoryTreeTest();
}
checkDone();
