// Tree views as scripts drive them: plain items with reused ids, nesting,
// the visible rows, texts to the root, selection with its callbacks and its
// single and multiple forms; the inspector mode over RootGroup and over a
// group of our own, which follows objects that come and go; a chain of items
// far deeper than the native stack; the messages and usage texts. Clicks and
// drags are fed as recorded input in gui/treeInput.cs.

exec("gui/support/guiCheck.cs");

// The tree's skin: 13 pieces of 16x16 in a row on a separator colour,
// painted on the canvas and saved as a picture.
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
}

function Tree::onDefineIcons(%this)
{
   return true;
}

function Tree::onSelect(%this, %id)
{
   $Tree::events = $Tree::events @ " select" @ %id;
}

function Tree::onInspect(%this, %id)
{
   $Tree::events = $Tree::events @ " inspect" @ %id;
}

function Tree::onAddSelection(%this, %id)
{
   $Tree::events = $Tree::events @ " add" @ %id;
}

function Tree::onUnSelect(%this, %id)
{
   $Tree::events = $Tree::events @ " unselect" @ %id;
}

function Tree::onClearSelection(%this)
{
   $Tree::events = $Tree::events @ " clear";
}

function rows()
{
   // An empty tree keeps the least height a control may have.
   return mFloor(getWord(Tree.getExtent(), 1) / Tree.itemHeight);
}

function plainItemsTest()
{
   %fresh = new GuiTreeViewCtrl();
   checkEq("the fields' defaults", %fresh.tabSize SPC %fresh.textOffset SPC %fresh.fullRowSelect SPC %fresh.itemHeight SPC
           %fresh.destroyTreeOnSleep SPC %fresh.MouseDragging SPC %fresh.MultipleSelections SPC
           %fresh.DeleteObjectAllowed SPC %fresh.DragToItemAllowed, "16 2 0 20 1 1 1 1 1");
   %fresh.delete();
   %a = Tree.insertItem(0, "a", "va");
   %b = Tree.insertItem(0, "b");
   %c = Tree.insertItem(0, "c", "", "", 1, 2);
   checkEq("three roots get ids 1, 2, 3 in order", %a SPC %b SPC %c SPC Tree.getNextSibling(%a) SPC Tree.getNextSibling(%b),
           "1 2 3 2 3");
   checkEq("all three are rows", rows(), 3);
   Tree.removeItem(%b);
   checkEq("an id is reused", Tree.insertItem(0, "b2"), 2);
   checkEq("as the last root", Tree.getPrevSibling(2) SPC Tree.getFirstRootItem(), "3 1");

   %child = Tree.insertItem(%a, "a1", "v1");
   %grandchild = Tree.insertItem(%child, "a11");
   checkEq("a child under a collapsed parent adds no row", rows(), 3);
   check("expandItem", Tree.expandItem(%a));
   Tree.buildVisibleTree(false);
   checkEq("until the parent is expanded and the rows rebuilt", rows(), 4);
   Tree.buildVisibleTree(true);
   checkEq("a full build lists every item", rows(), 5);
   checkEq("the links", Tree.getChild(%a) SPC Tree.getParent(%grandchild) SPC Tree.getChild(%grandchild), %child SPC %child SPC 0);
   checkEq("texts to the root", Tree.getTextToRoot(%grandchild, "/"), "a/a1/a11");
   checkEq("texts and values", Tree.getItemText(%child) @ Tree.getItemValue(%child) @ Tree.getItemValue(%a), "a1v1va");
   check("editItem", Tree.editItem(%child, "A1", "V1"));
   checkEq("edited", Tree.getItemText(%child) @ Tree.getItemValue(%child), "A1V1");
   checkEq("findItemByName is case-sensitive", Tree.findItemByName("A1") SPC Tree.findItemByName("a1"), %child SPC 0);
   checkEq("getItemCount", Tree.getItemCount(), 5);

   // Errors name the method and change nothing.
   check("a parent id beyond the table", strstr(captureOutput("Tree.insertItem(99, \"x\");"),
         "GuiTreeViewCtrl::insertItem: invalid parent id!") >= 0);
   Tree.removeItem(%b);
   check("a parent id whose item is gone", strstr(captureOutput("Tree.insertItem(2, \"x\");"),
         "GuiTreeViewCtrl::insertItem: parent item invalid!") >= 0);
   check("editItem of no item", strstr(captureOutput("Tree.editItem(77, \"x\", \"y\");"),
         "GuiTreeViewCtrl::editItem: invalid item id!") >= 0);
   check("getItemText of no item", strstr(captureOutput("Tree.getItemText(77);"),
         "GuiTreeViewCtrl::getItemText: invalid item id!") >= 0);
   check("getChild of no item", strstr(captureOutput("Tree.getChild(77);"), "GuiTreeViewCtrl::getChild: invalid item id!") >= 0);
   check("moving the first child up", strstr(captureOutput("Tree.moveItemUp(" @ %child @ ");"),
         "GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!") >= 0);
   check("moving the last item down", strstr(captureOutput("Tree.moveItemDown(" @ %c @ ");"),
         "GuiTreeViewCtrl::moveItemDown: no next sibling?") >= 0);
   check("getTextToRoot needs its delimiter", strstr(captureOutput("Tree.getTextToRoot(1);"),
         "GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!") >= 0);
   checkEq("the item count is unchanged by failures", Tree.getItemCount(), 4);
   Tree.moveItemDown(%a);
   checkEq("moveItemDown of the first root makes its sibling the head", Tree.getFirstRootItem() SPC Tree.getNextSibling(%c),
           %c SPC %a);

   check("insertItem's usage", strstr(captureOutput("Tree.insertItem();"),
         "(TreeItemId parent, name, value, icon, normalImage=0, expandedImage=0)") >= 0);
   check("open's usage", strstr(captureOutput("Tree.open();"),
         "(SimSet obj, bool okToEdit=true) Set the root of the tree view to the specified object, or to the root set.") >= 0);
   Tree.clear();
   checkEq("clear empties the tree and ids start over", Tree.getItemCount() SPC rows() SPC Tree.insertItem(0, "z"), "0 0 1");
   Tree.clear();
}

