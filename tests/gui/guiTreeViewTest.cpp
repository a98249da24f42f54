// Tree views on the offscreen canvas: rows drawn with their pieces, lines
// and icons; clicks, keys and drags fed through the canvas as the window
// layer posts them; the inspector mode over live Sim groups.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "gui/containers/guiScrollCtrl.h"
#include "gui/tree/guiTreeViewCtrl.h"
#include "guiFixture.h"
#include "platform/platformTime.h"
#include "sim/simSet.h"

namespace
{
// The skin: 13 pieces of 16x16 in a row between separator lines.
const ColorI kRowSeparator(255, 0, 255);
// Each kind of piece has a flat colour of its own, so a single pixel read from the screen tells
// which kind was drawn there.
const ColorI kWidening(40, 40, 40);
const ColorI kLeaf(0, 0, 255);
const ColorI kExpanded(255, 0, 0);
const ColorI kCollapsed(255, 255, 0);
const ColorI kLine(0, 255, 0);
const ColorI kHighlight(0, 255, 255);
const ColorI kIcon(255, 128, 0);

// Maps a piece's index in the skin to the colour of its kind. The comparisons run upward and each
// relies on the earlier ones having failed: piece 4 is above 2 but not above 6, so it is an
// expanded button. Pieces of one kind share a colour, so the tests tell kinds apart but not, say,
// piece 3 from piece 4.
ColorI pieceColour(S32 piece)
{
   if (piece == 0)
      return kWidening;
   if (piece <= 2)
      return kLeaf;
   if (piece <= 6)
      return kExpanded;
   if (piece <= 10)
      return kCollapsed;
   return piece == 11 ? kLine : kHighlight;
}
}

// Puts an awake tree of plain items, inside a scroll control, on the canvas and gives the tests
// helpers that turn rows into canvas points and post mouse events there. Tests fill the tree with
// insert() and read it back with visibleTexts() or from pixels. The inspector fixture builds on
// this one.
class GuiTreeViewTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A fatal assertion in the base SetUp returns from that function only, so failure is tested
      // here along with a skip before the canvas is used.
      if (IsSkipped() || HasFatalFailure())
         return;
      // Thirteen pieces of 16 pixels with one separator column between neighbours make 13 * 17 - 1
      // = 220 columns. The height is 16 rows plus one separator row above and one below.
      const U32 width = 13 * 17 - 1, height = 18;
      std::vector<ColorI> skin(width * height, kRowSeparator);
      // Piece n starts at column n * 17: piece 4 fills columns 68 to 83, and column 84 keeps the
      // separator colour from the initial fill.
      for (S32 piece = 0; piece < 13; piece++)
         for (U32 y = 1; y < 17; y++)
            for (U32 x = 0; x < 16; x++)
               skin[y * width + piece * 17 + x] = pieceColour(piece);
      writePng("treeSkin.png", width, height, skin);
      writePng("icon.png", 16, 16, std::vector<ColorI>(256, kIcon));
      // onDefineIcons is defined before the controls so that it exists when the tree asks for its
      // icons. The leading colon in ":icon.png" leaves slot 0 empty and puts the icon in slot 1,
      // the number the tests pass as an image.
      run("function Tree::onDefineIcons(%this) { %this.buildIconTable(\":icon.png\"); return true; }"
          "new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; bitmap = \"treeSkin.png\";"
          "  fontColor = \"255 255 255\"; fontColorSEL = \"255 255 255\"; fillColorHL = \"0 0 128\"; canKeyFocus = true; };"
          "new GuiControlProfile(ScrollProfile) { };"
          "new GuiControl(Screen) { extent = \"800 600\";"
          "  new GuiScrollCtrl(Scroll) { profile = ScrollProfile; extent = \"400 400\"; hScrollBar = \"alwaysOff\";"
          "    vScrollBar = \"alwaysOff\";"
          "    new GuiTreeViewCtrl(Tree) { profile = TreeProfile; extent = \"300 300\"; }; }; };"
          "Canvas.setContent(Screen);");
      tree = find<GuiTreeViewCtrl>("Tree");
      ASSERT_NE(tree, nullptr);
      ASSERT_TRUE(tree->isAwake());
      // A drawn cursor could cover the pixels the tests read back.
      canvas->setCursorShown(false);
   }

   /// A canvas point on a row: at x pixels into the row.
   Point2I rowPoint(S32 row, S32 x, S32 dy = 10) const
   {
      // Rows are stacked from the tree's top edge: with rows 20 high, row 2 at the default dy lies
      // 2 * 20 + 10 = 50 pixels down. That default is the middle of the row, which a drag takes as
      // dropping onto the item.
      return tree->localToGlobalCoord(Point2I(x, row * tree->mItemHeight + dy));
   }
   /// The text of a row is after its indent and its 16-pixel piece.
   Point2I textPoint(S32 row) const
   {
      // At level 2 with a tab of 16 this gives 32 + 16 + 6 = 54, six pixels past the button piece.
      // The row indexes the visible list directly, so it must be one that is currently built.
      return rowPoint(row, tree->visibleItems()[row]->level * tree->mTabSize + 16 + 6);
   }
   // Posts a move, a press and a release through the canvas, as a real click would arrive. The
   // modifier is set on both button events, so the tree sees the same keys held at press and at
   // release.
   void click(const Point2I& at, U8 modifier = 0)
   {
      moveTo(at.x, at.y);
      InputEvent e = buttonEvent(KEY_BUTTON0, SI_MAKE);
      e.modifier = modifier;
      canvas->processInputEvent(&e);
      e = buttonEvent(KEY_BUTTON0, SI_BREAK);
      e.modifier = modifier;
      canvas->processInputEvent(&e);
      // Far apart in time, so that the next click is no double click.
      Platform::advanceTime(1000);
   }
   void drag(const Point2I& from, const Point2I& to)
   {
      moveTo(from.x, from.y);
      press();
      // Stopping halfway gives the tree one move with the button held before the move that decides
      // the drop target.
      moveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
      moveTo(to.x, to.y);
      release();
      Platform::advanceTime(1000);
   }
   // Adds a plain item and returns its id. Parent 0 makes a root, and image 0 means no icon. Ids
   // in a new tree count from 1, which several tests rely on when they write ids as numbers.
   S32 insert(S32 parent, const char* text, S32 normalImage = 0, S32 expandedImage = 0)
   {
      return tree->insertItem(parent, text, "", "", U8(normalImage), U8(expandedImage));
   }
   // Joins the visible rows from top to bottom with single spaces, so one comparison checks both
   // which items show and their order. A tree without rows gives an empty string.
   std::string visibleTexts() const
   {
      std::string out;
      for (const GuiTreeViewCtrl::Item* item : tree->visibleItems())
         out += (out.empty() ? "" : " ") + tree->getDisplayText(item);
      return out;
   }

   GuiTreeViewCtrl* tree = nullptr;
};

