// Frame sets: children placed row by row into the grid (extra children out
// of view), script offsets with their range errors, columns added and
// removed (down to none) with even spreading, resizing with and without
// autoBalance, per-frame options, dividers dragged within the frames'
// minimum sizes, frames that refuse to let their dividers move, the divider
// cursors, and the bars as drawn.
#include "guiWindowsFixture.h"

#include "gui/windows/guiFrameSetCtrl.h"

namespace
{
// Each test builds one frame set named Frames with children F0, F1 and so on. A child's number is
// also its frame index, counted row by row from the top left.
class GuiFrameSetTest : public GuiWindowsTest
{
protected:
   /// A 400 x 300 frame set at (0, 0) with the given fields and children.
   GuiFrameSetCtrl* makeFrames(const std::string& fields, S32 children)
   {
      std::string script = "new GuiFrameSetCtrl(Frames) { " + fields;
      // A minimum extent of 0 lets a child shrink to whatever its frame measures, so the bounds
      // checked are those of the grid and not of the child's own limit.
      for (S32 i = 0; i < children; i++)
         script += " new GuiControl(F" + std::to_string(i) + ") { minExtent = \"0 0\"; };";
      run(script + " }; Screen.add(Frames);");
      return find<GuiFrameSetCtrl>("Frames");
   }
   // Joins the offsets with single spaces, so that a whole list compares with one string such as
   // "0 202".
   static std::string offsets(const Vector<S32>& list)
   {
      std::string out;
      for (S32 v : list)
         out += (out.empty() ? "" : " ") + std::to_string(v);
      return out;
   }
};
}

TEST_F(GuiFrameSetTest, ChildrenFillTheGridRowByRow)
{
   GuiFrameSetCtrl* frames = makeFrames("extent = \"400 300\"; columns = \"0 200\"; rows = \"0\";", 3);
   // A 4 pixel bar lies just before column 1's offset, which leaves F0 200 - 4 = 196. The last
   // column has no bar after it and keeps its full 200.
   EXPECT_EQ(find("F0")->getBounds(), RectI(0, 0, 196, 300));
   EXPECT_EQ(find("F1")->getBounds(), RectI(200, 0, 200, 300));
   // The child without a cell is put at the frame set's bottom right corner, just past what shows.
   EXPECT_EQ(find("F2")->getBounds(), RectI(400, 300, 64, 64)) << "no cell left: out of view";

   // One row and two columns are removed, down to an empty grid; the first column and row can go
   // too.
   run("Frames.removeRow(); Frames.removeColumn(); Frames.removeColumn();");
   EXPECT_EQ(run("return Frames.getColumnCount() SPC Frames.getRowCount();"), "0 0");
   printed().clear();
   run("Frames.removeColumn(); Frames.removeRow();");
   EXPECT_TRUE(printedLine("No columns exist to remove"));
   EXPECT_TRUE(printedLine("No rows exist to remove"));
   // Without a grid nothing is placed, and nothing breaks.
   frames->resizeControl(Point2I(0, 0), Point2I(300, 200));
   // One column and one row bring back a single frame, which takes the new size of 300 x 200 and
   // proves that the resize was kept while there was no grid.
   run("Frames.addColumn(); Frames.addRow();");
   EXPECT_EQ(find("F0")->getBounds(), RectI(0, 0, 300, 200));
}

TEST_F(GuiFrameSetTest, OffsetsAreCheckedAndColumnsSpreadEvenly)
{
   GuiFrameSetCtrl* frames = makeFrames("extent = \"400 300\";", 4);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0");
   run("Frames.addColumn();");
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 202") << "(400 - 4) / 2 + 4";
   run("Frames.addRow();");
   EXPECT_EQ(offsets(frames->getRowOffsets()), "0 152");
   // Frame 3 is column 1, row 1, and runs to the far edges: 400 - 202 = 198 wide and 300 - 152 =
   // 148 high.
   EXPECT_EQ(find("F3")->getBounds(), RectI(202, 152, 198, 148));

   struct Case
   {
      const char* call;
      const char* message; // "" when none
   };
   // The first call is the one that changes something. The others miss by index or by offset; 401
   // and 301 are one past the width and the height.
   const Case cases[] = {
      {"Frames.setColumnOffset(1, 100);", ""},
      {"Frames.setColumnOffset(2, 100);", "Column index out of range"},
      {"Frames.setColumnOffset(-1, 100);", "Column index out of range"},
      {"Frames.setColumnOffset(1, -1);", "Invalid column offset"},
      {"Frames.setColumnOffset(1, 401);", "Invalid column offset"},
      {"Frames.setRowOffset(1, 301);", "Invalid row offset"},
      {"Frames.setRowOffset(5, 1);", "Row index out of range"},
      {"Frames.getColumnOffset(2);", "Column index out of range"},
      {"Frames.getRowOffset(-1);", "Row index out of range"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.call);
      // Without this, a message left by an earlier call could satisfy the check for this one.
      printed().clear();
      run(c.call);
      if (*c.message)
         EXPECT_TRUE(printedLine(c.message));
      else
         EXPECT_TRUE(lines().empty());
   }
   // Column 1 is still at 100, so the rejected calls left it alone. Asking for an offset out of
   // range gives 0.
   EXPECT_EQ(run("return Frames.getColumnOffset(1) SPC Frames.getColumnOffset(2);"), "100 0");
   EXPECT_EQ(find("F0")->getBounds(), RectI(0, 0, 96, 148));
   run("Frames.addColumn();");
   // Two bars leave 392 pixels for three columns, about 130.67 each. Adding a bar's 4 gives 134.67
   // and 269.33, and the fraction is dropped only at the end, hence 269 and not 268.
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 134 269") << "a new column forgets dragged positions";
}

