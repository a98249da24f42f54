// Directory file lists as a game uses them: the game folder listed at wake,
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

if (guiOpenCanvas("GUI file lists")) {
   new GuiControl(Screen);
   Canvas.setContent(Screen);
   fileListTest();
}
checkDone();
