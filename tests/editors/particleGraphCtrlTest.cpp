// The particle graph editor control: the value <-> pixel mapping of a plot,
// points kept in ascending x through adds, inserts, changes and removals,
// the refusals scripts see, mouse edits fed as GUI events, and what a frame
// shows.
#include <cmath>
#include <cstdio>

#include <gmock/gmock.h>

#include "editors/particleEditor/guiParticleGraphCtrl.h"
#include "gui/guiFixture.h"

namespace
{
using Plot = GuiParticleGraphCtrl::GraphPlot;

TEST(ParticleGraphMapping, ValuesAndPixelsOfTheDefaultRange)
{
   Plot plot; // x 0..1, y 0..50, margin 0.05
   const Point2I extent(400, 300);
   struct Case
   {
      Point2F value;
      Point2I pixel;
   };
   // Worked by hand from the drawing rule (truncations included).
   const Case cases[] = {
      {{0.0f, 0.0f}, {20, 285}},
      {{0.5f, 25.0f}, {201, 150}},
      {{1.0f, 50.0f}, {382, 14}},
      {{0.2f, 10.0f}, {92, 231}},
   };
   for (const Case& c : cases) {
      const Point2I at = GuiParticleGraphCtrl::localPositionOf(plot, c.value, extent);
      EXPECT_EQ(at.x, c.pixel.x) << c.value.x << " " << c.value.y;
      EXPECT_EQ(at.y, c.pixel.y) << c.value.x << " " << c.value.y;
   }

   // The value grid is the range widened by the margin on every side; the
   // top-left pixel is the upper corner, the lower-left the lower one.
   Point2F v = GuiParticleGraphCtrl::valueAtLocal(plot, Point2I(0, 300), extent, true);
   EXPECT_NEAR(v.x, -0.05f, 1e-5f);
   EXPECT_NEAR(v.y, -2.5f, 1e-4f);
   v = GuiParticleGraphCtrl::valueAtLocal(plot, Point2I(400, 0), extent, true);
   EXPECT_NEAR(v.x, 1.05f, 1e-5f);
   EXPECT_NEAR(v.y, 52.5f, 1e-4f);
   v = GuiParticleGraphCtrl::valueAtLocal(plot, Point2I(200, 150), extent, false);
   EXPECT_NEAR(v.x, 0.5f, 1e-5f);
   EXPECT_NEAR(v.y, 25.0f, 1e-4f);
   // Without autoMax the margins clamp to the range.
   v = GuiParticleGraphCtrl::valueAtLocal(plot, Point2I(400, 0), extent, false);
   EXPECT_EQ(v.x, 1.0f);
   EXPECT_EQ(v.y, 50.0f);
}

TEST(ParticleGraphMapping, EmptyRangesAndExtentsStayFinite)
{
   Plot flat;
   flat.min = Point2F(2.0f, 7.0f);
   flat.max = Point2F(2.0f, 7.0f);
   // A zero range counts as 1: the point sits where it would in 0..1.
   Plot unit;
   unit.max = Point2F(1.0f, 1.0f);
   const Point2I flatAt = GuiParticleGraphCtrl::localPositionOf(flat, Point2F(2.0f, 7.0f), Point2I(400, 300));
   const Point2I unitAt = GuiParticleGraphCtrl::localPositionOf(unit, Point2F(0.0f, 0.0f), Point2I(400, 300));
   EXPECT_EQ(flatAt.x, unitAt.x);
   EXPECT_EQ(flatAt.y, unitAt.y);
   const Point2F flatValue = GuiParticleGraphCtrl::valueAtLocal(flat, Point2I(100, 100), Point2I(400, 300), true);
   EXPECT_TRUE(std::isfinite(flatValue.x) && std::isfinite(flatValue.y));

   // A control of no size maps every point to the lower-left of the range.
   const Point2F none = GuiParticleGraphCtrl::valueAtLocal(unit, Point2I(5, 5), Point2I(0, 0), false);
   EXPECT_EQ(none.x, 0.0f);
   EXPECT_EQ(none.y, 0.0f);
   const Point2I noneAt = GuiParticleGraphCtrl::localPositionOf(unit, Point2F(0.5f, 0.5f), Point2I(0, 0));
   EXPECT_EQ(noneAt.x, 0);
   EXPECT_EQ(noneAt.y, 0);

   // A range squeezed to almost nothing puts points far away, not at an
   // overflowed integer.
   Plot tiny;
   tiny.max = Point2F(1e-30f, 1e-30f);
   const Point2I far = GuiParticleGraphCtrl::localPositionOf(tiny, Point2F(1.0f, 1.0f), Point2I(400, 300));
   EXPECT_GT(far.x, 400);
   EXPECT_LT(far.y, 0);
}

class ParticleGraphTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      run("new GuiControl(Screen) { extent = \"800 600\"; "
          "new GuiParticleGraphCtrl(Graph) { position = \"100 100\"; extent = \"400 300\"; }; };"
          "Canvas.setContent(Screen);"
          "$log = \"\";"
          "function Graph::onPlotPointInserted(%this, %plot, %v) { $log = $log @ \"ins \" @ %plot @ \" \" @ %v @ \";\"; }"
          "function Graph::onPlotPointRemoved(%this, %plot, %i, %v) { $log = $log @ \"rem \" @ %plot @ \" \" @ %i @ \" \" @ %v @ \";\"; }"
          "function Graph::onPlotPointSelected(%this, %i) { $log = $log @ \"sel \" @ %i @ \";\"; }"
          "function Graph::onPlotPointAdded(%this, %plot, %v, %i) { $log = $log @ \"add \" @ %plot @ \" \" @ %v @ \" \" @ %i @ \";\"; }"
          "function Graph::onPlotPointChangedMove(%this, %plot, %v, %i) { $log = $log @ \"move \" @ %i @ \";\"; }"
          "function Graph::onPlotPointChangedUp(%this, %plot, %v, %press, %i) { $log = $log @ \"up \" @ %press @ \" \" @ %i @ \";\"; }");
      graph = find<GuiParticleGraphCtrl>("Graph");
      ASSERT_NE(graph, nullptr);
   }

   static std::string log()
   {
      std::string text = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return text;
   }

   GuiEvent at(S32 x, S32 y, U8 clicks = 1)
   {
      GuiEvent event;
      event.mousePoint = Point2I(x, y);
      event.mouseClickCount = clicks;
      return event;
   }

   /// Canvas point of a point as drawn at the last frame.
   Point2I drawn(S32 plot, U32 index)
   {
      const Point2F p = graph->plot(plot).renderedPoints[index];
      return Point2I(S32(p.x), S32(p.y));
   }

   GuiParticleGraphCtrl* graph = nullptr;
};

