// Grid and list controls driven through the canvas: the array control's
// clicks, double clicks, keys and hover; the text list's rows, sorting,
// column widths, keys and callbacks (a list may delete itself from its own
// callback); the list box's single and multiple selection by mouse with its
// callbacks, and its colour squares on screen.
#include "guiFixture.h"

#include "gui/containers/guiArrayCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/lists/guiListBoxCtrl.h"
#include "gui/lists/guiTextListCtrl.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <random>
#include <string>

namespace
{
// Tests hang their controls under the Screen that SetUp puts on the canvas. They drive them with
// canvas mouse events or by calling onKeyDown directly, then check control state, pixels, or the
// script globals that callbacks write.
class GuiListTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip in the base SetUp returns only from that function, so this one has to stop by
      // itself before it touches the canvas.
      if (IsSkipped())
         return;
      // A cursor drawn over the controls could cover pixels that the drawing tests read back.
      canvas->setCursorShown(false);
      // Script globals outlive a test.
      for (const char* name : {"$alt", "$selected", "$commands", "$right", "$selects", "$deleted", "$picked",
                               "$command", "$events", "$double"})
         Con::setVariable(name, "");
      // BoxProfile has no border, so a scroll's content starts exactly at its position and the
      // tests can compute points from 100 100. In RowProfile both text colours have red 255 and
      // the fills have red 0, which lets a pixel's red tell text from fill.
      run("new GuiControlProfile(BoxProfile) { borderThickness = 0; modal = true; };"
          "new GuiControlProfile(RowProfile) { fontType = \"Arial\"; fontSize = 14; modal = true;"
          "  fontColor = \"255 255 255\"; fontColorHL = \"255 255 0\"; fillColorHL = \"0 0 128\";"
          "  borderColorHL = \"0 0 128\"; fillColor = \"0 128 0\"; };"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "Canvas.setContent(Screen);");
   }

   /// A click at a canvas point, `delay` virtual milliseconds after the last.
   void click(S32 x, S32 y, U8 modifier = 0, U32 delay = 1000)
   {
      // Time moves before the press, so the delay decides the click count: the default 1000 starts
      // a new click, while 100 makes the press continue the last one as a double click.
      Platform::advanceTime(delay);
      // The button events carry no position. The canvas sends them to whatever lies under the
      // cursor, so the move has to come first.
      moveTo(x, y);
      InputEvent down = buttonEvent(KEY_BUTTON0, SI_MAKE);
      down.modifier = modifier;
      canvas->processInputEvent(&down);
      InputEvent up = buttonEvent(KEY_BUTTON0, SI_BREAK);
      up.modifier = modifier;
      canvas->processInputEvent(&up);
   }
   // Builds an event for a direct onKeyDown call, which passes by the canvas and its focus, so the
   // control needs no focus to get the key.
   static GuiEvent keyOf(U8 keyCode)
   {
      GuiEvent event;
      event.keyCode = keyCode;
      return event;
   }
   // Returning a std::string makes EXPECT_EQ compare the text and not a pointer.
   static std::string var(const char* name) { return Con::getVariable(name); }

   /// A grid of 80 x 30 cells in a 200 x 150 scroll at (100, 100).
   GuiArrayCtrl* makeGrid()
   {
      // onSelect appends to $selected instead of replacing it, so a callback raised twice, or for
      // a wrong cell, shows up in the comparison. The right button handler keeps only its last
      // call.
      run("new GuiScrollCtrl(Box) { profile = BoxProfile; position = \"100 100\"; extent = \"200 150\";"
          "  new GuiArrayCtrl(Grid) { profile = BoxProfile; }; };"
          "Screen.add(Box);"
          "function Grid::onSelect(%this, %column, %row) { $selected = $selected @ \"(\" @ %column SPC %row @ \")\"; }"
          "function Grid::onRightMouseDown(%this, %column, %row, %point) { $right = %column SPC %row @ \"/\" @ %point; }");
      GuiArrayCtrl* grid = find<GuiArrayCtrl>("Grid");
      grid->setGridSize(Point2I(5, 30));
      return grid;
   }

   /// A list box of five items in a 200 x 300 scroll at (100, 100).
   GuiListBoxCtrl* makeListBox(bool multiple)
   {
      // The loop adds item0 to item7. Both callbacks append to one $events string, "+" for
      // selected and "-" for unselected, so a test checks which were raised, how often and in what
      // order: "+2item2+5item5" means item 2, then item 5.
      run(std::string("new GuiScrollCtrl(Box) { profile = BoxProfile; position = \"100 100\"; extent = \"200 300\";"
                      "  new GuiListBoxCtrl(Items) { profile = RowProfile; AllowMultipleSelections = ") +
          (multiple ? "true" : "false") +
          "; }; };"
          "Screen.add(Box);"
          "for ($i = 0; $i < 8; $i++) Items.addItem(\"item\" @ $i);"
          "function Items::onSelect(%this, %i, %text) { $events = $events @ \"+\" @ %i @ %text; }"
          "function Items::onUnSelect(%this, %i, %text) { $events = $events @ \"-\" @ %i @ %text; }");
      return find<GuiListBoxCtrl>("Items");
   }
   /// The canvas point in the middle of item `row`.
   static Point2I itemPoint(GuiListBoxCtrl* box, S32 row)
   {
      // Holds only while the scroll is at the top. With items 16 high, row 2 gives y = 100 + 32 +
      // 8 = 140. The row may lie past the last item, to aim at the space below.
      return Point2I(110, 100 + row * box->getItemSize().y + box->getItemSize().y / 2);
   }
};
}