function selectionTest()
{
   %a = Tree.insertItem(0, "a");
   %b = Tree.insertItem(0, "b");
   %c = Tree.insertItem(%b, "c");
   $Tree::events = "";
   Tree.addSelection(%a);
   Tree.addSelection(%b);
   checkEq("selections accumulate newest first", Tree.getSelectedItemList(), %b SPC %a @ " ");
   checkEq("getSelectedItemsCount", Tree.getSelectedItemsCount(), 2);
   checkEq("each raised onAddSelection", $Tree::events, " add" @ %a @ " add" @ %b);
   Tree.MultipleSelections = false;
   $Tree::events = "";
   Tree.addSelection(%c);
   checkEq("without multiple selections addSelection replaces them", Tree.getSelectedItemList(), %c @ " ");
   checkEq("the old ones were unselected first", $Tree::events, " unselect" @ %a @ " unselect" @ %b @ " clear add" @ %c);
   checkEq("and the parent was opened to show it", Tree.getItemCount() SPC rows(), "3 3");
   Tree.MultipleSelections = true;
   Tree.clearSelection();
   $Tree::events = "";
   check("selectItem", Tree.selectItem(%c));
   checkEq("a leaf is selected and inspected", $Tree::events, " add" @ %c @ " select" @ %c @ " inspect" @ %c);
   checkEq("the selected item", Tree.getSelectedItem(), %c);
   checkEq("no object is selected in a tree of plain items", Tree.getSelectedObject(), -1);
   Tree.selectItem(%c, false);
   checkEq("deselected", Tree.getSelectedItemsCount(), 0);
   Tree.addChildSelectionByValue(%b, "");
   checkEq("addChildSelectionByValue", Tree.getSelectedItemList(), %c @ " ");
   Tree.clear();
}

