// The menu bar on the offscreen canvas: finding menus and items, check
// groups, the script methods' refusals, the layout, the drop-down's place,
// accelerators, and menus removed while their drop-down is open or opening.
#include <gtest/gtest.h>

#include "editors/controls/guiMenuBar.h"
#include "gui/guiFixture.h"

namespace
{
// Runs a menu bar on the offscreen canvas, built from script with a File menu and an Edit menu
// that holds a submenu. Tests change it through script calls or the control's own methods, then
// look at the item lists, the printed messages and the canvas. The script callbacks append "menu:"
// and "item:" entries to one global, so their order can be checked as a single string. A second
// global holds script to run while a menu is being announced, which lets a test alter the menus in
// the middle of an opening. A canvas size of 1 means that just the screen is left, with no
// drop-down on top.
class MenuBarTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      // Open and Save share check group 2 and Other is alone in group 3, while New carries the
      // accelerator. The two submenu items share group 1. Ids are 1 and 2 for menus, 10 to 13 for
      // File's items, 20 for Recent and 30 and 31 below it.
      run("new GuiControlProfile(MenuProfile) { fontType = \"Arial\"; fontSize = 14; modal = true; canKeyFocus = true; };"
          "new GuiControl(Screen) { extent = \"800 600\";"
          "  new GuiMenuBar(Bar) { profile = MenuProfile; extent = \"800 20\"; }; };"
          "Bar.addMenu(\"File\", 1);"
          "Bar.addMenu(\"Edit\", 2);"
          "Bar.addMenuItem(\"File\", \"New\", 10, \"ctrl n\");"
          "Bar.addMenuItem(\"File\", \"Open\", 11, \"\", 2);"
          "Bar.addMenuItem(\"File\", \"Save\", 12, \"\", 2);"
          "Bar.addMenuItem(\"File\", \"Other\", 13, \"\", 3);"
          "Bar.addMenuItem(\"Edit\", \"Recent\", 20);"
          "Bar.setMenuItemSubmenuState(\"Edit\", \"Recent\", true);"
          "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"First\", 30, \"\", 1);"
          "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"Second\", 31, \"\", 1);"
          "function Bar::onMenuSelect(%this, %id, %text) { $ev = $ev @ \"menu:\" @ %text @ \" \"; eval($onSelect); }"
          "function Bar::onMenuItemSelect(%this, %m, %mt, %id, %text) { $ev = $ev @ \"item:\" @ %text @ \" \"; }"
          "Canvas.setContent(Screen);");
      bar = find<GuiMenuBar>("Bar");
      ASSERT_NE(bar, nullptr);
      Con::setVariable("$ev", "");
      Con::setVariable("$onSelect", "");
      printed().clear();
   }

   // Reading also empties the log, so each check sees just what happened since the one before.
   static std::string events()
   {
      std::string out = Con::getVariable("$ev");
      Con::setVariable("$ev", "");
      return out;
   }
   // Mouse events are handed to the bar directly, with positions on the canvas.
   static GuiEvent at(S32 x, S32 y)
   {
      GuiEvent event;
      event.mousePoint.set(x, y);
      return event;
   }
   // Both arguments may be a text or an id written as a string.
   GuiMenuBar::MenuItem* item(const char* menu, const char* text)
   {
      return bar->findMenuItem(bar->findMenu(menu), text);
   }

   GuiMenuBar* bar = nullptr;
};

TEST_F(MenuBarTest, MenusAndItemsAreFoundByTextInAnyCaseOrById)
{
   EXPECT_EQ(bar->findMenu("file"), bar->findMenu("1"));
   EXPECT_EQ(bar->findMenu("EDIT")->id, 2);
   // The string is taken as an id, and the menus have ids 1 and 2.
   EXPECT_EQ(bar->findMenu("3"), nullptr);
   EXPECT_EQ(item("File", "save"), item("1", "12"));
   // The parent item and the submenu item are found by id here and by text in the next check.
   EXPECT_EQ(bar->findSubmenuItem(bar->findMenu("Edit"), "20", "31")->text, "Second");
   EXPECT_EQ(bar->findSubmenuItem(bar->findMenu("Edit"), "recent", "first")->id, 30);
   EXPECT_EQ(bar->findSubmenuItem(bar->findMenu("File"), "New", "First"), nullptr) << "not a submenu";
}