TEST_F(GuiTreeViewTest, AnExpandedTreeDrawsItsPiecesLinesAndIcons)
{
   // The tree is a with children b and d, c below b, and a second root e. Only a and b get images,
   // so the other rows serve as the cases without an icon.
   const S32 a = insert(0, "a", 1, 1);
   const S32 b = insert(a, "b", 1, 1);
   insert(b, "c");
   insert(a, "d");
   insert(0, "e");
   // Both levels have to be expanded for c to get a row; the rows are then built before they are
   // counted and drawn.
   tree->setItemExpanded(a, true);
   tree->setItemExpanded(b, true);
   tree->buildVisibleTree();
   ASSERT_EQ(visibleTexts(), "a b c d e");
   renderWithoutSwap();
   const Point2I origin = tree->localToGlobalCoord(Point2I(0, 0));
   // Samples 8 pixels down a 20-pixel row, inside the 16-pixel piece. Each level shifts the pieces
   // right by 16, so at(32 + 4, 2) is 4 pixels into the piece of a level-2 item in row 2.
   auto at = [&](S32 x, S32 row) { return pixel(origin.x + x, origin.y + row * 20 + 8); };
   // Row 0, the first root with a next sibling, expanded: piece 4.
   EXPECT_TRUE(near(at(4, 0), kExpanded)) << "expanded root piece";
   // Its icon (slot 1) stands right after the piece.
   EXPECT_TRUE(near(at(16 + 8, 0), kIcon)) << "icon of an expanded item";
   // Row 1, b: expanded, with a next sibling (d), at level 1.
   EXPECT_TRUE(near(at(16 + 4, 1), kExpanded)) << "expanded child piece";
   // Row 2, c: a's line runs down beside it (b has a next sibling, d), and
   // c is a last leaf at level 2.
   EXPECT_TRUE(near(at(16 + 4, 2), kLine)) << "the line of an ancestor with a next sibling";
   EXPECT_TRUE(near(at(4, 2), kLine)) << "and so does the root's (e follows a)";
   EXPECT_TRUE(near(at(32 + 4, 2), kLeaf)) << "leaf piece";
   EXPECT_FALSE(near(at(32 + 16 + 8, 2), kIcon)) << "an item without images has no icon";
   // Row 3, d: the last child of a, whose own line still runs (e follows a).
   EXPECT_TRUE(near(at(4, 3), kLine));
   EXPECT_TRUE(near(at(16 + 4, 3), kLeaf));
   // Row 4, e: a leaf root, with nothing to its left.
   EXPECT_TRUE(near(at(4, 4), kLeaf));

   // Collapsing a also hides c, although b was left expanded: rows below a collapsed ancestor are
   // not listed.
   tree->setItemExpanded(a, false);
   tree->buildVisibleTree();
   renderWithoutSwap();
   EXPECT_EQ(visibleTexts(), "a e");
   EXPECT_TRUE(near(at(4, 0), kCollapsed)) << "collapsed root piece";
}