// ==========================================================================
// Array control
// ==========================================================================
TEST_F(GuiListTest, ArrayClicksSelectCellsAndASecondPressOnTheSameCellRunsAltCommand)
{
   GuiArrayCtrl* grid = makeGrid();
   EXPECT_EQ(grid->getExtent(), Point2I(400, 900)) << "5 columns by 30 rows of 80 x 30";
   run("Grid.altCommand = \"$alt++;\"; Grid.command = \"$commands++;\";");
   // The header pushes the cells down by 20, so row r now starts at canvas y 120 + 30 * r.
   grid->setHeaderDim(Point2I(0, 20));

   // Only 10 pixels below the top of the grid, inside the 20 of the header.
   click(150, 110);
   EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1)) << "the header space selects nothing";
   // x: (190 - 100) / 80 gives column 1; y: (180 - 100 - 20) / 30 gives row 2.
   click(190, 180);
   EXPECT_EQ(grid->getSelectedCell(), Point2I(1, 2));
   EXPECT_EQ(var("$selected"), "(1 2)");
   // One run for two clicks: the press in the header ran no command either.
   EXPECT_EQ(var("$commands"), "1");

   // 100 ms after the last press this counts as a double click, but it lands on column (120 - 100)
   // / 80 = 0 while column 1 is selected, so it selects and leaves altCommand alone.
   click(120, 180, 0, 100);
   EXPECT_EQ(grid->getSelectedCell(), Point2I(0, 2)) << "a double click on another cell selects it";
   EXPECT_EQ(var("$alt"), "");
   click(120, 180, 0, 100);
   EXPECT_EQ(var("$alt"), "1") << "a double click on the selected cell runs altCommand";

   // Lets the click series end, so the right press starts afresh.
   Platform::advanceTime(1000);
   moveTo(190, 180);
   const InputEvent right = buttonEvent(KEY_BUTTON1, SI_MAKE);
   canvas->processInputEvent(&right);
   // The handler gets the cell and then the point in canvas coordinates, not relative to the grid.
   EXPECT_EQ(var("$right"), "1 2/190 180");
}

TEST_F(GuiListTest, ArrayKeysMoveTheSelectionWithinTheGrid)
{
   GuiArrayCtrl* grid = makeGrid();
   // 240 pixels are wider than the 200 of the scroll, which brings in a horizontal bar; the scroll
   // offset checked below depends on it.
   grid->setGridSize(Point2I(3, 10));
   EXPECT_EQ(grid->getExtent(), Point2I(240, 300));
   struct Step
   {
      U8 key;
      Point2I selected;
   };
   // The page is the parent's height over the cell height, less one: 4.
   const Step steps[] = {
      {KEY_RIGHT, Point2I(0, 0)}, // nothing selected: the first cell
      {KEY_RIGHT, Point2I(1, 0)},   {KEY_PAGE_DOWN, Point2I(1, 4)}, {KEY_END, Point2I(0, 9)},
      {KEY_DOWN, Point2I(0, 9)},    {KEY_PAGE_UP, Point2I(0, 5)},   {KEY_PAGE_UP, Point2I(0, 1)},
      {KEY_PAGE_UP, Point2I(0, 0)}, {KEY_LEFT, Point2I(0, 0)},      {KEY_END, Point2I(0, 9)},
      {KEY_HOME, Point2I(0, 0)},
   };
   // The steps build on each other, each starting from the cell the one before left. End goes to
   // the first column of the last row, (0, 9); Page Up then takes row 9 to 5, to 1, and stops at 0
   // instead of going to -3. Down on the last row and Left on the first cell stay where they are.
   for (const Step& step : steps) {
      EXPECT_TRUE(grid->onKeyDown(keyOf(step.key)));
      EXPECT_EQ(grid->getSelectedCell(), step.selected) << "key " << S32(step.key);
   }
   EXPECT_EQ(find<GuiScrollCtrl>("Box")->getScrollPosition().y, 0);
   grid->onKeyDown(keyOf(KEY_END));
   // The horizontal bar takes 16 of the box's 150 pixels and leaves 134 in view, so the last of
   // the 300 pixels of rows shows at offset 166.
   EXPECT_EQ(find<GuiScrollCtrl>("Box")->getScrollPosition().y, 300 - 134) << "the selection is kept in view";

   // A hidden grid swallows keys.
   grid->setVisibility(false);
   // The key is reported as taken, yet the selection stays at (0, 9) where Home would have moved
   // it to (0, 0).
   EXPECT_TRUE(grid->onKeyDown(keyOf(KEY_HOME)));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(0, 9));

   // An empty grid takes the arrows and moves nothing.
   grid->setVisibility(true);
   grid->setGridSize(Point2I(0, 0));
   // Clears the selection first, since an arrow key with nothing selected would otherwise pick the
   // first cell, and here there is none to pick.
   grid->selectCell(Point2I(-1, -1));
   EXPECT_TRUE(grid->onKeyDown(keyOf(KEY_DOWN)));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(GuiListTest, ArrayHoverFollowsTheMouseAndLeavesWithIt)
{
   GuiArrayCtrl* grid = makeGrid();
   // 90 pixels in and 70 down: 90 / 80 is column 1 and 70 / 30 is row 2.
   moveTo(190, 170);
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(1, 2));
   moveTo(110, 110);
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(0, 0));
   // The box ends at 300 250, so this point is outside it and the hover cell must go back to (-1,
   // -1).
   moveTo(600, 500);
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(-1, -1));
}

