// A tree view over Sim groups under the mouse, fed as recorded input
// (gui/journals/treeInput.txt): a click on the root's button expands it, a
// click on a row's text selects its object, and a row dragged onto a group
// moves its object into that group. A directory tree beside it reports the
// folder clicked, before and after its root is opened by its button.

exec("gui/support/guiCheck.cs");

// A profile bitmap of 13 plain row pieces between separator lines.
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
   %painting.delete();
}

function Tree::onDefineIcons(%this)
{
   return true;
}

function Tree::onSelect(%this, %id)
{
   $selects = $selects SPC %id;
}

function Folders::onSelectPath(%this, %path)
{
   $paths = $paths @ "[" @ %path @ "]";
}

function membersOf(%group)
{
   %names = "";
   for (%i = 0; %i < %group.getCount(); %i++)
      %names = trim(%names SPC %group.getObject(%i).getName());
   return %names;
}

function treeInputTest()
{
   paintTreeSkin(checkPath("treeSkin.png"));
   new GuiControlProfile(TreeProfile) { fontType = "Arial"; fontSize = 14; bitmap = checkPath("treeSkin.png"); };
   new GuiControlProfile(PlainScroll) { };
   new SimGroup(World) {
      new SimGroup(Left) { new ScriptObject(Apple); };
      new SimGroup(Right);
      new ScriptObject(Stone);
   };
   // Rows are 20 high from the screen's top left corner; children are
   // indented by 16, and a row's text starts 22 pixels after its indent.
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiScrollCtrl(Scroll) { profile = PlainScroll; extent = "400 400"; hScrollBar = "alwaysOff"; vScrollBar = "alwaysOff";
         new GuiTreeViewCtrl(Tree) { profile = TreeProfile; extent = "300 300"; };
      };
   };
   // The folders of the "scratch" mod path, at 420 0: one root row at wake.
   $oldModPaths = getModPaths();
   setModPaths("scratch");
   Screen.add(new GuiScrollCtrl(FolderScroll) { profile = PlainScroll; position = "420 0"; extent = "370 400";
      hScrollBar = "alwaysOff"; vScrollBar = "alwaysOff";
      new GuiDirectoryTreeCtrl(Folders) { profile = TreeProfile; };
   });
   Canvas.setContent(Screen);
   Canvas.showCursor();
   Tree.open(World, true);
   checkEq("the tree shows the group's root with nothing selected", Tree.getSelectedObject(), -1);
   $selects = "";
   $paths = "";
   playJournal("gui/journals/treeInput.jrn");
}

function rootExpanded()
{
   // Stone's row (the fourth) only exists once the root is open.
   checkEq("a click on the root's button selects nothing", $selects, "");
}

function stoneSelected()
{
   checkEq("a click on the fourth row selects its object", Tree.getSelectedObject(), Stone.getId());
   checkEq("which is announced", $selects, " " @ Stone.getId());
}

function stoneDragged()
{
   checkEq("dragged onto Right, Stone moved into it", membersOf(Right), "Stone");
   checkEq("and left the root group", membersOf(World), "Left Right");
   checkEq("its item went along", Tree.getParent(Tree.findItemByObjectId(Stone.getId())),
           Tree.findItemByObjectId(Right.getId()));
}

function folderPicked()
{
   checkEq("a click on the folder tree's root row reports its folder", $paths, "[scratch]");
   checkEq("which it keeps", Folders.getSelectedPath(), "scratch");
   $paths = "";
}

function subFolderPicked()
{
   %path = Folders.getSelectedPath();
   check("opened by its button, the root shows its folders: the next row is one", strstr(%path, "scratch/") == 0);
   checkEq("and reported when clicked", $paths, "[" @ %path @ "]");
   setModPaths($oldModPaths);
   checkDone();
}

if (guiOpenCanvas("GUI tree input"))
   treeInputTest();
else
   checkDone();
