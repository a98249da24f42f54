// Drop-down menus driven through the canvas: a click opens the list under
// the control and a click on a row picks it (the list, its scroll control
// and the background go once the click is handled, even when the pick's
// callback deletes the menu); Return, arrows and Escape; a press off the list
// keeps the current choice; placement above the control when there is no
// room below, reversed when asked; a list wider than the control for long
// texts; and on screen the colour box, the arrow, the right-aligned second
// piece of a tabbed text and the highlighted rows.
#include "guiFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/menus/guiPopUpBackgroundCtrl.h"
#include "gui/menus/guiPopUpMenuCtrl.h"
#include "gui/menus/guiPopUpMenuCtrlEx.h"
#include "gui/menus/guiPopupTextListCtrl.h"
#include "platform/platformTime.h"

namespace
{
// The helpers drive the menu with canvas input and read results back from script globals.
// `$events` collects the callbacks in order, `$choice` is the menu's variable and `$command`
// counts how often its command ran.
class GuiPopUpMenuTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip in the base SetUp only returns from that function, so without this check the lines
      // below would go on using the canvas.
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      // The callbacks below append to `$events` and the command adds to `$command`, so both have
      // to start empty for the exact comparisons in the tests.
      for (const char* name : {"$events", "$choice", "$command"})
         Con::setVariable(name, "");
      // The state colours differ so that a pixel shows which state was drawn. The callbacks append
      // instead of assigning, so an expectation such as "select(103,Entry3)" also fails when a
      // callback runs twice or a cancel comes along with it.
      run("new GuiControlProfile(MenuProfile) { fontType = \"Arial\"; fontSize = 14; modal = true; canKeyFocus = true;"
          "  fontColor = \"255 255 255\"; fontColorNA = \"0 255 0\"; fontColorHL = \"255 255 0\";"
          "  fontColorSEL = \"0 255 255\"; fillColorNA = \"0 0 96\"; fillColorHL = \"0 96 0\"; fillColor = \"96 0 0\";"
          "  borderColorNA = \"255 255 255\"; borderThickness = 1; };"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "Canvas.setContent(Screen);"
          "function Menu::onSelect(%this, %id, %text) { $events = $events @ \"select(\" @ %id @ \",\" @ %text @ \")\"; }"
          "function Menu::onCancel(%this) { $events = $events @ \"cancel\"; }");
   }

   /// A menu of `count` entries "Entry<i>" with ids 100 + i at (x, y).
   GuiPopUpMenuCtrl* makeMenu(S32 x, S32 y, S32 count, const char* extra = "")
   {
      // Ids start at 100 so that a row index mistaken for an id shows up: row 3 has id 103.
      // `extra` stands after the other fields and can therefore override them, as the bitmap array
      // test does with `profile`.
      run("new GuiPopUpMenuCtrl(Menu) { profile = MenuProfile; position = \"" + std::to_string(x) + " " +
          std::to_string(y) + "\"; extent = \"120 20\"; variable = \"$choice\"; command = \"$command = $command + 1;\"; " +
          extra + " }; Screen.add(Menu);"
                  "for ($i = 0; $i < " +
          std::to_string(count) + "; $i++) Menu.add(\"Entry\" @ $i, 100 + $i);");
      return find<GuiPopUpMenuCtrl>("Menu");
   }

   // A pick closes the list before this returns, so pointers to the list and positions read from
   // it have to be used or copied before the click that picks.
   void click(S32 x, S32 y)
   {
      // Moves the clock on first, so that two clicks in a row are not close together in time.
      Platform::advanceTime(1000);
      moveTo(x, y);
      press();
      release();
   }
   // Returns a copy, which stays valid when the variable is set again.
   static std::string var(const char* name) { return Con::getVariable(name); }
   /// A list row's centre in canvas coordinates.
   static Point2I rowCentre(GuiPopUpMenuCtrl* menu, S32 row)
   {
      // Needs an open list. The y is computed from the cell height alone, so a row that does not
      // exist gets a position too. With cells 16 high, row 3 gives 3 * 16 + 8 = 56 below the
      // list's top.
      GuiPopupTextListCtrl* list = menu->getList();
      const Point2I corner = list->localToGlobalCoord(Point2I(0, 0));
      return Point2I(corner.x + 20, corner.y + row * list->getCellSize().y + list->getCellSize().y / 2);
   }
};