TEST_F(GuiTreeViewTest, ClicksSelectOnTheTextAndToggleOnTheButton)
{
   // Both callbacks append to one log, "s" for select and "i" for inspect followed by the item id,
   // so the order of the calls can be checked too. The log is not cleared between the steps.
   run("function Tree::onSelect(%this, %id) { $Tree::log = $Tree::log @ \"s\" @ %id; }"
       "function Tree::onInspect(%this, %id) { $Tree::log = $Tree::log @ \"i\" @ %id; }");
   const S32 a = insert(0, "a");
   insert(a, "b");
   insert(0, "c");
   ASSERT_EQ(visibleTexts(), "a c");

   click(textPoint(0));
   EXPECT_EQ(tree->getSelectedItem(), a);
   EXPECT_FALSE(tree->isExpanded(tree->getItem(a))) << "the text selects without toggling";
   EXPECT_EQ(Con::getVariable("$Tree::log"), std::string("s1")) << "a parent is not inspected";

   // At level 0 the button piece covers x 0 to 15, so 4 is on the button.
   click(rowPoint(0, 4));
   EXPECT_EQ(visibleTexts(), "a b c") << "the button toggles";
   click(textPoint(1));
   // Only s2 and i2 were added since the last check: the click on the button before it raised
   // neither callback.
   EXPECT_EQ(Con::getVariable("$Tree::log"), std::string("s1s2i2"));
   // With the selection emptied first, an empty one after the click proves that the button
   // selected nothing.
   tree->clearSelection();
   click(rowPoint(0, 4));
   EXPECT_EQ(visibleTexts(), "a c");
   EXPECT_TRUE(tree->selectedItems().empty()) << "the button leaves the selection alone";

   tree->mFullRowSelect = true;
   click(textPoint(0));
   EXPECT_EQ(visibleTexts(), "a b c") << "with full-row select the text toggles too";
}

TEST_F(GuiTreeViewTest, ControlAndShiftClicksBuildAMultipleSelection)
{
   for (const char* name : {"a", "b", "c", "d"})
      insert(0, name);
   click(textPoint(0));
   // The range runs from the earlier click on row 0 to row 2, so a, b and c are selected.
   click(textPoint(2), SI_LSHIFT);
   EXPECT_EQ(tree->selectedItems().size(), 3u);
   // This takes b (id 2) out and leaves two items; the ctrl click on d afterwards brings the count
   // back to three.
   click(textPoint(1), SI_LCTRL);
   EXPECT_FALSE(tree->getItem(2)->is(GuiTreeViewCtrl::Item::Selected)) << "ctrl toggles off";
   click(textPoint(3), SI_LCTRL);
   EXPECT_EQ(tree->selectedItems().size(), 3u);
   EXPECT_EQ(tree->selectedItems().front()->id, 4) << "newest first";
}

