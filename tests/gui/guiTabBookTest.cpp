// Tab books: pages added by script and selected by click and by index with
// their callback, tabs wrapping into rows that fill the width (and the
// single over-long tab), side tabs, plain controls moved into the active
// page, renaming re-laying the strip, pages held to the page area, the
// hovered tab, Tab wrapping inside a page, and the tabs as drawn; and a
// book given many pages, where each new one, or one selected anywhere,
// hides only the pages touched since the last selection, before its
// callback those before it and after it those after, as a walk of every
// page would.
#include "guiWindowsFixture.h"

#include "gui/windows/guiTabBookCtrl.h"

/// A page that counts the times it is shown or hidden.
class GuiCountedPage : public GuiTabPageCtrl
{
   typedef GuiTabPageCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiCountedPage);
   void setVisibility(bool visible) override
   {
      shownOrHidden++;
      Parent::setVisibility(visible);
   }
   S32 shownOrHidden = 0;
};
IMPLEMENT_CONOBJECT(GuiCountedPage);

namespace
{
class GuiTabBookTest : public GuiWindowsTest
{
protected:
   void SetUp() override
   {
      GuiWindowsTest::SetUp();
      if (IsSkipped())
         return;
      run("new GuiControlProfile(TabProfile) { fontType = \"Arial\"; fontSize = 14; modal = true;"
          "  fillColor = \"200 0 0\"; fillColorHL = \"0 200 0\"; fillColorNA = \"0 0 200\"; fontColor = \"255 255 255\"; };"
          "new GuiControlProfile(GuiTabPageProfile) { modal = false; };"
          "function TabLog::onTabSelected(%this, %label) { $selected = $selected @ %label @ \";\"; }"
          "$selected = \"\";");
   }

   /// A 400 x 300 book at (0, 0) with `pages` pages labelled P0, P1...
   GuiTabBookCtrl* makeBook(const std::string& fields, S32 pages)
   {
      run("Screen.add(new GuiTabBookCtrl(Book) { class = TabLog; profile = TabProfile; " + fields + " });");
      for (S32 i = 0; i < pages; i++)
         run("Book.addPage(); Book.getObject(" + std::to_string(i) + ").setText(\"P" + std::to_string(i) + "\");");
      run("$selected = \"\";");
      return find<GuiTabBookCtrl>("Book");
   }
};
}

TEST_F(GuiTabBookTest, AddedPagesBecomeActiveAndAreAnnounced)
{
   run("Screen.add(new GuiTabBookCtrl(Book) { class = TabLog; profile = TabProfile; });");
   GuiTabBookCtrl* book = find<GuiTabBookCtrl>("Book");
   EXPECT_EQ(book->getExtent(), Point2I(400, 300));
   run("Book.addPage(); Book.addPage(); Book.addPage();");
   EXPECT_EQ(run("return $selected;"), "TabPage;TabPage;TabPage;");
   ASSERT_EQ(book->getPages().size(), 3u);
   GuiControl* third = book->childAt(2);
   EXPECT_EQ(book->getActivePage(), third);
   EXPECT_TRUE(third->isVisible());
   EXPECT_FALSE(book->childAt(0)->isVisible());
   EXPECT_EQ(std::string(third->getName()), "TabBookPage" + std::to_string(book->getId()) + "_" +
                                               std::to_string(third->getId()));
   EXPECT_EQ(field(third, "profile"), "GuiTabPageProfile");
   EXPECT_EQ(third->getBounds(), RectI(0, 24, 400, 276)) << "pages fill the page area";

   // Pages cannot take another size.
   third->resizeControl(Point2I(5, 5), Point2I(50, 50));
   EXPECT_EQ(third->getBounds(), RectI(0, 24, 400, 276));

   run("$selected = \"\"; Book.selectPage(0); Book.selectPage(3); Book.selectPage(-1);");
   EXPECT_EQ(run("return $selected;"), "TabPage;") << "indexes outside the pages do nothing";
   EXPECT_EQ(book->getActivePage(), book->childAt(0));
   run("Book.addPage(1);");
   EXPECT_TRUE(printedLine("(no arguments expected)"));
}