TEST_F(GuiPopUpMenuTest, AClickOpensTheListUnderTheControlAndAClickOnARowPicksIt)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 5);
   // Counted before opening, so that the tests can tell one added child while the list is open and
   // none left over afterwards.
   const U32 layers = canvas->childCount();
   click(150, 110);
   ASSERT_TRUE(menu->isListOpen());
   // The background, the scroll control and the list come as a single new child of the canvas, so
   // removing that child takes all of them off the screen.
   EXPECT_EQ(canvas->childCount(), layers + 1);
   GuiScrollCtrl* scroll = menu->getScroll();
   GuiPopupTextListCtrl* list = menu->getList();
   // The control covers y 100 to 119, so the list starts at 120 with the same left edge.
   EXPECT_EQ(scroll->getPosition(), Point2I(100, 120));
   // All five rows fit below the control, so the height is the rows plus 2 pixels and nothing has
   // to scroll.
   EXPECT_EQ(scroll->getExtent().y, 5 * list->getCellSize().y + 2);
   EXPECT_TRUE(list->isFirstResponder());
   EXPECT_EQ(canvas->childAt(canvas->childCount() - 1)->getLayer(), 99);

   // The pick deletes both controls, which leaves `list` and `scroll` dangling. Only the ids can
   // be looked up afterwards.
   SimObjectId listId = list->getId(), scrollId = scroll->getId();
   // Taken while the list is open, since getList() has nothing to measure once the click is
   // handled.
   const Point2I row3 = rowCentre(menu, 3);
   click(row3.x, row3.y);
   EXPECT_FALSE(menu->isListOpen());
   EXPECT_EQ(var("$events"), "select(103,Entry3)");
   EXPECT_EQ(var("$choice"), "103");
   EXPECT_EQ(var("$command"), "1");
   EXPECT_STREQ(menu->getText(), "Entry3");
   EXPECT_EQ(menu->getSelected(), 103);
   EXPECT_EQ(canvas->childCount(), layers);
   EXPECT_EQ(Sim::findObject(listId), nullptr);
   EXPECT_EQ(Sim::findObject(scrollId), nullptr);
   // A lock left on a deleted control would send the following mouse events to it.
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   // The list took the keyboard when it opened, so closing has to hand it back for Return to open
   // the menu again.
   EXPECT_TRUE(menu->isFirstResponder());

   // The shown text is the entry's in later frames and wakes too, not the
   // Variable's id.
   renderWithoutSwap();
   EXPECT_STREQ(menu->getText(), "Entry3");
   // Swapping the content puts the screen to sleep and wakes it again, which is when a menu could
   // reload its text from `$choice`, now "103".
   run("new GuiControl(Other); Canvas.setContent(Other); Canvas.setContent(Screen);");
   EXPECT_TRUE(menu->isAwake());
   EXPECT_STREQ(menu->getText(), "Entry3");
   EXPECT_EQ(var("$choice"), "103");
}

TEST_F(GuiPopUpMenuTest, APressOffTheListKeepsTheChoiceOrCancels)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 5);
   // The second argument suppresses the callback: the choice changes and `$events` stays empty. Id
   // 102 belongs to row 2, which the open list then preselects.
   run("Menu.setSelected(102, false);");
   click(150, 110);
   ASSERT_TRUE(menu->isListOpen());
   EXPECT_EQ(menu->getList()->getSelectedRow(), 2);
   click(600, 500);
   EXPECT_FALSE(menu->isListOpen());
   // Closing with a row selected reports that row again, so onSelect runs although the choice did
   // not change.
   EXPECT_EQ(var("$events"), "select(102,Entry2)");

   Con::setVariable("$events", "");
   // With no entry chosen the list opens without a selected row, and a press outside has nothing
   // to report but a cancel.
   run("Menu.setNoneSelected();");
   click(150, 110);
   click(600, 500);
   EXPECT_EQ(var("$events"), "cancel");
}

