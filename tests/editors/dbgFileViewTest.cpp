// The debugger file view's reading of positions: which variable lies under
// the pointer, how far a drag highlights, and the lines the script interface
// refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "editors/controls/dbgFileView.h"
#include "gui/guiFixture.h"

namespace
{
// Opens a small script file in the debugger's file view and checks how pointer positions turn into
// characters, variable names and highlights. The fixture writes the file and puts the view at the
// canvas origin; over() then works out from the font where a character lies, and the tests move
// the pointer there. Later tests lean on the exact text written in SetUp, since their character
// indices count into it.
class DbgFileViewTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip in the base SetUp only returns from that function, so it has to be tested here
      // before the canvas is used.
      if (IsSkipped())
         return;
      // The temporary stream closes at the end of this statement, so the file is complete before
      // openFile() reads it.
      std::ofstream(mDir / "shown.cs") << "%obj.member = $a::b_c;\r\n\tx = %" << std::string(600, 'v')
                                                  << ";\n\n";
      run("new GuiControlProfile(ViewProfile) { fontType = \"Arial\"; fontSize = 14; modal = true; canKeyFocus = true; };"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "new DbgFileView(View) { profile = ViewProfile; position = \"0 0\"; extent = \"400 100\"; };"
          "Screen.add(View);");
      canvas->setContentControl(find("Screen"));
      view = find<DbgFileView>("View");
      ASSERT_NE(view, nullptr);
      ASSERT_TRUE(view->openFile("shown.cs"));
      font = view->getControlProfile()->getFont();
      ASSERT_NE(font, nullptr);
   }

   /// The canvas point over the middle of character k of a line.
   Point2I over(S32 row, S32 k)
   {
      const std::string& text = view->getLines()[row].text;
      // The width of the k characters before it, plus half of its own, which keeps rounding from
      // landing on a neighbour.
      const S32 x = S32(font->measureTextN(text.c_str(), k)) + S32(font->measureTextN(text.c_str() + k, 1)) / 2;
      return Point2I(DbgFileView::kTextOffset + x, row * view->getCellSize().y + view->getCellSize().y / 2);
   }

   std::string variableAt(S32 row, S32 k)
   {
      const Point2I at = over(row, k);
      moveTo(at.x, at.y);
      return view->findMouseOverVariable() ? view->getMouseOverVariable() : "<none>";
   }

   DbgFileView* view = nullptr;
   GFont* font = nullptr;
};

TEST_F(DbgFileViewTest, LinesAreCutAtLineFeedsWithTabsWidened)
{
   // The text ends in two line feeds: the first ends the second line, the next ends an empty
   // third, and no fourth follows.
   ASSERT_EQ(view->getLines().size(), 3u);
   EXPECT_EQ(view->getLines()[0].text, "%obj.member = $a::b_c;");
   EXPECT_EQ(view->getLines()[1].text.substr(0, 8), "   x = %");
   EXPECT_EQ(view->getLines()[2].text, "");
   EXPECT_EQ(view->getGridSize(), Point2I(1, 3));
}

TEST_F(DbgFileViewTest, TheVariableUnderThePointerEndsAtTheFirstOtherCharacter)
{
   // In the first line "." is character 4 and "$" is 14. Character 6 is inside "member", which has
   // no % or $ in front, so nothing is found.
   struct
   {
      S32 row, k;
      const char* name;
   } cases[] = {
      {0, 0, "%obj"}, {0, 2, "%obj"}, {0, 6, "<none>"}, {0, 11, "<none>"}, {0, 15, "$a::b_c"}, {0, 20, "$a::b_c"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(variableAt(c.row, c.k), c.name) << c.row << ":" << c.k;
   // A name longer than the watch takes is cut, not overrun.
   const std::string longName = variableAt(1, 9);
   // The name in the file is 601 characters long, "%" and 600 times "v".
   EXPECT_EQ(longName.size(), DbgFileView::kMaxName);
   EXPECT_EQ(longName.substr(0, 3), "%vv");
}

TEST_F(DbgFileViewTest, ADragHighlightsFromWhereItStarted)
{
   Point2I at = over(0, 4);
   moveTo(at.x, at.y);
   press();
   EXPECT_TRUE(view->isDragging());
   at = over(0, 10);
   moveTo(at.x, at.y);
   // The end is exclusive: pressing on 4 and dragging to 10 gives 4 to 11. Dragging back to 1
   // gives 1 to 5, so the pressed character stays included.
   EXPECT_EQ(view->getHighlightStart(), 4);
   EXPECT_EQ(view->getHighlightEnd(), 11);
   at = over(0, 1);
   moveTo(at.x, at.y);
   EXPECT_EQ(view->getHighlightStart(), 1);
   EXPECT_EQ(view->getHighlightEnd(), 5);
   // Right of the text the end goes one past the usual exclusive end, to 23 for 22 characters.
   moveTo(390, at.y);
   EXPECT_EQ(view->getHighlightStart(), 4);
   EXPECT_EQ(view->getHighlightEnd(), S32(view->getLines()[0].text.size()) + 1);
   release();
   EXPECT_FALSE(view->isDragging());
}

TEST_F(DbgFileViewTest, LinesOutsideTheFileAreIgnored)
{
   // Line numbers count from 1, so 0 and 4 are the nearest misses around a file of three lines,
   // and 3 is stored at index 2.
   for (S32 line : {-1, 0, 4, 1000}) {
      view->setBreakPosition(line);
      view->setBreakPointStatus(line, true);
   }
   for (const DbgFileView::FileLine& line : view->getLines())
      EXPECT_FALSE(line.breakPosition || line.breakOnLine);
   view->setBreakPosition(3);
   EXPECT_TRUE(view->getLines()[2].breakPosition);
   EXPECT_EQ(view->getCurrentLine(), "\t-1");
}
}