function inspectorTest()
{
   Tree.open("NoSuchSet");
   checkEq("a name that is no set shows the root group", Tree.getItemValue(Tree.getFirstRootItem()), nameToID(RootGroup));
   check("the text of an object item is an error", strstr(captureOutput("Tree.getItemText(1);"),
         "Tried to get the text for item 1, which is InspectorData!") >= 0);

   new SimGroup(Basket) {
      new ScriptObject(Apple);
      new ScriptObject() { internalName = "core"; };
      new SimGroup(Bag);
   };
   Tree.open(Basket);
   Tree.expandItem(Tree.getFirstRootItem());
   Tree.buildVisibleTree(false);
   checkEq("the group and its members are rows", rows(), 4);
   %apple = Tree.findItemByObjectId(Apple.getId());
   check("the apple has an item", %apple > 0);
   checkEq("object texts", getWord(Tree.getTextToRoot(%apple, "/"), 0), "");
   Tree.addSelection(Apple.getId());
   checkEq("an object's id selects its item", Tree.getSelectedItemsCount(), 1);
   Tree.selectItem(%apple);
   checkEq("the selected object", Tree.getSelectedObject(), Apple.getId());
   Tree.lockSelection();
   checkEq("lockSelection writes the locked field", Apple.locked, "true");

   Basket.add(new ScriptObject(Pear));
   $Tree::pear = Pear.getId();
   Apple.delete();
   guiAfterFrame("inspectorFollowsTest();");
}

function inspectorFollowsTest()
{
   guiAfterFrame("inspectorFollowsTest2();");
}

function inspectorFollowsTest2()
{
   // Frames were drawn with the deleted object's row still listed.
   Tree.buildVisibleTree(false);
   checkEq("after frames the deleted object's row is gone and the new one shows", rows(), 4);
   check("the new member has an item", Tree.findItemByObjectId($Tree::pear) > 0);
   %bag = Tree.findItemByObjectId(Bag.getId());
   Tree.clear();
   check("clear keeps the objects", isObject(Bag) && isObject(Pear));
   Tree.open(Basket);
   Tree.expandItem(Tree.getFirstRootItem());
   Tree.buildVisibleTree(false);
   check("removeItem of an object item", Tree.removeItem(Tree.findItemByObjectId(Bag.getId())));
   check("deletes its object", !isObject(Bag));

   Tree.open(RootGroup);
   Tree.expandItem(Tree.getFirstRootItem());
   Tree.buildVisibleTree(false);
   check("RootGroup lists its members", rows() > 1);
   check("Basket among them", Tree.findItemByObjectId(Basket.getId()) > 0);
   Basket.delete();
   guiAfterFrame("rootGroupSurvivesTest();");
}

function rootGroupSurvivesTest()
{
   Tree.buildVisibleTree(false);
   check("the tree survived deleting an object it showed", isObject(Tree) && Tree.getItemCount() > 1);
   checkEq("and shows it no more", Tree.findItemByObjectId($Tree::pear), -1);
   deepChainTest();
   checkDone();
}

// A chain of items far deeper than the native stack could follow one level
// per call is built whole, each item a row, and removed whole.
function deepChainTest()
{
   Tree.clear();
   %item = 0;
   for (%i = 0; %i < 200000; %i++)
      %item = Tree.insertItem(%item, "step");
   Tree.buildVisibleTree(true);
   checkEq("a full build of a chain 200,000 deep lists every item", rows(), 200000);
   Tree.clear();
   %first = Tree.insertItem(0, "step");
   for (%item = %first; %i-- > 1;)
      %item = Tree.insertItem(%item, "step");
   check("removing the top of such a chain", Tree.removeItem(%first));
   checkEq("removes all of it", Tree.getItemCount(), 0);
}

if (guiOpenCanvas("GUI tree views")) {
   %skin = checkPath("treeSkin.png");
   paintTreeSkin(%skin);
   new GuiControlProfile(TreeProfile) { fontType = "Arial"; fontSize = 14; bitmap = %skin; };
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiScrollCtrl(Scroll) {
         extent = "400 400";
         new GuiTreeViewCtrl(Tree) { profile = TreeProfile; destroyTreeOnSleep = false; };
      };
   };
   Canvas.setContent(Screen);
   check("the tree is awake", Tree.isAwake());
   plainItemsTest();
   selectionTest();
   inspectorTest();
} else
   checkDone();