TEST_F(GuiPopUpMenuTest, KeysOpenMoveAndCloseTheList)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 5);
   run("Menu.setSelected(101, false);");
   // Gives the menu the keyboard without a click, which would already open the list.
   menu->takeFirstResponder();
   EXPECT_TRUE(key(KEY_RETURN));
   ASSERT_TRUE(menu->isListOpen());
   // Id 101 preselects row 1, so two steps down reach row 3, id 103. The next Return goes to the
   // list and picks, where the first one went to the menu and opened it.
   key(KEY_DOWN);
   key(KEY_DOWN);
   key(KEY_RETURN);
   EXPECT_FALSE(menu->isListOpen());
   EXPECT_EQ(var("$events"), "select(103,Entry3)");

   Con::setVariable("$events", "");
   key(KEY_RETURN);
   ASSERT_TRUE(menu->isListOpen());
   key(KEY_ESCAPE);
   EXPECT_FALSE(menu->isListOpen());
   EXPECT_EQ(var("$events"), "cancel");
   // Escape also drops the earlier choice: 103 was selected before the list opened, and the id is
   // 0 afterwards.
   EXPECT_EQ(menu->getSelected(), 0);

   // Return with a modifier does not open it; an inactive menu takes no keys.
   key(KEY_RETURN, SI_MAKE, SI_LSHIFT);
   EXPECT_FALSE(menu->isListOpen());
   menu->setActiveState(false);
   GuiEvent returnKey;
   returnKey.keyCode = KEY_RETURN;
   // The handler is called directly so that the result is the menu's own and not that of the
   // canvas passing the key on.
   EXPECT_FALSE(menu->onKeyDown(returnKey));
}

TEST_F(GuiPopUpMenuTest, WithNoRoomBelowTheListOpensAboveScrolledToTheChoice)
{
   // The control ends at y 580 and leaves 20 pixels below it on a screen 600 high, against 560
   // above.
   GuiPopUpMenuCtrl* menu = makeMenu(100, 560, 40);
   run("Menu.setSelected(135, false);");
   click(150, 570);
   ASSERT_TRUE(menu->isListOpen());
   GuiScrollCtrl* scroll = menu->getScroll();
   GuiPopupTextListCtrl* list = menu->getList();
   const S32 cell = list->getCellSize().y;
   // The cell height depends on the font. From 14 pixels on, 40 rows need at least 562 and the
   // list is cut to the 560 above the control; with 13 they would need only 522 and the
   // expectations below would not hold.
   ASSERT_GT(40 * cell + 2, 560) << "the fixture needs a list taller than the room above";
   EXPECT_EQ(scroll->getPosition(), Point2I(100, 0));
   EXPECT_EQ(scroll->getExtent().y, 560);
   EXPECT_EQ(list->getSelectedRow(), -1) << "no row is preselected above without reversal";
   click(600, 20);
   // As no row is selected in the list, the press outside cancels although 135 had been chosen
   // before.
   EXPECT_EQ(var("$events"), "cancel");
}

TEST_F(GuiPopUpMenuTest, AReversedListPutsTheFirstEntryNearestTheControl)
{
   // Twelve rows do not fit into the 180 pixels below the control, so the list opens above it,
   // where the reversal applies.
   GuiPopUpMenuCtrl* menu = makeMenu(100, 400, 12, "reverseTextList = true;");
   run("Menu.setSelected(101, false);");
   click(150, 410);
   ASSERT_TRUE(menu->isListOpen());
   GuiPopupTextListCtrl* list = menu->getList();
   // Entry i sits in row 11 - i: Entry0 in row 11, Entry1 (id 101) in row 10 and Entry11 in row 0.
   // The click on row 0 below therefore reports id 111.
   EXPECT_EQ(menu->getReverseLastRow(), 11);
   EXPECT_EQ(list->entryAt(11).text, "Entry0");
   EXPECT_EQ(list->getSelectedRow(), 10);
   const S32 bottom = menu->getScroll()->getPosition().y + menu->getScroll()->getExtent().y;
   // The list ends exactly at the control's top edge, y 400.
   EXPECT_EQ(bottom, 400);
   const Point2I top = rowCentre(menu, 0);
   click(top.x, top.y);
   EXPECT_EQ(var("$events"), "select(111,Entry11)");

   // A later choice from script is the entry's own, not a reversed row.
   Con::setVariable("$events", "");
   // Without the second argument setSelected runs onSelect, unlike the call at the start of this
   // test.
   run("Menu.setSelected(100);");
   EXPECT_EQ(var("$events"), "select(100,Entry0)");
   EXPECT_STREQ(menu->getText(), "Entry0");
}