TEST_F(GuiTreeViewTest, KeysWalkTheVisibleTree)
{
   // The ids are a 1, b 2, c 3 and d 4. The steps below write c as 3 because its id is not kept in
   // a variable.
   const S32 a = insert(0, "a");
   const S32 b = insert(a, "b");
   insert(a, "c");
   const S32 d = insert(0, "d");
   click(textPoint(0));
   ASSERT_EQ(tree->getSelectedItem(), a);
   // One key press with the expected results: whether the key was handled, the item selected
   // afterwards and the rows then visible. The steps are a single walk, each starting where the
   // one before ended, so inserting or reordering one changes what the later ones must expect.
   struct Step
   {
      U16 key;
      bool handled;
      S32 selected;
      const char* rows;
   } steps[] = {
      {KEY_LEFT, false, a, "a d"},   // a collapsed root: not handled, selection stays
      {KEY_RIGHT, true, a, "a b c d"},
      {KEY_RIGHT, true, b, "a b c d"},
      {KEY_DOWN, true, 3, "a b c d"},
      {KEY_DOWN, true, d, "a b c d"}, // up and over to the parent's sibling
      {KEY_DOWN, false, d, "a b c d"},
      {KEY_UP, true, 3, "a b c d"},   // into the last visible descendant of a
      {KEY_LEFT, true, a, "a b c d"},
      {KEY_LEFT, true, a, "a d"},
   };
   for (const Step& step : steps) {
      EXPECT_EQ(key(step.key), step.handled) << "key " << step.key;
      // The release ends this press, so the same key in the next step arrives as a new one.
      key(step.key, SI_BREAK);
      EXPECT_EQ(tree->getSelectedItem(), step.selected) << "key " << step.key;
      EXPECT_EQ(visibleTexts(), step.rows) << "key " << step.key;
      // Walking moves the selection and does not extend it.
      EXPECT_EQ(tree->selectedItems().size(), 1u);
   }
}

TEST_F(GuiTreeViewTest, DragZonesAndAPlainTreeThatWasNotOpenedForEditing)
{
   insert(0, "a");
   insert(0, "b");
   insert(0, "c");
   click(textPoint(0));
   // Rows are 20 high: within 4 pixels of the middle is onto, farther is a gap.
   const struct
   {
      // dy is the pointer's height inside row 1. midPoint is 0 for dropping onto the item, 1 for
      // the gap above it and 2 for the gap below. So 14 is 4 from the middle at 10 and still onto,
      // while 15 is 5 away and means the gap below.
      S32 dy;
      S32 midPoint;
   } cases[] = {{10, 0}, {14, 0}, {6, 0}, {15, 2}, {5, 1}, {1, 1}, {19, 2}};
   const Point2I origin = tree->localToGlobalCoord(Point2I(0, 0));
   for (const auto& c : cases) {
      // Each case begins its own drag from row 0, so no state from the previous drop decides the
      // result.
      moveTo(textPoint(0).x, textPoint(0).y);
      press();
      const Point2I p = rowPoint(1, 30, c.dy);
      moveTo(p.x, p.y);
      EXPECT_EQ(tree->getDragMidPoint(), c.midPoint) << "dy " << c.dy;
      // The drag cell is the row under the pointer even when the target is a gap; only the mid
      // point tells the gaps apart.
      EXPECT_EQ(tree->getCurrentDragCell(), 1);
      // The drop marker: a grey line on the gap, none when dropping onto.
      renderWithoutSwap();
      // The gap below row 1 lies at 2 * 20 = 40 and the one above it at 20. When dropping onto the
      // item, the upper edge is sampled to show that no line is drawn there.
      const S32 gapY = origin.y + (c.midPoint == 2 ? 2 : 1) * tree->mItemHeight;
      EXPECT_EQ(near(pixel(origin.x + 5, gapY), ColorI(128, 128, 128)), c.midPoint != 0) << "dy " << c.dy;
      release();
      Platform::advanceTime(1000);
   }
   EXPECT_EQ(visibleTexts(), "a b c") << "nothing moves in a tree of plain items";
   // The release clears the drag state, so no zone is left over from the last case.
   EXPECT_EQ(tree->getDragMidPoint(), 0);
}

TEST_F(GuiTreeViewTest, AnUnknownItemIsReportedByTheMethodThatWasGivenIt)
{
   const S32 item = insert(0, "a");
   // The tree holds a single item, so the next number names none.
   const S32 unknown = item + 1;
   const struct
   {
      // Returns true when the method gave its failure value. The two move calls have no result to
      // check, so they return true and only the printed message decides. Ids 0 and -1 are used as
      // well, so the check is not limited to ids that are too high.
      std::function<bool()> failed;
      const char* method;
   } cases[] = {
      {[&] { return !tree->editItem(unknown, "x", "y"); }, "editItem"},
      {[&] { return !tree->setItemExpanded(unknown, true); }, "setItemExpanded"},
      {[&] { tree->moveItemUp(unknown); return true; }, "moveItemUp"},
      {[&] { tree->moveItemDown(unknown); return true; }, "moveItemDown"},
      {[&] { return tree->getChild(unknown) == 0; }, "getChild"},
      {[&] { return tree->getParent(0) == 0; }, "getParent"},
      {[&] { return tree->getNextSibling(-1) == 0; }, "getNextSibling"},
      {[&] { return tree->getPrevSibling(unknown) == 0; }, "getPrevSibling"},
      {[&] { return *tree->getItemText(unknown) == 0; }, "getItemText"},
      {[&] { return *tree->getItemValue(unknown) == 0; }, "getItemValue"},
      {[&] { return !tree->setItemValue(unknown, "x"); }, "setItemValue"},
   };
   for (const auto& c : cases) {
      // Without this, a message printed for an earlier entry could still be in the list.
      printed().clear();
      EXPECT_TRUE(c.failed()) << c.method;
      // The whole line must match, including the method's name, so a message that names another
      // method does not pass.
      const std::string message = std::string("GuiTreeViewCtrl::") + c.method + ": invalid item id!";
      bool found = false;
      for (const PrintedLine& line : printed())
         found = found || line.text == message;
      EXPECT_TRUE(found) << message;
   }
   EXPECT_EQ(std::string(tree->getItemText(item)), "a") << "the known item is left alone";
}