// ==========================================================================
// Text list
// ==========================================================================
TEST_F(GuiListTest, TextListRowsKeepTheirIdsThroughAddsAndRemoves)
{
   run("new GuiTextListCtrl(List);");
   EXPECT_EQ(run("return List.addRow(1, \"one\");"), "0");
   EXPECT_EQ(run("return List.addRow(2, \"two\");"), "1");
   EXPECT_EQ(run("return List.addRow(3, \"three\");"), "2");
   EXPECT_EQ(run("return List.addRow(4, \"four\", 10);"), "3") << "past the end appends";
   EXPECT_EQ(run("return List.addRow(5, \"five\", 0);"), "4") << "the count before, even at the top";
   EXPECT_EQ(run("return List.getRowText(0) SPC List.getRowText(4);"), "five four");
   // Indexes out of range give id -1 and an empty text, which is why the expected string ends in a
   // space.
   EXPECT_EQ(run("return List.getRowId(-1) SPC List.getRowId(5) SPC List.getRowText(99);"), "-1 -1 ");

   // From here two rows share id 2, so calls by id have to choose between them.
   run("List.addRow(2, \"second two\");");
   EXPECT_EQ(run("return List.getRowTextById(2);"), "two") << "lookups by id find the first";
   // Both calls act on the first row with id 2: it is renamed and then removed, which leaves the
   // later row to be found by that id.
   run("List.setRowById(2, \"renamed\"); List.removeRowById(2);");
   EXPECT_EQ(run("return List.getRowTextById(2);"), "second two");
   EXPECT_EQ(run("return List.findTextIndex(\"FIVE\");"), "0") << "text is found ignoring case";
   run("List.addRow(2, \"again\"); List.clear();");
   EXPECT_EQ(run("return List.rowCount() SPC List.getSelectedId() SPC List.getSelectedRow();"), "0 -1 -1");
}