TEST_F(MenuBarTest, CheckingAnItemUnchecksOnlyItsOwnGroup)
{
   // Other is checked first and sits in another group. Open is then checked, and Save, from the
   // same group 2, takes the mark from it.
   run("Bar.setMenuItemChecked(File, Other, true);"
       "Bar.setMenuItemChecked(File, Open, true);"
       "Bar.setMenuItemChecked(File, Save, true);");
   // A bitmap index of -1 is an unchecked item and 0 a checked one.
   EXPECT_EQ(item("File", "Open")->bitmapIndex, -1);
   EXPECT_EQ(item("File", "Save")->bitmapIndex, 0);
   EXPECT_EQ(item("File", "Other")->bitmapIndex, 0) << "group 3 keeps its mark";
   run("Bar.setMenuItemChecked(File, Save, false);");
   EXPECT_EQ(item("File", "Save")->bitmapIndex, -1);
   run("Bar.setSubmenuItemChecked(Edit, Recent, First, true);"
       "Bar.setSubmenuItemChecked(Edit, Recent, Second, true);");
   // Submenu items follow the same group rule within their parent item's list.
   GuiMenuBar::MenuItem* recent = item("Edit", "Recent");
   EXPECT_EQ(bar->findSubmenuItemOf(recent, "First")->bitmapIndex, -1);
   EXPECT_EQ(bar->findSubmenuItemOf(recent, "Second")->bitmapIndex, 0);
}

TEST_F(MenuBarTest, ItemsAddedAfterRemovalsOrClearingsFollowTheOthers)
{
   // Each case gives a script and the order expected afterwards in File and in the Recent submenu.
   // The removals take the last item, the last two and the first, and two cases clear a whole
   // list. An item added next must hang on the last one still there; attached to a removed item,
   // it would be missing from the walk.
   struct Case
   {
      const char* script;
      const char* file;
      const char* recent;
   } cases[] = {
      {"Bar.addMenuItem(\"File\", \"Last\", 14);", "New Open Save Other Last", "First Second"},
      {"Bar.removeMenuItem(\"File\", \"Other\"); Bar.addMenuItem(\"File\", \"Last\", 14);", "New Open Save Last",
       "First Second"},
      {"Bar.removeMenuItem(\"File\", \"Save\"); Bar.removeMenuItem(\"File\", \"Other\");"
       "Bar.addMenuItem(\"File\", \"Last\", 14);",
       "New Open Last", "First Second"},
      {"Bar.removeMenuItem(\"File\", \"New\"); Bar.addMenuItem(\"File\", \"Last\", 14);", "Open Save Other Last",
       "First Second"},
      {"Bar.clearMenuItems(\"File\"); Bar.addMenuItem(\"File\", \"A\", 1); Bar.addMenuItem(\"File\", \"B\", 2);", "A B",
       "First Second"},
      {"Bar.clearSubmenuItems(\"Edit\", \"Recent\"); Bar.addSubmenuItem(\"Edit\", \"Recent\", \"Third\", 32);"
       "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"Fourth\", 33);",
       "New Open Save Other", "Third Fourth"},
   };
   // Follows the nextMenuItem links and joins the texts with spaces, so a lost or misplaced item
   // shows up in the string.
   auto texts = [](GuiMenuBar::MenuItem* first) {
      std::string out;
      for (GuiMenuBar::MenuItem* walk = first; walk; walk = walk->nextMenuItem)
         out += (out.empty() ? "" : " ") + walk->text;
      return out;
   };
   for (const Case& c : cases) {
      // The menus as they were first made.
      run("Bar.clearMenus(); Bar.addMenu(\"File\", 1); Bar.addMenu(\"Edit\", 2);"
          "Bar.addMenuItem(\"File\", \"New\", 10); Bar.addMenuItem(\"File\", \"Open\", 11);"
          "Bar.addMenuItem(\"File\", \"Save\", 12);"
          "Bar.addMenuItem(\"File\", \"Other\", 13); Bar.addMenuItem(\"Edit\", \"Recent\", 20);"
          "Bar.setMenuItemSubmenuState(\"Edit\", \"Recent\", \"true\");"
          "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"First\", 30);"
          "Bar.addSubmenuItem(\"Edit\", \"Recent\", \"Second\", 31);");
      run(c.script);
      EXPECT_EQ(texts(bar->findMenu("File")->firstMenuItem), c.file) << c.script;
      EXPECT_EQ(texts(item("Edit", "Recent")->submenu), c.recent) << c.script;
   }
   // A submenu item taken from the end leaves the next one after the rest.
   GuiMenuBar::MenuItem* recent = item("Edit", "Recent");
   // Works on what the last case left, Third and Fourth. With Fourth removed from the end, Fifth
   // must link to Third.
   bar->removeSubmenuItem(bar->findMenu("Edit"), recent, bar->findSubmenuItemOf(recent, "Fourth"));
   run("Bar.addSubmenuItem(\"Edit\", \"Recent\", \"Fifth\", 34);");
   EXPECT_EQ(texts(recent->submenu), "Third Fifth");
}