TEST_F(ParticleGraphTest, ANewControlIsEmptyWithPlotZeroSelected)
{
   EXPECT_EQ(run("Graph.getSelectedPlot();"), "0");
   EXPECT_EQ(run("Graph.getSelectedPoint();"), "-1");
   EXPECT_EQ(run("Graph.getGraphMin(31);"), "0.000000 0.000000");
   EXPECT_EQ(run("Graph.getGraphMax(0);"), "1.000000 50.000000");
   EXPECT_EQ(run("Graph.getGraphColor(2);"), "0.000000 1.000000 0.000000");
   EXPECT_EQ(run("Graph.getGraphColor(14);"), "0.000000 0.500000 0.000000");
   EXPECT_EQ(run("Graph.getGraphColor(31);"), "0.500000 0.000000 0.000000");
   for (S32 i = 0; i < GuiParticleGraphCtrl::MaxPlots; i++)
      EXPECT_TRUE(graph->plot(i).points.empty());
}

TEST_F(ParticleGraphTest, PointsStayInAscendingXAndNearXIsRefused)
{
   // Descending adds insert before every earlier point; ascending ones append.
   EXPECT_EQ(run("Graph.addPlotPoint(0, 0.9, 1);"), "0");
   EXPECT_EQ(run("Graph.addPlotPoint(0, 0.5, 2);"), "0");
   EXPECT_EQ(run("Graph.addPlotPoint(0, 0.1, 3);"), "0");
   EXPECT_EQ(log(), "ins 0 0.500000 2.000000;ins 0 0.100000 3.000000;");
   EXPECT_EQ(run("Graph.addPlotPoint(1, 0.1, 1);"), "0");
   EXPECT_EQ(run("Graph.addPlotPoint(1, 0.5, 1);"), "1");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(run("Graph.getPlotPoint(0, 2);"), "0.900000 1.000000");

   // Within 0.001 of an existing x: refused, unless autoRemove replaces it.
   EXPECT_EQ(run("Graph.addPlotPoint(0, 0.5004, 20);"), "-1");
   EXPECT_EQ(graph->plot(0).points.size(), 3u);
   run("Graph.setAutoRemove(1);");
   EXPECT_EQ(run("Graph.addPlotPoint(0, 0.5004, 20);"), "1");
   EXPECT_EQ(log(), "rem 0 1 0.500400 20.000000;ins 0 0.500400 20.000000;");
   EXPECT_EQ(graph->plot(0).points.size(), 3u);
   EXPECT_EQ(run("Graph.getPlotPoint(0, 1);"), "0.500400 20.000000");
   EXPECT_FALSE(graph->isAddPending());
   EXPECT_EQ(run("Graph.getPlotIndex(0, 0.5004, 20);"), "1");
   EXPECT_EQ(run("Graph.getPlotIndex(0, 0.498, 20);"), "-1");

   // Past the range: clamped, or with autoMax the range grows (min stays).
   EXPECT_EQ(run("Graph.addPlotPoint(2, 2, 60);"), "0");
   EXPECT_EQ(run("Graph.getPlotPoint(2, 0);"), "1.000000 50.000000");
   run("Graph.setAutoGraphMax(1);");
   EXPECT_EQ(run("Graph.addPlotPoint(3, 2, -5);"), "0");
   EXPECT_EQ(run("Graph.getPlotPoint(3, 0);"), "2.000000 -5.000000");
   EXPECT_EQ(run("Graph.getGraphMax(3);"), "2.000000 50.000000");
   EXPECT_EQ(run("Graph.getGraphMin(3);"), "0.000000 0.000000");
}