TEST_F(GuiFrameSetTest, ResizingSpreadsOrScalesTheDividers)
{
   GuiFrameSetCtrl* frames = makeFrames("extent = \"400 300\"; columns = \"0 100\";", 2);
   frames->resizeControl(Point2I(0, 0), Point2I(200, 300));
   // (200 - 4) / 2 + 4 = 102; scaling the old 100 by half would have given 50.
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 102") << "without autoBalance: spread evenly";

   // 50 of 200 is a quarter, which is 100 at width 400 and 50 again at width 200.
   run("Frames.autoBalance = true; Frames.setColumnOffset(1, 50);");
   frames->resizeControl(Point2I(0, 0), Point2I(400, 300));
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 100") << "with it: kept in proportion";
   frames->resizeControl(Point2I(0, 0), Point2I(200, 300));
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 50");
}

TEST_F(GuiFrameSetTest, FrameOptionsByIndex)
{
   GuiFrameSetCtrl* frames = makeFrames("extent = \"400 300\"; columns = \"0 200\";", 2);
   run("Frames.frameBorder(0, alwaysOff); Frames.frameMovable(1, alwaysOn);");
   EXPECT_EQ(frames->frameRecord(0)->borderEnable, GuiFrameSetCtrl::FrameStateOff);
   EXPECT_EQ(frames->frameRecord(1)->borderMovable, GuiFrameSetCtrl::FrameStateOn);
   // Frame 0 is off at this point, so a text taken as "on" would show. "AlwaysOn" differs from the
   // accepted form in its capital, so case counts.
   run("Frames.frameBorder(0, true); Frames.frameBorder(0, \"AlwaysOn\");");
   EXPECT_EQ(frames->frameRecord(0)->borderEnable, GuiFrameSetCtrl::FrameStateOff) << "unknown texts change nothing";
   // Leaving out the state puts the frame back to automatic.
   run("Frames.frameBorder(0); Frames.frameMovable(1);");
   EXPECT_EQ(frames->frameRecord(0)->borderEnable, GuiFrameSetCtrl::FrameStateAuto);
   EXPECT_EQ(frames->frameRecord(1)->borderMovable, GuiFrameSetCtrl::FrameStateAuto);

   // The negative height is raised to 0 while the width of 30 is kept. There are just frames 0 and
   // 1, so 7, -1, 9 and -2 name none.
   run("Frames.frameMinExtent(1, 30, -5); Frames.frameMinExtent(7, 1, 1); Frames.frameMinExtent(-1, 1, 1);"
       "Frames.frameBorder(9); Frames.frameMovable(-2, alwaysOff);");
   EXPECT_EQ(frames->frameRecord(1)->minExtent, Point2I(30, 0)) << "raised to 0; bad indexes ignored";
   EXPECT_EQ(frames->frameRecord(7), nullptr);
   printed().clear();
   run("Frames.frameBorder();");
   EXPECT_TRUE(printedLine("(int index, bool enable=true)"));
}