// Rows found by id and the widest row are kept as rows come and go rather
// than found by walking the rows: after any series of changes (rows at the
// top, the bottom and between, ids shared by several rows, sorts) each id
// must name the first row that has it, and the cells be as wide as the
// widest row.
TEST_F(GuiListTest, TextListLookupsByIdAndWidthFollowEveryChange)
{
   // With fitParentWidth off the cell width comes from the texts, which is what the loop checks.
   // The list goes on the Screen so that its profile has a font to measure with.
   run("new GuiTextListCtrl(List) { profile = RowProfile; fitParentWidth = false; }; Screen.add(List);");
   GuiTextListCtrl* list = find<GuiTextListCtrl>("List");
   GFont* font = list->getControlProfile()->getFont();
   ASSERT_NE(font, nullptr);
   // A fixed seed gives the same series of changes on every run, so a failing step can be reached
   // again.
   std::mt19937 random(71);
   // A number from 0 to below - 1. `below` must not be 0, hence the rows + 1 in the calls that
   // depend on the row count.
   auto pick = [&](U32 below) { return S32(random() % below); };
   for (S32 step = 0; step < 700; step++) {
      const S32 rows = S32(list->rowCount());
      // Only twelve ids for what may be many rows, so several rows often share one.
      const U32 id = U32(pick(12));
      // Up to 29 letters vary the width, and the step number keeps each text different from the
      // others.
      const std::string text = std::string(size_t(pick(30)), 'w') + std::to_string(step);
      switch (pick(10)) {
      case 0:
      case 1: list->addEntry(id, text.c_str()); break;
      case 2: list->insertEntry(id, text.c_str(), 0); break;
      case 3: list->insertEntry(id, text.c_str(), pick(U32(rows + 1))); break;
      case 4: list->removeEntryByIndex(0); break;
      // On an empty list this asks for index -1, and the random index in the next case may equal
      // the row count; neither may upset the lookups.
      case 5: list->removeEntryByIndex(rows - 1); break;
      case 6: list->removeEntryByIndex(pick(U32(rows + 1))); break;
      case 7: list->removeEntry(id); break;
      case 8: list->setEntry(id, text.c_str()); break;
      // Mostly sorts, in either direction; one time in 20 it clears the list, which is about one
      // step in 200.
      default: pick(20) == 0 ? list->clear() : list->sort(0, pick(2) == 0); break;
      }
      // Starts at 1 and not 0, so an empty list is expected to have cells 1 + 8 = 9 wide.
      S32 widest = 1;
      for (U32 i = 0; i < list->rowCount(); i++)
         widest = std::max(widest, S32(font->measureText(list->entryAt(i).text.c_str())));
      ASSERT_EQ(list->getCellSize().x, widest + 8) << "step " << step;
      // Probes the whole range of ids, not just the one changed, because an insert, a removal or a
      // sort moves other rows too. An id that no row has must give -1.
      for (U32 probe = 0; probe < 12; probe++) {
         S32 first = -1;
         for (U32 i = 0; i < list->rowCount() && first < 0; i++)
            if (list->entryAt(i).id == probe)
               first = S32(i);
         ASSERT_EQ(list->findEntryById(probe), first) << "step " << step << ", id " << probe;
      }
   }
}

TEST_F(GuiListTest, TextListSortsByTheTextFromAColumnOn)
{
   struct Case
   {
      const char* call;
      const char* ids;
   };
   // Ids in row order after the sort. In the first case "Alone" comes before "ALPHA" because case
   // is ignored: "alo" is below "alp". As text, column 1 sorts "", "10", "40", "5"; as numbers the
   // order is 5, 10, 40, with the empty key still first.
   const Case cases[] = {
      {"sort(0)", "4 2 1 3"},
      {"sort(0, false)", "3 1 2 4"},
      // Column 1: the row without a tab has the key "", first when increasing.
      {"sort(1)", "4 3 2 1"},
      {"sortNumerical(1)", "4 1 3 2"},
      {"sortNumerical(1, false)", "2 3 1 4"},
      {"sortNumerical(2)", "4 3 2 1"},
   };
   for (const Case& c : cases) {
      // Each case starts from a new list in the order 1 2 3 4, so no result depends on the sort
      // before it. The isObject test covers the first case, when there is no list yet.
      run("if (isObject(List)) List.delete(); new GuiTextListCtrl(List);"
          "List.addRow(1, \"beta\\t5\\t30\"); List.addRow(2, \"ALPHA\\t40\\t20\");"
          "List.addRow(3, \"gamma\\t10\\t10\"); List.addRow(4, \"Alone\");");
      run(std::string("List.") + c.call + ";");
      EXPECT_EQ(run("return List.getRowId(0) SPC List.getRowId(1) SPC List.getRowId(2) SPC List.getRowId(3);"), c.ids)
         << c.call;
   }
}

TEST_F(GuiListTest, TextListCellsFitTheColumnsOrTheScroll)
{
   run("new GuiTextListCtrl(List) { profile = RowProfile; fitParentWidth = false; columns = \"0 -1 100\"; };"
       "Screen.add(List);"
       "List.addRow(1, \"a\\tWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\\tbb\");");
   GuiTextListCtrl* list = find<GuiTextListCtrl>("List");
   GFont* font = list->getControlProfile()->getFont();
   ASSERT_NE(font, nullptr);
   // An offset of -1 hides a column. The long text sits in that one, so the width comes from the
   // last column: its offset 100, its text, and 8 of padding.
   EXPECT_EQ(list->getCellSize().x, 100 + S32(font->measureText("bb")) + 8) << "the hidden column is not measured";
   EXPECT_EQ(list->getCellSize().y, S32(font->getHeight()) + 2);
   EXPECT_EQ(list->getExtent().y, list->getCellSize().y);

   run("List.delete();"
       "new GuiScrollCtrl(Box) { profile = BoxProfile; extent = \"250 100\";"
       "  new GuiTextListCtrl(List) { profile = RowProfile; }; };"
       "Screen.add(Box); List.addRow(1, \"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\");");
   // The script deleted the first list, so the old pointer is dead and the new object must be
   // looked up by name.
   list = find<GuiTextListCtrl>("List");
   // The default is to fit the parent: 250 less 16 for the scroll bar gives 234, though the text
   // is far wider.
   EXPECT_EQ(list->getCellSize().x, 250 - 16) << "the scroll's content width, whatever the text";
}