TEST_F(ParticleGraphTest, RefusalsLeaveThePlotsAlone)
{
   run("Graph.addPlotPoint(0, 0.2, 1); Graph.addPlotPoint(0, 0.4, 1);");
   struct Case
   {
      const char* call;
      const char* result;
      const char* error;
   };
   const Case cases[] = {
      {"Graph.addPlotPoint(32, 0.5, 1);", "-2", "Invalid plotID."},
      {"Graph.addPlotPoint(-1, 0.5, 1);", "-2", "Invalid plotID."},
      {"Graph.changePlotPoint(40, 0, 0.5, 1);", "-1", "Invalid plotID."},
      {"Graph.changePlotPoint(0, -1, 0.5, 1);", "-1", "Invalid sample."},
      {"Graph.insertPlotPoint(0, 3, 0.9, 1);", "", "Invalid sample."},
      {"Graph.insertPlotPoint(0, -1, 0.1, 1);", "", "Invalid sample."},
      {"Graph.getPlotPoint(0, 201);", "-1.000000 -1.000000", "Invalid sample."},
      {"Graph.isExistingPoint(0, 201);", "0", "Invalid sample."},
      {"Graph.setSelectedPoint(2);", "", "Invalid point to select."},
      {"Graph.setSelectedPoint(-1);", "", "Invalid point to select."},
      {"Graph.setSelectedPlot(32);", "", "Invalid plotID."},
      {"Graph.getGraphColor(99);", "", "Invalid plotID."},
      {"Graph.setGraphMax(-3, 1, 1);", "", "Invalid plotID."},
   };
   for (const Case& c : cases) {
      printed().clear();
      EXPECT_EQ(run(c.call), c.result) << c.call;
      EXPECT_TRUE(wasPrinted(c.error)) << c.call;
   }
   EXPECT_EQ(graph->plot(0).points.size(), 2u);
   EXPECT_EQ(graph->getSelectedPlot(), 0);
   EXPECT_EQ(graph->getSelectedPoint(), -1);
   EXPECT_EQ(log(), "");

   // The point count itself is no point, without a complaint.
   printed().clear();
   EXPECT_EQ(run("Graph.getPlotPoint(0, 2);"), "-1.000000 -1.000000");
   EXPECT_EQ(run("Graph.isExistingPoint(0, 1);"), "1");
   EXPECT_EQ(run("Graph.isExistingPoint(0, -1);"), "0");
   EXPECT_FALSE(wasPrinted("Invalid sample."));
   // An insert at the end is in range.
   run("Graph.insertPlotPoint(0, 2, 0.9, 3);");
   EXPECT_EQ(run("Graph.getPlotPoint(0, 2);"), "0.900000 3.000000");
}