TEST_F(GuiTabBookTest, TabsWrapIntoRowsThatFillTheWidth)
{
   struct Case
   {
      const char* fields;
      S32 pages;
      std::vector<RectI> tabs;
      RectI pageRect;
   };
   const Case cases[] = {
      // Two of 150 fill 300 of 400: the row that overflowed shares the rest.
      {"MinTabWidth = 150; TabMargin = 0;", 3,
       {RectI(0, 0, 200, 24), RectI(200, 0, 200, 24), RectI(0, 24, 150, 24)}, RectI(0, 48, 400, 252)},
      // 10 pixels among three: 3 each, the remainder stays at the row's end.
      {"MinTabWidth = 130; TabMargin = 0;", 4,
       {RectI(0, 0, 133, 24), RectI(133, 0, 133, 24), RectI(266, 0, 133, 24), RectI(0, 24, 130, 24)},
       RectI(0, 48, 400, 252)},
      // One tab longer than the book starts in row 1.
      {"MinTabWidth = 500;", 1, {RectI(0, 24, 500, 24)}, RectI(0, 48, 400, 252)},
      {"MinTabWidth = 150; TabMargin = 0; TabPosition = Bottom;", 3,
       {RectI(0, 276, 200, 24), RectI(200, 276, 200, 24), RectI(0, 252, 150, 24)}, RectI(0, 0, 400, 252)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.fields);
      GuiTabBookCtrl* book = makeBook(c.fields, c.pages);
      ASSERT_EQ(book->getPages().size(), c.tabs.size());
      for (size_t i = 0; i < c.tabs.size(); i++)
         EXPECT_EQ(book->getPages()[i].tabRect, c.tabs[i]) << "tab " << i;
      EXPECT_EQ(book->getPageRect(), c.pageRect);
      book->deleteObject();
   }
}

TEST_F(GuiTabBookTest, ANewPageHidesOnlyThePagesTouchedSinceTheLastOne)
{
   // A low book: the page area is used up by the third row of tabs, and
   // from then on only the pages' places move with the rows.
   GuiTabBookCtrl* book = makeBook("extent = \"400 60\"; MinTabWidth = 40; TabMargin = 3;", 0);
   run("new GuiControlProfile(FocusProfile) { canKeyFocus = true; };");
   const S32 count = 60;
   for (S32 i = 0; i < count; i++) {
      run("Book.add(new GuiCountedPage(Page" + std::to_string(i) + ") { text = \"" + std::string(size_t(i % 9 + 1), 'W') +
          "\"; new GuiControl(Field" + std::to_string(i) + ") { profile = FocusProfile; }; });");
      if (i == 40)
         // A control on a hidden page takes the focus: the next page hides
         // that page again, which takes the focus away.
      {
         run("Field20.makeFirstResponder(true);");
         EXPECT_EQ(canvas->getFirstResponder(), find("Field20"));
      }
   }
   EXPECT_EQ(canvas->getFirstResponder(), nullptr);
   std::vector<GuiCountedPage*> pages;
   for (const GuiTabBookCtrl::TabEntry& tab : book->getPages())
      pages.push_back(static_cast<GuiCountedPage*>(tab.page));
   ASSERT_EQ(pages.size(), size_t(count));
   EXPECT_EQ(run("return getWordCount(strreplace($selected, \";\", \" \"));"), std::to_string(count));
   for (S32 i = 0; i < count; i++) {
      // Shown when added and hidden by the next, and again by the few
      // selections that changed the pages' extent.
      EXPECT_LE(pages[size_t(i)]->shownOrHidden, 6) << "page " << i;
      EXPECT_EQ(pages[size_t(i)]->isVisible(), i == count - 1) << "page " << i;
   }
   EXPECT_GT(pages[20]->shownOrHidden, pages[19]->shownOrHidden) << "the page that took the focus was hidden again";

   // Where the pages stand once read, and the tabs, are what a whole layout
   // gives.
   const RectI area = book->getPageRect();
   EXPECT_GT(area.point.y, 3 * 24);
   EXPECT_EQ(run("return Page0.position;"), std::to_string(area.point.x) + " " + std::to_string(area.point.y));
   for (GuiCountedPage* page : pages)
      EXPECT_EQ(page->getBounds(), RectI(area.point, Point2I(400, 2)));
   std::vector<RectI> tabs;
   for (const GuiTabBookCtrl::TabEntry& tab : book->getPages())
      tabs.push_back(tab.tabRect);
   run("Page0.setText(Page0.getText());");
   for (size_t i = 0; i < tabs.size(); i++)
      EXPECT_EQ(book->getPages()[i].tabRect, tabs[i]) << "tab " << i;
   EXPECT_EQ(book->getPageRect(), area);
}