TEST_F(GuiListTest, TextListKeysMoveTheRowQuietlyAndScrollTheParent)
{
   // Ids start at 100, so a mix-up of row index and row id cannot pass: row 1 has id 101 and row
   // 19 has id 119.
   run("new GuiScrollCtrl(Box) { profile = BoxProfile; extent = \"200 100\";"
       "  new GuiTextListCtrl(List) { profile = RowProfile; altCommand = \"$alt++;\"; }; };"
       "Screen.add(Box);"
       "for ($i = 0; $i < 20; $i++) List.addRow(100 + $i, \"row\" @ $i);"
       "function List::onSelect(%this, %id, %text) { $selects++; }"
       "function List::onDeleteKey(%this, %id) { $deleted = %id; }");
   GuiTextListCtrl* list = find<GuiTextListCtrl>("List");
   GuiScrollCtrl* box = find<GuiScrollCtrl>("Box");
   const S32 h = list->getCellSize().y;

   EXPECT_TRUE(list->onKeyDown(keyOf(KEY_UP)));
   EXPECT_EQ(list->getSelectedRow(), -1) << "nothing above nothing";
   // The first Down goes from no row to row 0, the second to row 1. Each also scrolls the parent
   // by one row height, even though the row was in view, hence the offset of 2 * h.
   list->onKeyDown(keyOf(KEY_DOWN));
   list->onKeyDown(keyOf(KEY_DOWN));
   EXPECT_EQ(list->getSelectedRow(), 1);
   EXPECT_EQ(list->getSelectedId(), 101) << "a keyboard row is a whole selection";
   EXPECT_EQ(box->getScrollPosition().y, 2 * h);
   EXPECT_EQ(var("$selects"), "") << "keyboard moves raise no onSelect";
   list->onKeyDown(keyOf(KEY_END));
   EXPECT_EQ(list->getSelectedRow(), 19);
   const S32 bottom = box->getScrollPosition().y;
   list->onKeyDown(keyOf(KEY_DOWN));
   EXPECT_EQ(box->getScrollPosition().y, bottom) << "down on the last row scrolls by 0";
   // The callback gets the id of the selected row, the last one.
   list->onKeyDown(keyOf(KEY_DELETE));
   EXPECT_EQ(var("$deleted"), "119");
   list->onKeyDown(keyOf(KEY_RETURN));
   EXPECT_EQ(var("$alt"), "1");
   list->onKeyDown(keyOf(KEY_HOME));
   EXPECT_EQ(list->getSelectedRow(), 0);
   EXPECT_EQ(box->getScrollPosition().y, 0);

   // Deactivating the selected row clears the selection; another row keeps it.
   run("List.setSelectedRow(3); List.setRowActive(110, false);");
   // Rows are made inactive by id: 110 is row 10, so the selection of row 3 is untouched until id
   // 103 is named.
   EXPECT_EQ(list->getSelectedRow(), 3);
   run("List.setRowActive(103, false);");
   EXPECT_EQ(list->getSelectedRow(), -1);
   // An id that no row has counts as not active.
   EXPECT_EQ(run("return List.isRowActive(103) SPC List.isRowActive(104) SPC List.isRowActive(999);"), "0 1 0");
}

TEST_F(GuiListTest, TextListClicksRaiseOnSelectAndTheListMayDeleteItself)
{
   run("new GuiScrollCtrl(Box) { profile = BoxProfile; position = \"100 100\"; extent = \"200 200\";"
       "  new GuiTextListCtrl(List) { profile = RowProfile; command = \"$command = $ThisControl;\"; }; };"
       "Screen.add(Box);"
       "List.addRow(7, \"seven\"); List.addRow(8, \"eight\"); List.setRowActive(8, false);"
       "function List::onSelect(%this, %id, %text) { $picked = %id SPC %text; }");
   GuiTextListCtrl* list = find<GuiTextListCtrl>("List");
   const S32 h = list->getCellSize().y;
   // The middle of the second row, the one just made inactive.
   click(120, 100 + h + h / 2);
   EXPECT_EQ(var("$picked"), "8 eight") << "an inactive row can still be clicked";
   EXPECT_EQ(var("$command"), std::to_string(list->getId()));
   EXPECT_EQ(run("return List.getValue();"), "eight");
   // Setting the value looks the text up ignoring case, selects that row and raises onSelect as a
   // click does.
   run("List.setValue(\"SEVEN\");");
   EXPECT_EQ(var("$picked"), "7 seven");

   // A list that deletes itself (and its scroll) from its callback.
   run("function List::onSelect(%this, %id, %text) { Box.delete(); }");
   // The press deletes both controls, and click then still sends the release to a canvas that has
   // lost its target. `list` is dangling from here on; only h, read earlier, may be used.
   click(120, 100 + h / 2);
   EXPECT_FALSE(Sim::findObject("List"));
   EXPECT_FALSE(Sim::findObject("Box"));
   // Drawing once more checks that the canvas keeps no hold on the deleted controls.
   renderWithoutSwap();
}