TEST_F(ParticleGraphTest, RemovingBelowTheSelectionMovesItDown)
{
   for (S32 i = 0; i < 5; i++)
      graph->addPlotPoint(0, Point2F(0.1f + 0.2f * F32(i), 10.0f * F32(i)), false);
   run("Graph.setSelectedPoint(3);");
   EXPECT_EQ(log(), "sel 3;");
   renderWithoutSwap();
   graph->onRightMouseDown(at(drawn(0, 1).x, drawn(0, 1).y));
   EXPECT_EQ(log(), "sel 2;rem 0 1 0.300000 10.000000;");
   EXPECT_EQ(run("Graph.getSelectedPoint();"), "2");
   // Empty space under the right button removes nothing; nor does its release
   // reach the parent.
   graph->onRightMouseDown(at(150, 110));
   graph->onRightMouseUp(at(150, 110));
   EXPECT_EQ(graph->plot(0).points.size(), 4u);

   // The selected last point removed: the one before it is selected.
   graph->resetSelectedPoint();
   graph->removePlotPoint(0, 3);
   EXPECT_EQ(log(), "");
   run("Graph.setSelectedPoint(2);");
   graph->resetSelectedPoint();
   graph->removePlotPoint(0, 2);
   EXPECT_EQ(log(), "sel 2;sel 1;");
   EXPECT_EQ(graph->getSelectedPoint(), 1);
}

TEST_F(ParticleGraphTest, MouseAddsMovesAndRemovesPoints)
{
   graph->addPlotPoint(0, Point2F(0.2f, 10.0f), false);
   graph->addPlotPoint(0, Point2F(0.8f, 40.0f), false);
   renderWithoutSwap();

   // A press in empty space adds a point, reported at the release.
   graph->onMouseDown(at(300, 250));
   EXPECT_EQ(graph->getSelectedPoint(), 1);
   EXPECT_EQ(graph->getActivePoint(), -1);
   graph->onMouseUp(at(300, 250));
   EXPECT_EQ(log(), "ins 0 0.500000 25.000000;add 0 0.500000 25.000000 1;");

   // A press on a point and a drag: each step moves it, the release reports once.
   renderWithoutSwap();
   const Point2I first = drawn(0, 0);
   graph->onMouseDown(at(first.x, first.y));
   EXPECT_EQ(log(), "sel 0;");
   graph->onMouseDragged(at(200, 200));
   graph->onMouseUp(at(200, 200));
   // The moved point lands before the other two: an insert, then the reports.
   EXPECT_THAT(log(), ::testing::MatchesRegex("ins 0 0\\.225000 34\\.1666[0-9]*;move 0;up 0 0;"));
   const Point2F moved = graph->getPlotPoint(0, 0);
   EXPECT_NEAR(moved.x, 0.225f, 1e-4f);
   EXPECT_NEAR(moved.y, 34.1667f, 1e-3f);

   // A press on a point without a move reports nothing at the release.
   renderWithoutSwap();
   const Point2I last = drawn(0, 2);
   graph->onMouseDown(at(last.x, last.y));
   graph->onMouseUp(at(last.x, last.y));
   EXPECT_EQ(log(), "sel 2;");

   // Dragging onto another point's x is refused and the point goes back.
   graph->onMouseDown(at(last.x, last.y));
   graph->onMouseDragged(at(last.x + 40, last.y + 40));
   graph->onMouseDragged(at(300, 250)); // x 0.5: the middle point's
   graph->onMouseUp(at(300, 250));
   EXPECT_EQ(graph->plot(0).points.size(), 3u);
   EXPECT_GT(graph->getPlotPoint(0, 2).x, 0.8f);
   log();

   // With x clamped, a drag changes only y.
   graph->setPointXMovementClamped(true);
   renderWithoutSwap();
   const Point2I middle = drawn(0, 1);
   graph->onMouseDown(at(middle.x, middle.y));
   graph->onMouseDragged(at(middle.x + 60, 130));
   graph->onMouseUp(at(middle.x + 60, 130));
   EXPECT_NEAR(graph->getPlotPoint(0, 1).x, 0.5f, 1e-6f);
   EXPECT_GT(graph->getPlotPoint(0, 1).y, 40.0f);
   log();

   // A double press removes the point with its old value.
   renderWithoutSwap();
   const Point2I target = drawn(0, 0);
   const Point2F old = graph->getPlotPoint(0, 0);
   graph->onMouseDown(at(target.x, target.y, 2));
   char expected[96];
   // Point 0 lies below the selection (1), which moves down first.
   std::snprintf(expected, sizeof(expected), "sel 0;rem 0 0 %f %f;", old.x, old.y);
   EXPECT_EQ(log(), expected);
   EXPECT_EQ(graph->plot(0).points.size(), 2u);
}