// Opens the tree on live Sim objects, so items stand for objects and edits in the tree act on the
// groups. The helpers lead from an object's name to its item and to its row, while members() reads
// the group itself. Tests can thus compare what the tree shows with what Sim holds.
class GuiTreeInspectorTest : public GuiTreeViewTest
{
protected:
   void SetUp() override
   {
      GuiTreeViewTest::SetUp();
      // Without a completed base SetUp the tree pointer may still be null, and the lines below use
      // it.
      if (IsSkipped() || HasFatalFailure())
         return;
      // TvWorld holds TvLeft, TvRight and TvStone in that order, with TvApple and TvPear inside
      // TvLeft.
      run("new SimGroup(TvWorld) { new SimGroup(TvLeft) { new ScriptObject(TvApple); new ScriptObject(TvPear); };"
          "  new SimGroup(TvRight); new ScriptObject(TvStone); };");
      run("Tree.open(TvWorld);");
      // Only the root is expanded, so TvApple and TvPear have no rows until a test expands TvLeft
      // and builds again.
      tree->setItemExpanded(tree->getFirstRootItem(), true);
      tree->buildVisibleTree();
   }
   // Goes from name to object to object id to item id. A name that finds no object gives -1, so a
   // deleted object can no longer be looked up this way; a test that needs its item afterwards
   // must keep the id.
   S32 itemOf(const char* name) const
   {
      SimObject* object = Sim::findObject(name);
      return object ? tree->findItemByObjectId(S32(object->getId())) : -1;
   }
   // Searches the rows as last built and returns -1 when the object has none, for instance below a
   // collapsed group. The result feeds textPoint(), which needs a real row, so some tests assert
   // it first.
   S32 rowOfObject(const char* name) const
   {
      const auto& rows = tree->visibleItems();
      for (U32 i = 0; i < rows.size(); i++)
         if (rows[i]->id == itemOf(name))
            return S32(i);
      return -1;
   }
   // Lists the group's members in order, read from Sim and not from the tree, with "?" for an
   // unnamed one. The name must belong to an existing set: the cast is unchecked.
   std::string members(const char* group) const
   {
      std::string out;
      for (SimObject* o : *static_cast<SimSet*>(Sim::findObject(group)))
         out += (out.empty() ? "" : " ") + std::string(o->getName() ? o->getName() : "?");
      return out;
   }
};

TEST_F(GuiTreeInspectorTest, DraggingAnItemOntoAGroupMovesItsObject)
{
   ASSERT_GE(rowOfObject("TvStone"), 0);
   click(textPoint(rowOfObject("TvStone")));
   // Both points are worked out before the drag starts, from the rows as they stand. The default
   // dy is the middle of the row, so the drop goes onto TvRight.
   drag(textPoint(rowOfObject("TvStone")), rowPoint(rowOfObject("TvRight"), 40));
   EXPECT_EQ(members("TvRight"), "TvStone");
   EXPECT_EQ(members("TvWorld"), "TvLeft TvRight");
   EXPECT_EQ(tree->getParent(itemOf("TvStone")), itemOf("TvRight")) << "the item went along";
   EXPECT_TRUE(tree->isExpanded(tree->getItem(itemOf("TvRight"))));

   // Above TvPear, inside TvLeft: the object joins TvLeft in front of TvPear.
   tree->setItemExpanded(itemOf("TvLeft"), true);
   tree->buildVisibleTree();
   click(textPoint(rowOfObject("TvStone")));
   // A dy of 2 is 8 pixels above the middle, so the target is the gap over TvPear and not TvPear
   // itself.
   drag(textPoint(rowOfObject("TvStone")), rowPoint(rowOfObject("TvPear"), 40, 2));
   EXPECT_EQ(members("TvLeft"), "TvApple TvStone TvPear");
   EXPECT_EQ(members("TvRight"), "");
}