TEST_F(GuiTabBookTest, SideTabsStackDownAndChangingSidesRelaysOnTheNextFrame)
{
   GuiTabBookCtrl* book = makeBook("MinTabWidth = 100; TabMargin = 0;", 4);
   EXPECT_EQ(book->getPageRect(), RectI(0, 24, 400, 276));
   run("Book.TabPosition = Left;");
   EXPECT_EQ(book->getPageRect(), RectI(0, 24, 400, 276)) << "nothing until the frame";
   renderWithoutSwap();
   // 300 high: three of 100 fill the first column exactly, the fourth wraps.
   EXPECT_EQ(book->getPages()[0].tabRect, RectI(0, 0, 24, 100));
   EXPECT_EQ(book->getPages()[2].tabRect, RectI(0, 200, 24, 100));
   EXPECT_EQ(book->getPages()[3].tabRect, RectI(24, 0, 24, 100));
   EXPECT_EQ(book->getPageRect(), RectI(48, 0, 352, 300));
   EXPECT_EQ(book->getActivePage()->getBounds(), RectI(48, 0, 352, 300)) << "the pages follow";
   run("Book.TabPosition = Right; Book.TabHeight = 30;");
   renderWithoutSwap();
   EXPECT_EQ(book->getPages()[3].tabRect, RectI(400 - 60, 0, 30, 100));
   EXPECT_EQ(book->getPageRect(), RectI(0, 0, 340, 300));
}

TEST_F(GuiTabBookTest, ClicksOnTabsSelectPagesAndHoverFollowsTheMouse)
{
   GuiTabBookCtrl* book = makeBook("MinTabWidth = 100; TabMargin = 0;", 3);
   click(150, 10);
   EXPECT_EQ(run("return $selected;"), "P1;");
   EXPECT_EQ(book->getActivePage(), book->childAt(1));
   EXPECT_TRUE(book->childAt(1)->isVisible());
   EXPECT_FALSE(book->childAt(2)->isVisible());
   click(350, 10);
   EXPECT_EQ(run("return $selected;"), "P1;") << "past the last tab";

   moveTo(50, 10);
   EXPECT_EQ(book->getHoverPage(), book->childAt(0));
   moveTo(50, 100);
   EXPECT_EQ(book->getHoverPage(), book->childAt(0)) << "outside the strip it keeps its value";
   moveTo(500, 400);
   EXPECT_EQ(book->getHoverPage(), nullptr) << "cleared when the mouse leaves";

   // Drawn: the active tab in fillColor, the hovered in fillColorHL, the
   // others in fillColorNA.
   moveTo(250, 10);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(102, 2), ColorI(200, 0, 0)));
   EXPECT_TRUE(near(pixel(202, 2), ColorI(0, 200, 0)));
   EXPECT_TRUE(near(pixel(2, 2), ColorI(0, 0, 200)));
}

TEST_F(GuiTabBookTest, RenamingAPageRelaysTheStrip)
{
   GuiTabBookCtrl* book = makeBook("MinTabWidth = 10; TabMargin = 5;", 2);
   const S32 before = book->getPages()[1].tabRect.point.x;
   run("Book.getObject(0).setText(\"A much longer label than before\");");
   EXPECT_GT(book->getPages()[1].tabRect.point.x, before + 50);
   GFont* font = find<GuiControlProfile>("TabProfile")->getFont();
   ASSERT_NE(font, nullptr);
   EXPECT_EQ(book->getPages()[0].tabRect.extent.x, S32(font->measureText("A much longer label than before")) + 10);
}

TEST_F(GuiTabBookTest, PlainControlsGoToTheActivePageOrTheBooksParent)
{
   run("Screen.add(new GuiTabBookCtrl(Book) { class = TabLog; profile = TabProfile; });");
   printed().clear();
   run("Book.add(new GuiControl(Orphan));");
   EXPECT_EQ(find("Orphan")->getParentControl(), find("Screen"));
   EXPECT_TRUE(printedLine("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page"));
   EXPECT_TRUE(printedLine("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new "
                           "child control to, placing on parent"));

   run("Book.addPage(); Book.add(new GuiControl(Stray));");
   GuiTabBookCtrl* book = find<GuiTabBookCtrl>("Book");
   EXPECT_EQ(find("Stray")->getParentControl(), book->getActivePage());
   EXPECT_EQ(book->getPages().size(), 1u);

   // Deleting the active page leaves the first remaining one active.
   run("Book.addPage(); Book.addPage();");
   GuiControl* first = book->childAt(0);
   book->getActivePage()->deleteObject();
   EXPECT_EQ(book->getActivePage(), first);
   EXPECT_EQ(book->getPages().size(), 2u);
}