TEST_F(GuiListTest, TextListRowsAreDrawnWithTheSelectionHighlight)
{
   run("new GuiTextListCtrl(List) { profile = RowProfile; position = \"100 100\"; fitParentWidth = false; };"
       "Screen.add(List);"
       "List.addRow(1, \"WWWW\"); List.addRow(2, \"WWWW\"); List.setSelectedRow(1);");
   GuiTextListCtrl* list = find<GuiTextListCtrl>("List");
   const S32 h = list->getCellSize().y;
   renderWithoutSwap();
   // Two pixels inside the right edge of the cell, within the padding after the text, so the pixel
   // shows the fill and no glyph.
   EXPECT_TRUE(near(pixel(100 + list->getCellSize().x - 2, 100 + h + h / 2), ColorI(0, 0, 128)))
      << "the selected row's highlight";
   // A row that is not selected gets no fill at all, not even the profile's green fillColor.
   EXPECT_TRUE(near(pixel(100 + list->getCellSize().x - 2, 100 + h / 2), ColorI(0, 0, 0)));
}

TEST_F(GuiListTest, TextListColumnsDrawAtTheirOffsetsAndClipWhenAsked)
{
   run("new GuiTextListCtrl(List) { profile = RowProfile; position = \"100 100\"; fitParentWidth = false;"
       "  columns = \"0 -1 100\"; };"
       "new GuiTextListCtrl(Clipped) { profile = RowProfile; position = \"100 200\"; fitParentWidth = false;"
       "  columns = \"0 40\"; clipColumnText = true; };"
       "Screen.add(List); Screen.add(Clipped);"
       "List.addRow(1, \"\\tWWWWWWWWWW\\tWWWW\");"
       "Clipped.addRow(1, \"WWWWWWWWWWWWWWWWWWWW\\t\");");
   renderWithoutSwap();
   // One height serves both lists, as they share a profile.
   const S32 h = find<GuiTextListCtrl>("List")->getCellSize().y;
   // Tells whether any text shows between x0 and x1 within one row's height from `top`. Red above
   // 128 can only be text: the profile's fills and the black background have no red.
   auto litBetween = [&](S32 x0, S32 x1, S32 top) {
      for (S32 x = x0; x < x1; x++)
         for (S32 y = top; y < top + h; y++)
            if (pixel(x, y).red > 128)
               return true;
      return false;
   };
   // The first column's text is empty, so any lit pixel here would come from the hidden second
   // column.
   EXPECT_FALSE(litBetween(100, 200, 100)) << "the hidden column is drawn nowhere";
   // List at 100, column at 100, and 4 pixels before the text: 204.
   EXPECT_TRUE(litBetween(204, 230, 100)) << "the third column starts 104 pixels in";
   EXPECT_TRUE(litBetween(104, 140, 200));
   // The second column starts at offset 40, so the long text of the first must end at x = 140.
   EXPECT_FALSE(litBetween(141, 200, 200)) << "a clipped column stops where the next one starts";
}

// ==========================================================================
// List box
// ==========================================================================
TEST_F(GuiListTest, ListBoxSingleSelectionFollowsClicks)
{
   GuiListBoxCtrl* box = makeListBox(false);
   run("Items.altCommand = \"$alt++;\"; function Items::onDoubleClick(%this) { $double++; }");
   const Point2I two = itemPoint(box, 2), five = itemPoint(box, 5);
   click(two.x, two.y);
   click(five.x, five.y);
   EXPECT_EQ(run("return Items.getSelectedItems();"), "5");
   EXPECT_EQ(var("$events"), "+2item2+5item5");
   click(five.x, five.y);
   EXPECT_EQ(var("$events"), "+2item2+5item5") << "no second onSelect for the selected item";
   // Only 100 ms after the last press on the same item, so this is a double click, and it runs
   // both the callback and altCommand.
   click(five.x, five.y, 0, 100);
   EXPECT_EQ(var("$double"), "1");
   EXPECT_EQ(var("$alt"), "1");
   // Row 20 of a list with eight items: the click hits no item, and the selection must survive it.
   click(itemPoint(box, 20).x, itemPoint(box, 20).y);
   EXPECT_EQ(box->getSelectedItem(), 5) << "below the items nothing happens";
}