TEST_F(MenuBarTest, RefusalsAreReportedWithTheirOwnTexts)
{
   // A text starting with a digit is refused for menus and items alike, on adding and on renaming;
   // lookups take a string such as "12" as an id.
   const struct
   {
      const char* call;
      const char* message;
   } cases[] = {
      {"Bar.addMenu(\"9lives\", 5);",
       "Cannot add menu 9lives (id = 5).  First character of a menu's text cannot be a digit."},
      {"Bar.addMenuItem(File, \"1st\", 5);",
       "Cannot add menu item 1st (id = 5).  First character of a menu item's text cannot be a digit."},
      {"Bar.addMenuItem(Nope, Item, 5);", "Cannot find menu Nope for addMenuItem."},
      {"Bar.setMenuItemEnable(File, Nope, false);", "Cannot find menu item Nope for setMenuItemEnable."},
      {"Bar.setMenuText(File, \"2nd\");",
       "Cannot name menu File to 2nd.  First character of a menu's text cannot be a digit."},
      {"Bar.setMenuVisible(Nope, false);", "Cannot find menu Nope for setMenuVisible."},
      {"Bar.addSubmenuItem(Edit, Nope, Sub, 5);", "Cannot find menuitem Nope for addSubmenuItem."},
      {"Bar.addSubmenuItem(File, New, Sub, 5);",
       "GuiMenuBar::addSubmenuItem: Attempting to add menuitem 'Sub' to an invalid submenu"},
      {"Bar.clearSubmenuItems(File, New);", "GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu"},
      {"Bar.setMenuItemSubmenuState(File, Nope, true);", "Cannot find menuitem Nope for setMenuItemSubmenuState."},
      {"Bar.setSubmenuItemChecked(Edit, Recent, Nope, true);",
       "Cannot find submenu item Nope for setSubmenuItemChecked."},
   };
   for (const auto& c : cases) {
      // Emptied for each case, so an earlier message cannot satisfy this check.
      printed().clear();
      run(c.call);
      EXPECT_TRUE(wasPrinted(c.message)) << c.call;
   }
   // The refusal also left no menu behind.
   EXPECT_EQ(bar->findMenu("9lives"), nullptr);
   printed().clear();
   run("Bar.clearMenuItems(Nope); Bar.removeMenu(Nope);");
   EXPECT_TRUE(printed().empty()) << "clearing or removing an unknown menu is quiet";
}

TEST_F(MenuBarTest, MenusAreLaidOutFromThePaddingAndSkipHiddenOnes)
{
   run("Bar.Padding = 5; Bar.setMenuVisible(File, false);");
   // Called by hand, since nothing has been rendered after the change.
   bar->layoutMenus();
   GuiMenuBar::Menu* edit = bar->findMenu("Edit");
   GFont* font = bar->getControlProfile()->getFont();
   ASSERT_NE(font, nullptr);
   // With File hidden, Edit takes the first place at x 5, the padding. Its width is the measured
   // text plus 12, and its height is 18 in a bar 20 high.
   EXPECT_EQ(edit->bounds, RectI(5, 0, S32(font->measureText("Edit")) + 12, 18));
   EXPECT_EQ(bar->findHitMenu(Point2I(6, 5)), edit);
}

TEST_F(MenuBarTest, ADropDownTooTallForTheSpaceBelowEndsAtTheCanvasBottom)
{
   // The bar covers y 590 to 610 on a canvas 600 high, so there is no room for four rows below it.
   run("Bar.position = \"0 590\";");
   bar->onMouseDown(at(10, 595));
   ASSERT_TRUE(bar->isMenuOpen());
   // The text list lies inside a frame, and it is the frame's lower edge that must meet the canvas
   // bottom.
   GuiControl* frame = bar->getTextList()->getParentControl();
   EXPECT_EQ(frame->getPosition().y + frame->getExtent().y, 600);
   EXPECT_EQ(bar->getTextList()->rowCount(), 4u);
}

TEST_F(MenuBarTest, AcceleratorsChooseWithoutOpeningAndNewOnesWaitForARebuild)
{
   // Taken first because the test depends on the change in size and not on how many entries the
   // screen has.
   const size_t before = canvas->getAcceleratorMap().size();
   EXPECT_GE(before, 1u);
   EXPECT_TRUE(key(U16(KEY_A + 13), SI_MAKE, SI_LCTRL));
   // The menu is announced before its item, just as with a mouse choice, though no drop-down
   // opens.
   EXPECT_EQ(events(), "menu:File item:New ");
   run("Bar.addMenuItem(Edit, Cut, 21, \"ctrl x\");");
   // Adding the item alone does not register ctrl x; setting the content again rebuilds the map
   // and brings in the one new entry.
   EXPECT_EQ(canvas->getAcceleratorMap().size(), before);
   run("Canvas.setContent(Screen);");
   EXPECT_EQ(canvas->getAcceleratorMap().size(), before + 1);
   run("Bar.setMenuItemEnable(Edit, Cut, false);");
   // The accelerator was registered while Cut was enabled, so the key is still handled and Edit
   // announced. The item's state is looked at when it is chosen.
   EXPECT_TRUE(key(U16(KEY_A + 23), SI_MAKE, SI_LCTRL));
   EXPECT_EQ(events(), "menu:Edit ") << "a disabled item is not chosen";
}