TEST_F(GuiPopUpMenuTest, LongTextsWidenTheListAndKeepItOnTheCanvas)
{
   GuiPopUpMenuCtrl* menu = makeMenu(700, 100, 2);
   run("Menu.add(\"A rather long entry text that needs far more than the control's width\", 7);");
   click(750, 110);
   ASSERT_TRUE(menu->isListOpen());
   GuiScrollCtrl* scroll = menu->getScroll();
   GFont* font = menu->getControlProfile()->getFont();
   // Measured with the menu's own font, so the expected width follows whatever font the platform
   // supplies.
   const S32 text = S32(font->measureText("A rather long entry text that needs far more than the control's width"));
   EXPECT_EQ(scroll->getExtent().x, scroll->getBarThickness() + 2 + text + 2);
   // The list moves left by as much as it is wider than the control, so their right edges line up.
   // A list 420 wide would start at 700 - (420 - 120) = 400 and end at 820, like the control.
   EXPECT_EQ(scroll->getPosition().x, 700 - (scroll->getExtent().x - 120));
}

TEST_F(GuiPopUpMenuTest, AMenuDeletedByItsOwnPickTakesItsListAlong)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 3);
   // Replaces the onSelect from SetUp. It assigns `$events` while onCancel still appends, so the
   // exact "101" below also shows that deleting the menu in its pick adds no cancel.
   run("function Menu::onSelect(%this, %id, %text) { $events = %id; %this.delete(); }");
   // `menu` dangles after the picking click, so the id is kept for the lookup.
   SimObjectId menuId = menu->getId();
   const U32 layers = canvas->childCount();
   click(150, 110);
   const Point2I row1 = rowCentre(menu, 1);
   click(row1.x, row1.y);
   EXPECT_EQ(var("$events"), "101");
   EXPECT_EQ(Sim::findObject(menuId), nullptr);
   EXPECT_EQ(canvas->childCount(), layers);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   // The canvas goes on taking input.
   click(300, 300);
}

TEST_F(GuiPopUpMenuTest, AMenuDeletedWhileOpenClosesItsList)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 3);
   const U32 layers = canvas->childCount();
   click(150, 110);
   ASSERT_TRUE(menu->isListOpen());
   run("Menu.delete();");
   EXPECT_EQ(canvas->childCount(), layers);
   // Deleting an open menu counts as closing it without a pick, so the script still hears a
   // cancel.
   EXPECT_EQ(var("$events"), "cancel");
   // Clicks where a row was, to show that no input still goes to the deleted list.
   click(150, 150);
}

TEST_F(GuiPopUpMenuTest, EntriesAddedWhileOpenAppearInTheList)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 2);
   click(150, 110);
   run("Menu.add(\"Late\", 55);");
   // The open list takes the new entry at once, without being closed and reopened.
   EXPECT_EQ(menu->getList()->rowCount(), 3u);
   // Entries cleared under an open list leave nothing to pick.
   run("Menu.clear();");
   const Point2I row2 = rowCentre(menu, 2);
   // Row 2 held "Late" before the clear. The click there finds no entry and ends as a cancel.
   click(row2.x, row2.y);
   EXPECT_EQ(var("$events"), "cancel");
}

TEST_F(GuiPopUpMenuTest, TheExtendedMenuOpensItsOwnListClasses)
{
   // The object has its own name, so the callbacks defined for Menu do not run for it and it needs
   // its own onSelect.
   run("new GuiPopUpMenuCtrlEx(MenuEx) { profile = MenuProfile; position = \"100 100\"; extent = \"120 20\"; };"
       "Screen.add(MenuEx); MenuEx.add(\"One\", 1); MenuEx.add(\"Two\", 2);"
       "function MenuEx::onSelect(%this, %id, %text) { $events = %text; }");
   GuiPopUpMenuCtrlEx* menu = find<GuiPopUpMenuCtrlEx>("MenuEx");
   click(150, 110);
   ASSERT_TRUE(menu->isListOpen());
   EXPECT_NE(dynamic_cast<GuiPopupTextListCtrlEx*>(menu->getList()), nullptr);
   EXPECT_NE(dynamic_cast<GuiPopUpBackgroundCtrlEx*>(menu->getBackground()), nullptr);
   // The class name reported to script is that of a base class and cannot tell these types apart,
   // hence the dynamic_cast above.
   EXPECT_STREQ(menu->getList()->getClassName(), "GuiTextListCtrl");
   EXPECT_STREQ(menu->getBackground()->getClassName(), "GuiControl");
   GuiPopupTextListCtrl* list = menu->getList();
   const Point2I corner = list->localToGlobalCoord(Point2I(0, 0));
   // One cell height plus 3 lands just inside row 1, which holds "Two".
   click(corner.x + 10, corner.y + list->getCellSize().y + 3);
   EXPECT_EQ(var("$events"), "Two");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

// ---- On screen ----

TEST_F(GuiPopUpMenuTest, TheControlDrawsItsFrameColourBoxAndArrow)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 0);
   // The text carries its colour after the bars, and selecting the entry makes the closed control
   // show it as a box.
   run("Menu.add(\"Red|255|0|0\", 1); Menu.setSelected(1, false);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(105, 110), ColorI(255, 0, 0))) << "the colour box";
   EXPECT_TRUE(near(pixel(100, 103), ColorI(255, 255, 255))) << "the outline";
   EXPECT_TRUE(near(pixel(160, 103), ColorI(0, 0, 96))) << "the fill";
   // The arrow's top edge spans x0 .. x0 + 8 at y0 = centre - 4.
   EXPECT_TRUE(near(pixel(100 + 120 - 8, 100 + 10 - 3), ColorI(255, 255, 255))) << "the arrow";
   // The same arrow is 8 pixels wide at the top and has narrowed by this row, so the fill shows
   // here. A solid square in its place would fail.
   EXPECT_TRUE(near(pixel(100 + 120 - 11, 100 + 10 + 3), ColorI(0, 0, 96))) << "beside the arrow's tip";

   // The mouse over it changes the fill.
   moveTo(160, 103);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(160, 103), ColorI(0, 96, 0)));
   (void)menu;
}