TEST_F(GuiTabBookTest, TabStaysInsideThePage)
{
   run("new GuiControlProfile(FocusProfile) { canKeyFocus = true; tab = true; modal = true; };");
   GuiTabBookCtrl* book = makeBook("", 1);
   run("Book.getObject(0).add(new GuiControl(F1) { profile = FocusProfile; position = \"10 10\"; });"
       "Book.getObject(0).add(new GuiControl(F2) { profile = FocusProfile; position = \"10 90\"; });"
       "Screen.add(new GuiControl(Outside) { profile = FocusProfile; position = \"500 500\"; });"
       "F1.setActive(true); F2.setActive(true); Outside.setActive(true);");
   ASSERT_NE(book, nullptr);
   find("F1")->takeFirstResponder();
   key(KEY_TAB);
   EXPECT_EQ(canvas->getFirstResponder(), find("F2"));
   key(KEY_TAB);
   EXPECT_EQ(canvas->getFirstResponder(), find("F1")) << "wraps inside the page, never to Outside";
   key(KEY_TAB, SI_MAKE, SI_LSHIFT);
   EXPECT_EQ(canvas->getFirstResponder(), find("F2"));
}

TEST_F(GuiTabBookTest, PagesDeclaredInsideTheBookAreMeasuredOnceAwake)
{
   run("new GuiTabBookCtrl(Book) { profile = TabProfile; MinTabWidth = 10; TabMargin = 5;"
       "  new GuiTabPageCtrl(Long) { text = \"A label longer than the smallest tab\"; }; };"
       "Screen.add(Book);");
   GuiTabBookCtrl* book = find<GuiTabBookCtrl>("Book");
   GFont* font = find<GuiControlProfile>("TabProfile")->getFont();
   ASSERT_NE(font, nullptr);
   ASSERT_EQ(book->getPages().size(), 1u);
   EXPECT_EQ(book->getPages()[0].tabRect.extent.x, S32(font->measureText("A label longer than the smallest tab")) + 10);
   EXPECT_EQ(find("Long")->getBounds(), RectI(0, 24, 400, 276));
}

TEST_F(GuiTabBookTest, SelectingAnyPageHidesOnlyThePagesTouchedSinceTheLastSelection)
{
   GuiTabBookCtrl* book = makeBook("", 0);
   const S32 count = 60;
   for (S32 i = 0; i < count; i++)
      run("Book.add(new GuiCountedPage(Page" + std::to_string(i) + "));");
   std::vector<GuiCountedPage*> pages;
   for (const GuiTabBookCtrl::TabEntry& tab : book->getPages())
      pages.push_back(static_cast<GuiCountedPage*>(tab.page));
   std::vector<S32> added;
   for (GuiCountedPage* page : pages)
      added.push_back(page->shownOrHidden);
   // Each page selected once at most, in a scattered order.
   std::vector<bool> selected(size_t(count), false);
   S32 at = 0;
   for (S32 k = 0; k < 40; k++) {
      at = (k * 37 + 11) % count;
      selected[size_t(at)] = true;
      run("Book.selectPage(" + std::to_string(at) + ");");
   }
   EXPECT_EQ(run("return getWordCount(strreplace($selected, \";\", \" \"));"), std::to_string(count + 40));
   for (S32 i = 0; i < count; i++) {
      // Shown when selected and hidden by the next selection (the last one
      // added by the first); the others left alone.
      const S32 due = (selected[size_t(i)] ? (i == at ? 1 : 2) : 0) + (i == count - 1 ? 1 : 0);
      EXPECT_EQ(pages[size_t(i)]->shownOrHidden - added[size_t(i)], due) << "page " << i;
      EXPECT_EQ(pages[size_t(i)]->isVisible(), i == at) << "page " << i;
   }
   EXPECT_EQ(book->getActivePage(), pages[size_t(at)]);
}

