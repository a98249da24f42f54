// The console controls: the log view sized to the log and coloured by
// level, the command line's completion and its Page keys without a scroll
// control beside it, and the expression text evaluated every frame.
#include "guiFixture.h"

#include "gui/console/guiConsole.h"
#include "gui/console/guiConsoleEditCtrl.h"
#include "gui/console/guiConsoleTextCtrl.h"

namespace
{
// Checks three console controls by what they show after a rendered frame or a key press. The log
// view takes its rows from the global log buffer, which SetUp switches on and empties, so row
// counts depend on what each test logs itself. Sizes and results change only when a frame runs, so
// the tests render before they read them.
class GuiConsoleViewTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip in the base SetUp only returns from that function, so this one has to stop by
      // itself.
      if (IsSkipped())
         return;
      Con::logBufferEnabled() = true;
      Con::clearLogBuffer();
   }
};
}

TEST_F(GuiConsoleViewTest, TheViewGrowsWithTheLogAndColoursItsLevels)
{
   run("new GuiControlProfile(LogProfile) { fontColor = \"255 255 255\"; fontColorHL = \"255 255 0\";"
       "  fontColorNA = \"255 0 0\"; };"
       "new GuiControl(Screen) { new GuiConsole(Log) { profile = LogProfile; }; };"
       "Canvas.setContent(Screen);");
   // Anything the setup script logged is dropped here, so the three lines below are rows 0 to 2.
   Con::clearLogBuffer();
   Con::printf("MMMMMMMMMMMMMMMMMMMM");
   Con::warnf("MMMMMMMMMMMMMMMMMMMM");
   Con::errorf("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
   GuiConsole* log = find<GuiConsole>("Log");
   GFont* font = log->getControlProfile()->getFont();
   canvas->renderFrame(true);
   EXPECT_EQ(log->getRowCount(), 3);
   const S32 height = S32(font->getHeight());
   // The longest line, the error, sets the width, with 6 pixels added; the height is one font
   // height per row.
   EXPECT_EQ(log->getExtent(), Point2I(S32(font->measureText("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")) + 6, 3 * height));

   renderWithoutSwap();
   // One pixel close to the colour is enough, as glyphs cover only part of the row. White and
   // yellow differ by 255 in blue, far beyond the tolerance of 40.
   auto rowHas = [&](S32 row, const ColorI& color) {
      for (S32 y = row * height; y < (row + 1) * height; y++)
         for (S32 x = 3; x < 60; x++)
            if (near(pixel(x, y), color, 40))
               return true;
      return false;
   };
   EXPECT_TRUE(rowHas(0, ColorI(255, 255, 255)));
   EXPECT_TRUE(rowHas(1, ColorI(255, 255, 0)));
   EXPECT_FALSE(rowHas(1, ColorI(255, 255, 255)));
   EXPECT_TRUE(rowHas(2, ColorI(255, 0, 0)));

   Con::printf("one more");
   canvas->renderFrame(true);
   EXPECT_EQ(log->getRowCount(), 4);
}

TEST_F(GuiConsoleViewTest, TabCompletesForwardAndBackAndPageKeysFallBackToTheLine)
{
   run("function zqxAlpha() {} function zqxBeta() {}"
       "new GuiControlProfile(LineProfile) { canKeyFocus = true; };"
       "new GuiControl(Screen) { new GuiConsoleEditCtrl(Line) { profile = LineProfile; extent = \"300 20\"; }; "
       "  new GuiControl(NotAScroller); };"
       "Canvas.setContent(Screen);");
   GuiConsoleEditCtrl* line = find<GuiConsoleEditCtrl>("Line");
   line->takeFirstResponder();
   line->setText("zqx");
   key(KEY_TAB);
   EXPECT_EQ(line->getTextUTF8(), "zqxAlpha");
   EXPECT_EQ(line->getCursorPos(), 8);
   // The search goes on from the typed "zqx", not from the completed text: zqxBeta doesn't start
   // with "zqxAlpha".
   key(KEY_TAB);
   EXPECT_EQ(line->getTextUTF8(), "zqxBeta");
   key(KEY_TAB, SI_MAKE, SI_LSHIFT);
   EXPECT_EQ(line->getTextUTF8(), "zqxAlpha");

   // The flag starts out true and is cleared by the first Page key that finds no scroll control
   // among the siblings.
   EXPECT_TRUE(line->usesSiblingScroller());
   EXPECT_TRUE(key(KEY_PAGE_UP)) << "the line sinks every key";
   EXPECT_FALSE(line->usesSiblingScroller()) << "with no scroll control beside it, it stops looking";
   EXPECT_EQ(line->getTextUTF8(), "zqxAlpha");
}

TEST_F(GuiConsoleViewTest, TheExpressionIsEvaluatedEveryFrame)
{
   run("$count = 0;"
       "new GuiControlProfile(ExprProfile) { autoSizeWidth = true; autoSizeHeight = true; fontColor = \"0 0 0\"; };"
       "new GuiControl(Screen) { new GuiConsoleTextCtrl(Expr) { profile = ExprProfile; position = \"20 20\";"
       "  expression = \"1 + 1\"; }; };"
       "Canvas.setContent(Screen);");
   GuiConsoleTextCtrl* expr = find<GuiConsoleTextCtrl>("Expr");
   // There is no result until a frame has evaluated the expression.
   EXPECT_EQ(expr->getResult(), nullptr);
   renderWithoutSwap();
   EXPECT_STREQ(expr->getResult(), "2");
   // Evaluating also leaves the value in the global $temp, overwriting what a script kept there.
   EXPECT_EQ(run("return $temp;"), "2");
   GFont* font = expr->getControlProfile()->getFont();
   EXPECT_EQ(expr->getExtent(), Point2I(S32(font->measureText("2")) + 4, S32(font->getHeight()) + 4));
   // Two pixels in from the right and top edges lies in the margin around the text, where no black
   // glyph should reach.
   EXPECT_TRUE(near(pixel(20 + expr->getExtent().x - 2, 22), ColorI(255, 255, 255))) << "a white box";

   run("Expr.setValue(\"$count++\");");
   EXPECT_EQ(run("return Expr.getValue();"), "$count++");
   renderWithoutSwap();
   renderWithoutSwap();
   // The expression has a side effect, so the counter gives the number of evaluations: two frames,
   // one each.
   EXPECT_EQ(run("return $count;"), "2");
}
