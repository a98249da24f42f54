// The image list, the separator and the control-list pop-up in a running
// game: ids handed out and never reused until a clear, lookups by path
// without letter case, and the pop-up's list of control classes.

exec("gui/support/guiCheck.cs");

function imageListTest()
{
   %list = new GuiImageList();
   checkEq("a new list is empty", %list.count(), 0);
   checkEq("the first image gets id 1", %list.insert("plx/images/square.png"), 1);
   checkEq("the second id 2", %list.insert("plx/images/cells.png"), 2);
   checkEq("an empty path gives -1", %list.insert(""), -1);
   checkEq("a missing image gives -1", %list.insert("plx/images/missing.png"), -1);
   checkEq("failures use up no id", %list.insert("plx/images/square.png"), 3);
   checkEq("the earlier of two entries of a path is found", %list.getIndex("plx/images/square.png"), 1);
   checkEq("letter case does not matter", %list.getIndex("PLX/Images/Cells.PNG"), 2);
   checkEq("a path not listed gives -1", %list.getIndex("plx/images/odd.png"), -1);
   checkEq("removing id 1 works", %list.remove(1), 1);
   checkEq("and only once", %list.remove(1), 0);
   checkEq("the count follows", %list.count(), 2);
   checkEq("ids are not positions", %list.getImage(2), "plx/images/cells.png");
   checkEq("an id no entry has gives an empty path", %list.getImage(1), "");
   checkEq("the next id is new", %list.insert("plx/images/cells.png"), 4);
   checkEq("clear succeeds", %list.clear(), 1);
   checkEq("and empties the list", %list.count(), 0);
   checkEq("after a clear ids start at 1 again", %list.insert("plx/images/cells.png"), 1);
   %out = captureOutput(%list @ ".count(1);");
   checkEq("a wrong count prints the usage", strstr(%out, "gets the number of images in the list") >= 0, 1);
   %list.delete();

   new GuiControlListPopUp(Classes);
   %n = Classes.size();
   checkEq("the pop-up lists control classes", %n > 20, 1);
   checkEq("GuiControl itself is listed", Classes.findText("GuiControl") >= 0, 1);
   checkEq("and the separator", Classes.findText("GuiSeparatorCtrl") >= 0, 1);
   checkEq("the canvas is not", Classes.findText("GuiCanvas"), -1);
   checkEq("nor the input control", Classes.findText("GuiInputCtrl"), -1);
   checkEq("nor a profile", Classes.findText("GuiControlProfile"), -1);
   Classes.delete();

   %separator = new GuiSeparatorCtrl() { caption = "Part"; type = "Horizontal"; };
   checkEq("a separator starts 12 by 35", %separator.extent, "12 35");
   checkEq("its fields", %separator.borderMargin SPC %separator.leftMargin SPC %separator.invisible, "2 0 0");
   %separator.delete();
   checkDone();
}

if (guiOpenCanvas("Image list"))
   imageListTest();
else
   checkDone();