TEST_F(GuiFrameSetTest, DividersDragWithinTheFramesMinimumSizes)
{
   GuiFrameSetCtrl* frames = makeFrames("extent = \"400 300\"; columns = \"0 100 200\";", 3);
   run("Frames.frameMinExtent(0, 30, 0); Frames.frameMinExtent(1, 40, 0);");
   // The bar of column 1 occupies x 96..99; grabbed at 98.
   drag(98, 50, 0, 50);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 34 200") << "4 (the bar) + 30 (frame 0's minimum)";
   // After the first drag the bar covers x 30 to 33, so it is grabbed at 32.
   drag(32, 50, 399, 50);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 156 200") << "200 - 4 - 40 (frame 1's minimum)";
   EXPECT_EQ(find("F1")->getBounds(), RectI(156, 0, 40, 300));
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "released on mouse-up";

   // A press off the bars grabs nothing.
   drag(300, 50, 350, 50);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 156 200");
   run("Frames.borderMovable = alwaysOff;");
   // 154 is on column 1's bar, so it is the borderMovable setting that stops this drag.
   drag(154, 50, 120, 50);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 156 200");
}

TEST_F(GuiFrameSetTest, AFixedFrameBlocksItsDividersAndTurnsCrossingDrags)
{
   GuiFrameSetCtrl* frames =
      makeFrames("extent = \"400 300\"; columns = \"0 200\"; rows = \"0 150\";", 4);
   run("Frames.frameMovable(0, alwaysOff);");
   // Frame 0 is left of column 1 and above row 1: both dividers stay.
   drag(198, 50, 250, 50);
   drag(50, 148, 50, 200);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 200");
   EXPECT_EQ(offsets(frames->getRowOffsets()), "0 150");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "a refused drag lets go";
   // At the crossing it touches both: refused too.
   drag(198, 148, 250, 200);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 200");

   // Frame 3 (right of column 1, below row 1) fixed alone...
   run("Frames.frameMovable(0); Frames.frameMovable(3, alwaysOff);");
   drag(198, 148, 250, 200);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 200");
   EXPECT_EQ(offsets(frames->getRowOffsets()), "0 150");

   // ...while in a 3 x 3 grid a fixed frame beside only the column turns a
   // crossing drag into a row drag.
   frames->deleteObject();
   frames = makeFrames("extent = \"300 300\"; columns = \"0 100 200\"; rows = \"0 100 200\";", 9);
   run("Frames.frameMovable(6, alwaysOff);"); // column 0, row 2: beside column 1, not row 1
   // Column 1's divider runs the full height and so touches frame 6, while row 1's divider lies
   // between rows 0 and 1 and does not. The row follows the mouse by 130 - 98 = 32, from 100 to
   // 132.
   drag(98, 98, 130, 130);
   EXPECT_EQ(offsets(frames->getColumnOffsets()), "0 100 200");
   EXPECT_EQ(offsets(frames->getRowOffsets()), "0 132 200");
}

TEST_F(GuiFrameSetTest, DividerCursorsAndBars)
{
   GuiFrameSetCtrl* frames = makeFrames("extent = \"400 300\"; columns = \"0 200\"; rows = \"0 150\";"
                                        "borderColor = \"255 255 0\"; fudgeFactor = 10;",
                                        4);
   // The cursors are found by these names, so they have to exist before getCursor is asked.
   for (const char* name : {"MoveCursor", "UpDownCursor", "LeftRightCursor", "DefaultCursor"})
      run(std::string("new GuiCursor(") + name + ");");
   // Asks the frame set directly, without moving the mouse. The cursor starts as null, so a null
   // result means that getCursor left it as it was.
   auto cursorAt = [&](S32 x, S32 y) {
      GuiEvent event;
      event.mousePoint.set(x, y);
      GuiCursor* cursor = nullptr;
      bool show = false;
      frames->getCursor(cursor, show, event);
      return cursor;
   };
   EXPECT_EQ(cursorAt(198, 50), find<GuiCursor>("LeftRightCursor"));
   EXPECT_EQ(cursorAt(50, 148), find<GuiCursor>("UpDownCursor"));
   EXPECT_EQ(cursorAt(198, 148), find<GuiCursor>("MoveCursor"));
   EXPECT_EQ(cursorAt(50, 50), nullptr);

   renderWithoutSwap();
   const ColorI yellow(255, 255, 0);
   EXPECT_TRUE(near(pixel(197, 50), yellow));
   // The bar is cut by 10 pixels at its end, so y 5 is clear of it while y 50 above is not.
   EXPECT_FALSE(near(pixel(197, 5), yellow)) << "the bars stop short by fudgeFactor";
   EXPECT_TRUE(near(pixel(50, 147), yellow));
   // Switching the borders off for the whole set takes away both the drawn bars and the divider
   // cursors.
   run("Frames.borderEnable = alwaysOff;");
   renderWithoutSwap();
   EXPECT_FALSE(near(pixel(197, 50), yellow));
   EXPECT_EQ(cursorAt(198, 50), nullptr) << "unchanged from what was passed";
}