TEST_F(GuiPopUpMenuTest, ATabbedTextDrawsItsSecondPieceRightAligned)
{
   makeMenu(100, 100, 0);
   run("Menu.add(\"A\" TAB \"WWW\", 1); Menu.setSelected(1, false);");
   renderWithoutSwap();
   // Looks for the profile's fontColorNA, green, in the columns from `from` up to but not
   // including `to`. The wide tolerance of 60 accepts the softened edges of the glyphs.
   auto litBetween = [&](S32 from, S32 to) {
      for (S32 x = from; x < to; x++)
         for (S32 y = 102; y < 118; y++)
            if (near(pixel(x, y), ColorI(0, 255, 0), 60))
               return true;
      return false;
   };
   EXPECT_TRUE(litBetween(100, 112)) << "the first piece at the left";
   // An empty middle rules out both pieces being drawn as one string from the left.
   EXPECT_FALSE(litBetween(125, 170)) << "nothing in the middle";
   EXPECT_TRUE(litBetween(170, 208)) << "the second piece before the arrow";
}

TEST_F(GuiPopUpMenuTest, TheListFillsTheRowUnderTheMouseAndTheSelectedRow)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 4);
   run("Menu.setSelected(101, false);");
   click(150, 110);
   ASSERT_TRUE(menu->isListOpen());
   const Point2I row1 = rowCentre(menu, 1), row3 = rowCentre(menu, 3);
   // 80 right of the row centre is 100 pixels into the row, past the short entry text, so the
   // pixels read are the row's fill. The mouse waits on row 3 first, which leaves row 1 selected
   // only.
   moveTo(row3.x + 80, row3.y);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(row1.x + 80, row1.y), ColorI(128, 128, 128))) << "the selected row";
   // The row under the mouse is black, even when it is the selected one.
   moveTo(row1.x + 80, row1.y);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(row1.x + 80, row1.y), ColorI(0, 0, 0))) << "the selected row under the mouse";
}
} // namespace

namespace
{
TEST_F(GuiPopUpMenuTest, EntryColoursComeFromTheirSchemeElseFromTheProfile)
{
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 0);
   // Scheme 0 is defined only to show that it is not used: "Plain" names no scheme and still gets
   // the profile's colours. "Lost" names scheme 9, which was not added, and falls back as well.
   run("Menu.addScheme(1, \"10 20 30\", \"40 50 60\", \"70 80\");"
       "Menu.addScheme(0, \"1 1 1\", \"1 1 1\", \"1 1 1\");"
       "Menu.add(\"Schemed\", 1, 1); Menu.add(\"Plain\", 2); Menu.add(\"Lost\", 3, 9);");
   // Selected wins over the mouse, as the case with both set shows. The scheme colour "70 80"
   // lacks its blue part, which reads as 0.
   struct Case
   {
      S32 id;
      bool selected, mouseOver;
      ColorI want;
   } cases[] = {
      {1, false, false, ColorI(10, 20, 30)}, {1, false, true, ColorI(40, 50, 60)},
      {1, true, true, ColorI(70, 80, 0)},    {2, false, false, ColorI(0, 255, 0)},
      {2, false, true, ColorI(255, 255, 0)}, {2, true, false, ColorI(0, 255, 255)},
      {3, false, false, ColorI(0, 255, 0)},
   };
   for (const Case& c : cases) {
      ColorI got;
      ASSERT_TRUE(menu->getEntryTextColor(c.id, c.selected, c.mouseOver, got)) << c.id;
      // The scheme strings give no alpha, so the result has to be opaque; the expected colour is
      // rebuilt with 255 for that.
      EXPECT_TRUE(got == ColorI(c.want.red, c.want.green, c.want.blue, 255))
         << c.id << " " << c.selected << c.mouseOver << ": " << S32(got.red) << " " << S32(got.green) << " "
         << S32(got.blue);
   }
   ColorI unused;
   // An id without an entry is reported by the return value, and the colour is then not looked at.
   EXPECT_FALSE(menu->getEntryTextColor(4, false, false, unused));
}