TEST_F(GuiListTest, ListBoxMultipleSelectionTakesCtrlAndShift)
{
   GuiListBoxCtrl* box = makeListBox(true);
   struct Step
   {
      S32 row;
      U8 modifier;
      const char* selected;
      const char* events;
   };
   // Each step starts from the selection the last one left. Shift from 1 to 4 raises onSelect only
   // for 2, 3 and 4, as 1 is already selected. The last plain click drops 1, 4, 5 and 6 without an
   // onUnSelect. The string of selected items ends in a space only when there are several.
   const Step steps[] = {
      {1, 0, "1", "+1item1"},
      {4, SI_LSHIFT, "1 2 3 4 ", "+2item2+3item3+4item4"},
      {3, SI_RCTRL, "1 2 4 ", "-3item3"},
      {6, SI_LCTRL, "1 2 4 6 ", "+6item6"},
      // Shift from the last click (6) upwards.
      {5, SI_LSHIFT, "1 2 4 5 6 ", "+5item5"},
      // A plain click on the lowest selected item keeps the others.
      {1, 0, "1 2 4 5 6 ", ""},
      {2, 0, "2", "+2item2"},
   };
   for (const Step& step : steps) {
      // Emptied at each step, so the expected events are those of that click alone.
      Con::setVariable("$events", "");
      const Point2I at = itemPoint(box, step.row);
      click(at.x, at.y, step.modifier);
      EXPECT_EQ(run("return Items.getSelectedItems();"), step.selected) << "row " << step.row;
      EXPECT_EQ(var("$events"), step.events) << "row " << step.row;
   }

   // The last clicked item goes: a Shift click starts from nothing.
   run("Items.deleteItem(2); Items.clearSelection();");
   // Drops what the deletion and the clearing may have logged.
   Con::setVariable("$events", "");
   click(itemPoint(box, 4).x, itemPoint(box, 4).y, SI_LSHIFT);
   // With no last click to start from, Shift selects just the clicked row and no range.
   EXPECT_EQ(run("return Items.getSelectedItems();"), "4");
}