TEST_F(GuiTreeInspectorTest, ADropIntoItsOwnSubtreeOrOntoTheSelectionIsRefused)
{
   // TvApple needs a row of its own to be the drop target, so the group is opened first.
   tree->setItemExpanded(itemOf("TvLeft"), true);
   tree->buildVisibleTree();
   click(textPoint(rowOfObject("TvLeft")));
   // Taken after expanding, so any difference later comes from the refused drop.
   const std::string before = visibleTexts();
   drag(textPoint(rowOfObject("TvLeft")), rowPoint(rowOfObject("TvApple"), 40));
   EXPECT_EQ(members("TvLeft"), "TvApple TvPear");
   EXPECT_EQ(members("TvWorld"), "TvLeft TvRight TvStone");
   EXPECT_EQ(visibleTexts(), before);
   EXPECT_NE(tree->getItem(itemOf("TvLeft")), nullptr) << "nothing was orphaned";
   EXPECT_EQ(tree->getParent(itemOf("TvLeft")), tree->getFirstRootItem());
}

TEST_F(GuiTreeInspectorTest, AltArrowsMoveTheSelectedObjectBetweenSets)
{
   click(textPoint(rowOfObject("TvStone")));
   // TvStone's previous sibling is TvRight: Alt+TvRight puts TvStone inside it.
   EXPECT_TRUE(key(KEY_RIGHT, SI_MAKE, SI_LALT));
   EXPECT_EQ(members("TvRight"), "TvStone");
   EXPECT_EQ(members("TvWorld"), "TvLeft TvRight");
   // Alt+Left is the way back: the object leaves TvRight for the set above it and lands right
   // after TvRight.
   EXPECT_TRUE(key(KEY_LEFT, SI_MAKE, SI_LALT));
   EXPECT_EQ(members("TvWorld"), "TvLeft TvRight TvStone");
   EXPECT_EQ(tree->getParent(itemOf("TvStone")), tree->getFirstRootItem());
}

TEST_F(GuiTreeInspectorTest, TheTreeFollowsObjectsAddedRemovedAndDeleted)
{
   const std::string base = visibleTexts();
   EXPECT_NE(base.find("TvStone"), std::string::npos);
   run("TvWorld.add(new ScriptObject(TvFresh));");
   tree->buildVisibleTree();
   EXPECT_GE(rowOfObject("TvFresh"), 0) << "a new member shows";

   // Kept now because the name no longer leads to the item once the object is deleted.
   const S32 stoneItem = itemOf("TvStone");
   click(textPoint(rowOfObject("TvStone")));
   run("TvStone.delete();");
   // No build comes between the deletion and these two calls: preparing and drawing a frame must
   // cope with a selected item whose object is already gone.
   tree->onPreRender();
   renderWithoutSwap();
   tree->buildVisibleTree();
   EXPECT_EQ(tree->getItem(stoneItem), nullptr) << "the deleted object's item is gone";
   EXPECT_TRUE(tree->selectedItems().empty());
   renderWithoutSwap();

   run("TvWorld.remove(TvFresh);");
   tree->buildVisibleTree();
   EXPECT_LT(rowOfObject("TvFresh"), 0) << "an object that left the set leaves the tree";
   EXPECT_NE(Sim::findObject("TvFresh"), nullptr) << "and lives on";
   run("TvFresh.delete();");
}

TEST_F(GuiTreeInspectorTest, ADeletedSetTakesOnlyItsItemsNotTheObjectsShownBelow)
{
   // A plain set lists members that belong elsewhere.
   run("new SimSet(TvPicks); TvPicks.add(TvApple); TvWorld.add(TvPicks);");
   tree->buildVisibleTree();
   // The set only has an item after the first build, and its members get rows only after the
   // second. TvApple is then listed under TvPicks while TvLeft still holds it.
   tree->setItemExpanded(itemOf("TvPicks"), true);
   tree->buildVisibleTree();
   ASSERT_GE(rowOfObject("TvPicks"), 0);
   // Only the set is deleted, so TvApple must survive as an object and stay a member of TvLeft.
   run("TvPicks.delete();");
   tree->buildVisibleTree();
   EXPECT_NE(Sim::findObject("TvApple"), nullptr);
   EXPECT_EQ(members("TvLeft"), "TvApple TvPear");
}