TEST_F(GuiTabBookTest, ASelectionHidesThePagesAroundItsCallbackInTheirOrder)
{
   // Six pages, page 3 selected, then page 2, whose callback first notes
   // whether pages 1 and 3 show and then changes the book: the pages before
   // page 2 were hidden before it, those after it are hidden after it, in
   // the order the selection began with.
   struct Case
   {
      const char* callback;
      const char* seen;
      const char* shown;
      S32 active;
   } cases[] = {
      {"", "01", "2", 2},
      {"Book.getObject(4).setVisible(1);", "01", "2", 2},
      {"Book.getObject(0).setVisible(1);", "01", "02", 2},
      // A page added is selected in the callback, and stays shown.
      {"if (!$again) { $again = 1; Book.addPage(); }", "0100", "6", 6},
      {"Book.getObject(5).delete(); Book.getObject(4).setVisible(1);", "01", "2", 2},
      {"Book.getObject(0).delete(); Book.getObject(0).setVisible(1);", "01", "01", 1},
      // A selection inside the callback: the pages after page 2 are hidden
      // all the same, the one it selected among them.
      {"if (!$again) { $again = 1; Book.selectPage(4); }", "0100", "", 4},
      {"if (!$again) { $again = 1; Book.selectPage(0); }", "0101", "0", 0},
      {"Book.resize(0, 0, 300, 200);", "01", "2", 2},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.callback);
      GuiTabBookCtrl* book = makeBook("", 6);
      run("Book.selectPage(3); $seen = \"\"; $again = 0;"
          "function TabLog::onTabSelected(%this, %label) {"
          "  $seen = $seen @ Book.getObject(1).isVisible() @ Book.getObject(3).isVisible(); " +
          std::string(c.callback) + " }"
          "Book.selectPage(2);");
      EXPECT_EQ(run("return $seen;"), c.seen);
      std::string shown;
      for (U32 i = 0; i < book->childCount(); i++)
         if (book->childAt(i)->isVisible())
            shown += std::to_string(i);
      EXPECT_EQ(shown, c.shown);
      ASSERT_LT(U32(c.active), book->childCount());
      EXPECT_EQ(book->getActivePage(), book->childAt(U32(c.active)));
      GuiControl::settleLayouts();
      for (U32 i = 0; i < book->childCount(); i++)
         EXPECT_EQ(book->childAt(i)->getBounds(), book->getPageRect()) << "page " << i;
      run("function TabLog::onTabSelected(%this, %label) { $selected = $selected @ %label @ \";\"; }");
      book->deleteObject();
   }
}

TEST_F(GuiTabBookTest, ACallbackMayDeleteThePagesOrTheBook)
{
   GuiTabBookCtrl* book = makeBook("", 3);
   run("function TabLog::onTabSelected(%this, %label) { %this.getObject(2).delete(); }"
       "Book.selectPage(0);");
   EXPECT_EQ(book->getPages().size(), 2u);
   EXPECT_EQ(book->getActivePage(), book->childAt(0));
   run("function BookEater::onTabSelected(%this, %label) { %this.delete(); }"
       "Screen.add(new GuiTabBookCtrl(Doomed) { class = BookEater; profile = TabProfile; });"
       "Doomed.addPage();");
   EXPECT_EQ(find("Doomed"), nullptr);
   click(10, 10);
}

TEST_F(GuiTabBookTest, ASkinnedBookDrawsItsFrameAndTabBarsByState)
{
   writeSkin("tabs.png", 28);
   run("new GuiControlProfile(SkinnedTabs) { bitmap = \"tabs.png\"; modal = true; fontType = \"Arial\"; fontSize = 14; };"
       "Screen.add(new GuiTabBookCtrl(Book) { profile = SkinnedTabs; MinTabWidth = 100; TabMargin = 0; });"
       "Book.addPage(); Book.addPage();"
       "Book.getObject(0).setText(\"\"); Book.getObject(1).setText(\"\");");
   renderWithoutSwap();
   // The second (active) tab's bar starts with piece 0, the first's with
   // piece 3; past the tabs the book's frame from piece 19 shows, its centre
   // (piece 23) behind the page.
   EXPECT_TRUE(near(pixel(102, 10), windowPieceColor(0)));
   EXPECT_TRUE(near(pixel(2, 10), windowPieceColor(3)));
   EXPECT_TRUE(near(pixel(300, 5), windowPieceColor(20)));
   EXPECT_TRUE(near(pixel(200, 150), windowPieceColor(23)));
}