TEST_F(GuiListTest, ListBoxItemsDrawWithTheirColourSquares)
{
   GuiListBoxCtrl* box = makeListBox(false);
   // Item colours run from 0 to 1 in script, so "1 0 0" is full red, 255 on screen.
   run("Items.setItemColor(0, \"1 0 0\"); Items.setCurSel(1);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100 + 3, 100 + 8), ColorI(255, 0, 0))) << "the square's centre";
   const S32 h = box->getItemSize().y;
   // 150 pixels in is well past the short text, so the fill shows. The list box fills a selected
   // item with fillColor, the green, where the text list uses fillColorHL.
   EXPECT_TRUE(near(pixel(100 + 150, 100 + h + h / 2), ColorI(0, 128, 0))) << "the selected item's fill";
   run("Items.setCurSel(-1);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100 + 150, 100 + h + h / 2), ColorI(0, 0, 0))) << "no item drawn selected";
}

TEST_F(GuiListTest, AListBoxWithoutFontKeepsItsItemsAndSizesOnWake)
{
   // The list is made with no RowProfile and outside the canvas, so its items arrive before it can
   // measure them.
   run("new GuiListBoxCtrl(Loose) { FitParentWidth = false; };"
       "Loose.addItem(\"early\"); Loose.addItem(\"later item\");");
   GuiListBoxCtrl* box = find<GuiListBoxCtrl>("Loose");
   EXPECT_EQ(box->getItemCount(), 2u);
   EXPECT_EQ(box->getExtent().y, 40) << "two rows of the default 20 until a font is there";
   run("Loose.profile = RowProfile; Screen.add(Loose);");
   GFont* font = box->getControlProfile()->getFont();
   ASSERT_NE(font, nullptr);
   // Joining the Screen must size the list for the items it already has: 6 pixels plus the wider
   // text, and two rows of font height plus 2.
   EXPECT_EQ(box->getExtent(), Point2I(6 + S32(font->measureText("later item")), 2 * (S32(font->getHeight()) + 2)));
   run("Loose.deleteItem(1);");
   EXPECT_EQ(box->getExtent().y, S32(font->getHeight()) + 2);
}

TEST_F(GuiListTest, AListBoxOutOfAScrollIsAsWideAsItsTextsMeasuredWhole)
{
   // Texts of many widths come, go and change, the widest among them; the
   // font changes, and the list is taken into a scroll and out again: at
   // every step the list is as wide as measuring every text gives.
   run("new GuiControlProfile(BigRows : RowProfile) { fontSize = 22; };"
       "new GuiScrollCtrl(Holder) { profile = BoxProfile; extent = \"200 200\"; };"
       "Screen.add(Holder);"
       "new GuiListBoxCtrl(Loose) { profile = RowProfile; }; Screen.add(Loose);");
   GuiListBoxCtrl* box = find<GuiListBoxCtrl>("Loose");
   std::mt19937 random(5);
   // One to twelve copies of a random letter and a W, so widths differ widely and the widest text
   // changes often.
   auto text = [&]() { return std::string(1 + random() % 12, char('a' + random() % 26)) + "W"; };
   for (S32 step = 0; step < 400; step++) {
      const U32 count = box->getItemCount();
      // Out of 100: 40 insert, 30 delete, 20 change a text, 4 switch the font, 3 pass through the
      // scroll and 3 clear. Below three items it always inserts, which also keeps `random() %
      // count` from dividing by zero.
      const U32 pick = random() % 100;
      std::string script;
      if (count < 3 || pick < 40)
         script = "Loose.insertItem(\"" + text() + "\", " + std::to_string(random() % (count + 1)) + ");";
      else if (pick < 70)
         script = "Loose.deleteItem(" + std::to_string(random() % count) + ");";
      else if (pick < 90)
         script = "Loose.setItemText(" + std::to_string(random() % count) + ", \"" + text() + "\");";
      else if (pick < 94)
         script = "Loose.profile = Loose.profile $= \"RowProfile\" ? BigRows : RowProfile;";
      else if (pick < 97)
         script = "Holder.add(Loose); Loose.insertItem(\"" + text() + "\", 0); Screen.add(Loose);";
      else
         script = "Loose.clearItems();";
      run(script);
      // A new text is taken at the list's next resize.
      box->updateSize();
      // Fetched again at every step, since the script may just have switched the profile.
      GFont* font = box->getControlProfile()->getFont();
      ASSERT_NE(font, nullptr);
      S32 widest = 1;
      for (U32 i = 0; i < box->getItemCount(); i++)
         widest = std::max(widest, S32(font->measureText(box->itemAt(i)->text)));
      // The control never gets smaller than its minimum extent, so an empty or narrow list is
      // expected at that size and not at the measured one.
      const Point2I least = box->getMinExtent();
      const Point2I due(6 + widest, S32(box->getItemCount()) * (S32(font->getHeight()) + 2));
      ASSERT_EQ(box->getExtent(), Point2I(std::max(due.x, least.x), std::max(due.y, least.y)))
         << "step " << step << ": " << script;
   }
}

TEST_F(GuiListTest, AScrolledTextListDrawsItsVisibleRowsWhereTheScrollPutsThem)
{
   // The bars are fixed so that the view does not change with the rows: no horizontal bar takes
   // height, and the vertical one always takes its width.
   run("new GuiScrollCtrl(RowBox) { profile = BoxProfile; position = \"100 100\"; extent = \"200 150\";"
       "  vScrollBar = \"alwaysOn\"; hScrollBar = \"alwaysOff\";"
       "  new GuiTextListCtrl(ScrolledRows) { profile = RowProfile; }; };"
       "Screen.add(RowBox);"
       "for ($i = 0; $i < 30; $i++) ScrolledRows.addRow($i, \"row\" SPC $i);"
       "ScrolledRows.setSelectedRow(7);");
   GuiTextListCtrl* list = find<GuiTextListCtrl>("ScrolledRows");
   ASSERT_NE(list, nullptr);
   const S32 h = list->getCellSize().y;
   ASSERT_GT(h, 0);
   ASSERT_LT(h * 8, 150) << "row 7 must lie inside the box unscrolled for the test to show anything";
   // The fill is read well right of the text: where a row's first glyph
   // starts its ink depends on the face.
   const S32 x = 100 + 150;
   // 150 pixels in also stays left of the vertical bar, which covers the last 16 of the 200.
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(x, 100 + 7 * h + h / 2), ColorI(0, 0, 128))) << "row 7 before scrolling";

   // Scrolled by five rows, row 7 moves up to place 7 - 5 = 2, and place 7 now shows row 12.
   // Checking both places catches a highlight that stays put as well as one that is missing.
   run(std::string("RowBox.setScrollPosition(0, ") + std::to_string(5 * h) + ");");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(x, 100 + 2 * h + h / 2), ColorI(0, 0, 128))) << "row 7 after scrolling five rows";
   EXPECT_FALSE(near(pixel(x, 100 + 7 * h + h / 2), ColorI(0, 0, 128))) << "row 12 is not selected";
}