TEST_F(GuiTreeInspectorTest, DeleteRemovesSelectedObjectsButNeverObjectsNamedByStaleIds)
{
   click(textPoint(rowOfObject("TvStone")));
   EXPECT_TRUE(key(KEY_DELETE));
   EXPECT_EQ(Sim::findObject("TvStone"), nullptr) << "Delete deletes the selected object";
   EXPECT_EQ(members("TvWorld"), "TvLeft TvRight");

   // An id recorded in a tree of plain items names no object, whatever
   // object happens to carry it.
   run("Tree.clear();");
   // An object's id is passed where an item id is expected. The cleared tree has no such item, so
   // nothing is selected and the key press below has nothing to delete, although it still counts
   // as handled.
   const S32 victim = S32(Sim::findObject("TvPear")->getId());
   tree->addSelection(victim);
   EXPECT_TRUE(tree->selectedItems().empty());
   EXPECT_TRUE(key(KEY_DELETE));
   EXPECT_NE(Sim::findObject("TvPear"), nullptr);
}

// The tree keeps its visible list between builds while nothing it shows
// changes, and patches it when plain items are added at its end or
// removed. Whatever a series of script calls does, the rows, the size and
// the selection must be those a build from scratch gives.
TEST_F(GuiTreeViewTest, AKeptVisibleListIsTheOneABuildFromScratchGives)
{
   // Writes everything to be compared into one string: id and level of each row in order, the
   // extent, and the selected ids. A "?" marks an item that is in the selection list without its
   // Selected flag, so a mismatch between the two would show.
   auto state = [&]() {
      std::string text;
      for (const GuiTreeViewCtrl::Item* item : tree->visibleItems())
         text += std::to_string(item->id) + ":" + std::to_string(item->level) + " ";
      text += "| extent " + std::to_string(tree->getExtent().x) + "x" + std::to_string(tree->getExtent().y) + " |";
      for (const GuiTreeViewCtrl::Item* item : tree->selectedItems())
         text += " " + std::to_string(item->id) + (item->is(GuiTreeViewCtrl::Item::Selected) ? "" : "?");
      return text;
   };
   // Forces two real builds, since a list made for one tab size does not serve another. The size
   // ends at its old value, so the extent can be compared with the kept one.
   auto fromScratch = [&]() {
      // Another tab size is another build; the old one back is another.
      tree->mTabSize++;
      tree->buildVisibleTree(false);
      tree->mTabSize--;
      tree->buildVisibleTree(false);
   };
   // The fixed seed gives the same series in every run, so a failing step can be reached again.
   std::mt19937 random(71);
   // Gives 0 up to below - 1; below must be above zero because it is the divisor.
   auto pick = [&](S32 below) { return S32(random() % U32(below)); };
   S32 made = 0;
   for (S32 step = 0; step < 600; step++) {
      // Two more than the number of items, so 1 + pick(count) also reaches ids that name no item.
      // With 3 items the ids run from 1 to 5, and calls on unknown ones must leave the list right
      // too.
      const S32 count = std::max(1, tree->getItemCount() + 2);
      SCOPED_TRACE("step " + std::to_string(step));
      switch (pick(8)) {
      case 0:
      case 1: tree->insertItem(pick(4) == 0 ? 0 : 1 + pick(count), ("item " + std::to_string(made++)).c_str(), "", ""); break;
      // A root added at the end is the case where the list is patched. Texts of 0 to 39 letters
      // change which row is the widest.
      case 2: tree->insertItem(0, std::string(pick(40), 'w').c_str(), "", ""); break;
      // About one removal in thirty passes 0 in place of an item id.
      case 3: tree->removeItem(pick(30) == 0 ? 0 : 1 + pick(count)); break;
      case 4: tree->setItemSelected(1 + pick(count), pick(3) != 0); break;
      case 5: tree->setItemExpanded(1 + pick(count), pick(4) != 0); break;
      case 6: tree->addSelection(1 + pick(count)); break;
      default: tree->editItem(1 + pick(count), std::string(pick(30), 'e').c_str(), ""); break;
      }
      tree->buildVisibleTree(false);
      // Must be recorded before fromScratch(), which replaces the list under test.
      const std::string kept = state();
      fromScratch();
      ASSERT_EQ(kept, state());
   }
   EXPECT_GT(tree->visibleItems().size(), 20u) << "the series built a tree worth comparing";
}