TEST_F(MenuBarTest, RemovingTheOpenMenuClosesItsDropDownFirst)
{
   bar->onMouseDown(at(10, 10));
   ASSERT_TRUE(bar->isMenuOpen());
   SimObjectPtr<GuiMenuTextListCtrl> list = bar->getTextList();
   // Closing with a row selected normally chooses that row, as the submenu test does with
   // closeMenu. Removing the menu has to close the drop-down without that.
   list->setSelectedRowQuietly(1);
   run("Bar.removeMenu(File);");
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(canvas->size(), 1u);
   EXPECT_EQ(events(), "menu:File ") << "nothing is chosen";
   EXPECT_EQ(bar->findMenu("File"), nullptr);
   // Draws once more after the removal, so a leftover use of the removed menu would show here.
   renderWithoutSwap();
}

TEST_F(MenuBarTest, MenusChangedWhileOpeningOpenWithWhatIsLeft)
{
   // Emptying the menu while it is announced: nothing opens.
   Con::setVariable("$onSelect", "Bar.clearMenuItems(File);");
   // The press announces File, the callback runs the script and empties it, and the bar must look
   // at the menu again before building its list.
   bar->onMouseDown(at(10, 10));
   EXPECT_FALSE(bar->isMenuOpen());
   // The pressed menu is forgotten too, so the bar is not left halfway into an opening.
   EXPECT_EQ(bar->getMouseDownMenu(), nullptr);
   // Refilling it while announced: the new items are listed.
   Con::setVariable("$onSelect", "Bar.clearMenuItems(File); Bar.addMenuItem(File, Fresh, 40);");
   bar->onMouseDown(at(10, 10));
   ASSERT_TRUE(bar->isMenuOpen());
   // One row, Fresh, and not the four items that File had before the press.
   EXPECT_EQ(bar->getTextList()->rowCount(), 1u);
   // Closes the drop-down without choosing, so the next press starts from a closed bar.
   bar->cancelMenu();
   // Removing it while announced.
   Con::setVariable("$onSelect", "Bar.removeMenu(File);");
   // The menu being opened disappears during its own announcement, so the bar may not go on using
   // it when the callback returns.
   bar->onMouseDown(at(10, 10));
   EXPECT_FALSE(bar->isMenuOpen());
   EXPECT_EQ(canvas->size(), 1u);
   renderWithoutSwap();
}

TEST_F(MenuBarTest, ASubmenuOpensBesideItsRowAndChoosesUnderItsTopMenu)
{
   bar->layoutMenus();
   // Edit's place depends on the measured width of File, so it is read from the layout.
   const S32 editX = bar->findMenu("Edit")->bounds.point.x;
   bar->onMouseDown(at(editX + 5, 10));
   ASSERT_TRUE(bar->isMenuOpen());
   // Row 0 of Edit is Recent; highlighting it is enough to open its submenu.
   bar->highlightedMenuItem(0);
   ASSERT_NE(bar->getSubmenuTextList(), nullptr);
   GuiMenuTextListCtrl* sub = bar->getSubmenuTextList();
   EXPECT_EQ(sub->rowCount(), 2u);
   const Point2I listAt = bar->getTextList()->localToGlobalCoord(Point2I(0, 0));
   // The submenu's frame begins where the parent list ends: the list's left edge on the canvas
   // plus its width.
   EXPECT_EQ(sub->getParentControl()->getPosition().x, listAt.x + bar->getTextList()->getExtent().x);
   // Row 1 of the submenu is Second. Closing chooses it under Edit, and Recent itself is not
   // reported as an item.
   sub->setSelectedRowQuietly(1);
   bar->closeMenu();
   EXPECT_EQ(events(), "menu:Edit item:Second ");
   EXPECT_EQ(canvas->size(), 1u);
}

TEST_F(MenuBarTest, ASleepingBarClosesItsDropDownAndADeletedOneLeavesNothingOpen)
{
   bar->onMouseDown(at(10, 10));
   ASSERT_TRUE(bar->isMenuOpen());
   // Deleted with its drop-down open: File's announcement is the one event, so closing chose
   // nothing, and the canvas is back to the screen alone.
   run("Bar.delete();");
   EXPECT_EQ(events(), "menu:File ");
   renderWithoutSwap();
   EXPECT_EQ(canvas->size(), 1u);
}
}