TEST_F(GuiPopUpMenuTest, StateBitmapsShowNormalWhenClosedAndDepressedWhenOpen)
{
   writePng("arrow_n.png", 4, 4, std::vector<ColorI>(16, ColorI(255, 0, 0)));
   writePng("arrow_d.png", 4, 4, std::vector<ColorI>(16, ColorI(0, 0, 255)));
   writePng("solo_n.png", 4, 4, std::vector<ColorI>(16, ColorI(0, 255, 0)));
   // The name is a stem: the menu adds "_n" for the normal and "_d" for the depressed picture.
   // With bounds of 8 by 8 the pixel at 104 is covered and the one at 110 is not.
   GuiPopUpMenuCtrl* menu = makeMenu(100, 100, 2, "bitmap = \"arrow\"; bitmapBounds = \"8 8\";");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(104, 104), ColorI(255, 0, 0))) << "normal";
   EXPECT_FALSE(near(pixel(110, 104), ColorI(255, 0, 0))) << "only over the bitmap's bounds";
   click(150, 110);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(104, 104), ColorI(0, 0, 255))) << "depressed";
   // Closes the list, so that the next click opens it instead of landing on a row or beside it.
   click(600, 500);

   // Without a depressed picture the normal one stands in.
   menu->loadStateBitmaps("solo");
   click(150, 110);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(104, 104), ColorI(0, 255, 0)));
   click(600, 500);
   menu->loadStateBitmaps("");
   renderWithoutSwap();
   EXPECT_FALSE(near(pixel(104, 104), ColorI(0, 255, 0)));
}

TEST_F(GuiPopUpMenuTest, AProfileWithABitmapArrayDrawsTheStateFrameAndNoArrow)
{
   // Three states of three pieces each (caps and middle): blue, green, red.
   const ColorI states[] = {ColorI(0, 0, 255), ColorI(0, 255, 0), ColorI(255, 0, 0)};
   // Starts with the separator colour everywhere. The pieces drawn over it are 3 by 3 and 4
   // columns apart, which leaves one separator column after each and a separator row at the top
   // and the bottom: 9 * 4 = 36 by 5.
   std::vector<ColorI> pixels(36 * 5, ColorI(255, 0, 255));
   // piece / 3 is the state: pieces 0 to 2 are blue, 3 to 5 green and 6 to 8 red. Piece 4, the
   // middle of the second state, starts at x 16.
   for (S32 piece = 0; piece < 9; piece++)
      for (S32 y = 1; y < 4; y++)
         for (S32 x = 0; x < 3; x++)
            pixels[y * 36 + piece * 4 + x] = states[piece / 3];
   writePng("bar.png", 36, 5, pixels);
   // The list takes its profile from profileForChildren, so it does not get the bar's bitmap.
   run("new GuiControlProfile(ChildProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(BarProfile : MenuProfile) { bitmap = \"bar.png\"; profileForChildren = ChildProfile; };");
   makeMenu(100, 100, 3, "profile = BarProfile;");
   // The bar's pieces keep their own height: the frame covers the top rows.
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(160, 101), states[0])) << "closed";
   // The arrow test finds white at this very pixel when the profile has no bitmap.
   EXPECT_FALSE(near(pixel(212, 107), ColorI(255, 255, 255))) << "no arrow over a bitmap frame";
   moveTo(160, 101);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(160, 101), states[1])) << "under the mouse";
   click(160, 101);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(160, 101), states[2])) << "open";
   EXPECT_EQ(find<GuiPopUpMenuCtrl>("Menu")->getList()->getControlProfile(), find<GuiControlProfile>("ChildProfile"));
}
} // namespace