TEST_F(GuiTreeInspectorTest, ControlClickOnASelectedObjectReportsTheItemAndTheObject)
{
   // The callback comes once with the item id and once with the object id. SPC puts a space before
   // each, hence the leading space in the expected text.
   run("function Tree::onRemoveSelection(%this, %id) { $Tree::removed = $Tree::removed SPC %id; }");
   click(textPoint(rowOfObject("TvStone")));
   // The first click selects the object; this one takes it out of the selection and so raises the
   // callback.
   click(textPoint(rowOfObject("TvStone")), SI_LCTRL);
   EXPECT_EQ(Con::getVariable("$Tree::removed"),
             " " + std::to_string(itemOf("TvStone")) + " " + std::to_string(Sim::findObject("TvStone")->getId()));
}

TEST_F(GuiTreeInspectorTest, ItemDataOfTheOtherKindIsRefusedWithItsMessage)
{
   GuiTreeViewCtrl::Item* objectItem = tree->getItem(itemOf("TvStone"));
   // A plain item in a tree that shows objects, so both kinds can be tried side by side.
   GuiTreeViewCtrl::Item* plain = tree->getItem(tree->insertItem(0, "p", "v", ""));
   const S32 o = objectItem->id, p = plain->id;
   const struct
   {
      // Returns false when the call was refused. Getters are compared with their empty value, so
      // false there means that an empty text, zero or null came back.
      std::function<bool()> call;
      std::string message;
   } cases[] = {
      {[&] { return tree->setItemText(objectItem, "x"); }, "Tried to set text for item " + std::to_string(o)},
      {[&] { return tree->setItemValue(o, "x"); }, "Tried to set value for item " + std::to_string(o)},
      {[&] { return tree->setItemValue(999, "x"); }, "GuiTreeViewCtrl::setItemValue: invalid item id!"},
      {[&] { return *tree->itemValue(objectItem) != 0; }, "Tried to get the value for item " + std::to_string(o)},
      {[&] { return tree->setNormalImage(objectItem, 3); }, "Tried to set normal image 3 for item " + std::to_string(o)},
      {[&] { return tree->setExpandedImage(objectItem, 4); }, "Tried to set expanded image 4 for item " + std::to_string(o)},
      {[&] { return tree->normalImage(objectItem) != 0; }, "Tried to get the normal image for item " + std::to_string(o)},
      {[&] { return tree->expandedImage(objectItem) != 0; }, "Tried to get the expanded image for item " + std::to_string(o)},
      {[&] { return tree->itemObject(plain) != nullptr; }, "Tried to get the object for item " + std::to_string(p)},
      {[&] { return tree->setItemObject(plain, canvas); }, "Tried to set the object for item " + std::to_string(p)},
   };
   for (const auto& c : cases) {
      // Cleared for each case so that only this call can have printed the message. The search is
      // for a part of the line, since the expected texts give just its beginning.
      printed().clear();
      EXPECT_FALSE(c.call()) << c.message;
      bool found = false;
      for (const PrintedLine& line : printed())
         found = found || line.text.find(c.message) != std::string::npos;
      EXPECT_TRUE(found) << c.message;
   }
   // The refused writes must have left both items as they were.
   EXPECT_EQ(plain->text, "p");
   EXPECT_EQ(objectItem->object.getObject(), Sim::findObject("TvStone"));
   // The same call works on the plain item, so the refusal above was about the kind of item.
   EXPECT_TRUE(tree->setItemValue(p, "w"));
   EXPECT_EQ(std::string(tree->getItemValue(p)), "w");
}

TEST_F(GuiTreeInspectorTest, AFullBuildOfSetsThatHoldEachOtherEnds)
{
   // Each set is a member of the other, so a walk down the members would never reach an end by
   // itself.
   run("new SimSet(TvRing1); new SimSet(TvRing2); TvRing1.add(TvRing2); TvRing2.add(TvRing1); TvWorld.add(TvRing1);");
   tree->buildVisibleTree(true);
   // TvRing2 has a row although the test expanded neither ring: the full build went down that far
   // before it stopped.
   EXPECT_GE(rowOfObject("TvRing2"), 0);
   const S32 count = tree->getItemCount();
   tree->buildVisibleTree(true);
   EXPECT_EQ(tree->getItemCount(), count) << "a second full build adds nothing";
   // Neither set owns the other, so each is deleted separately.
   run("TvRing1.delete(); TvRing2.delete();");
}