TEST_F(ParticleGraphTest, HiddenPlotsAreNeitherDrawnNorHit)
{
   graph->addPlotPoint(1, Point2F(0.5f, 25.0f), false);
   run("Graph.setGraphHidden(1, 1);");
   renderWithoutSwap();
   EXPECT_TRUE(graph->plot(1).renderedPoints.empty());
   EXPECT_EQ(graph->findHitPoint(Point2I(301, 250)).plot, -1);
   run("Graph.setGraphHidden(1, 0);");
   renderWithoutSwap();
   const GuiParticleGraphCtrl::Hit hit = graph->findHitPoint(Point2I(301 + 6, 250 - 6));
   EXPECT_EQ(hit.plot, 1);
   EXPECT_EQ(hit.index, 0);
   EXPECT_EQ(graph->findHitPoint(Point2I(301 + 7, 250)).plot, -1);
}

TEST_F(ParticleGraphTest, AFrameShowsTheMarkersOnAWhiteGround)
{
   // Plot 3 is pure blue; its selected point is drawn in the inverse (yellow).
   graph->addPlotPoint(3, Point2F(0.2f, 10.0f), false);
   graph->addPlotPoint(3, Point2F(0.8f, 40.0f), false);
   run("Graph.setSelectedPlot(3); Graph.setSelectedPoint(1); Graph.resetSelectedPoint();");
   renderWithoutSwap();
   const Point2I plain = drawn(3, 0);
   const Point2I selected = drawn(3, 1);
   EXPECT_TRUE(near(pixel(plain.x, plain.y), ColorI(0, 0, 255))) << "plain marker";
   EXPECT_TRUE(near(pixel(selected.x, selected.y), ColorI(255, 255, 0))) << "selected marker";
   EXPECT_TRUE(near(pixel(120, 110), ColorI(255, 255, 255))) << "ground";
   EXPECT_TRUE(near(pixel(50, 50), ColorI(0, 0, 0))) << "outside";
   // Halfway along the line between them: the plot colour.
   const Point2I mid((plain.x + selected.x) / 2, (plain.y + selected.y) / 2);
   bool lineFound = false;
   for (S32 dy = -2; dy <= 2 && !lineFound; dy++)
      lineFound = near(pixel(mid.x, mid.y + dy), ColorI(0, 0, 255), 40);
   EXPECT_TRUE(lineFound);
}
TEST_F(ParticleGraphTest, HoveringAPointShowsItsPlotsName)
{
   graph->addPlotPoint(5, Point2F(0.5f, 25.0f), false);
   run("Graph.setGraphName(5, \"Speed over life\");");
   renderWithoutSwap();
   const Point2I point = drawn(5, 0);
   graph->onMouseMove(at(point.x, point.y));
   // The box starts at the mouse (no cursor picture here); a pixel right of
   // the marker and above the text shows the default profile's black at
   // alpha 200 over the white ground.
   const Point2I inBox(point.x + 30, point.y + 1);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(inBox.x, inBox.y), ColorI(55, 55, 55), 30)) << "tooltip shown";
   run("Graph.setRenderGraphTooltip(0);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(inBox.x, inBox.y), ColorI(255, 255, 255))) << "tooltip off";
   run("Graph.setRenderGraphTooltip(1);");
   graph->onMouseMove(at(point.x + 40, point.y));
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(inBox.x, inBox.y), ColorI(255, 255, 255))) << "away from the point";
}
} // namespace
