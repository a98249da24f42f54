// The small editor controls where logic hides: the filter's curve and point
// counts, the separator's bars on screen, the control-list pop-up's classes.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/str.h"
#include "editors/controls/guiControlListPopUp.h"
#include "editors/controls/guiFilterCtrl.h"
#include "editors/controls/guiGraphCtrl.h"
#include "gui/guiFixture.h"

namespace
{
// Checks three kinds of behaviour in small editor controls: numbers computed by the filter, pixels
// drawn by the separator and the graph, and the class names collected by the pop-up. The drawing
// tests build a screen from script, make it the canvas content, render without swapping and read
// single pixels back, so their expected positions are canvas coordinates.
class EditorControlsTest : public GuiTest
{
};

TEST_F(EditorControlsTest, TheFilterCurvePassesThroughItsPointsAndStaysInRange)
{
   GuiFilterCtrl filter;
   Vector<F32> values;
   for (F32 v : {0.0f, 1.0f, 0.0f, 1.0f})
      values.push_back(v);
   ASSERT_TRUE(filter.set(values));
   // Four points are spread evenly over 0 to 1, so point i lies at i / 3. Inputs outside that
   // range take the value of the nearest end.
   struct
   {
      F32 t, want;
   } cases[] = {{0.0f, 0.0f}, {1.0f / 3.0f, 1.0f}, {2.0f / 3.0f, 0.0f}, {1.0f, 1.0f}, {-5.0f, 0.0f}, {7.0f, 1.0f}};
   for (const auto& c : cases)
      EXPECT_NEAR(filter.evaluateFilter(c.t), c.want, 1e-4f) << c.t;
   // A smooth curve through 0, 1, 0, 1 can overshoot between its points, so the range is checked
   // in steps of 0.01 and not just at the points.
   for (F32 t = 0.0f; t < 1.0f; t += 0.01f) {
      const F32 v = filter.evaluateFilter(t);
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
   }
}

TEST_F(EditorControlsTest, AFilterNeedsTwoPointsAndListsAnyNumber)
{
   GuiFilterCtrl* filter = make<GuiFilterCtrl>("Filter");
   Vector<F32> one;
   one.push_back(0.5f);
   EXPECT_FALSE(filter->set(one));
   // The refused set leaves the seven default points as they were.
   EXPECT_EQ(filter->get().size(), 7u);
   for (const char* count : {"1", "0", "-4"}) {
      run(std::string("Filter.controlPoints = ") + count + ";");
      EXPECT_EQ(run("return Filter.controlPoints;"), "7") << count;
   }
   // Many points are listed whole.
   run("Filter.controlPoints = 2000;");
   // Called by hand, because this filter is not on the canvas and no render would reach it.
   filter->onPreRender();
   const std::string text = run("return Filter.getValue();");
   // Each value takes eight characters, as in "1.00000 " with its trailing space, so 2000 points
   // make 16000.
   EXPECT_EQ(text.size(), 2000u * 8u);
   EXPECT_EQ(text.substr(text.size() - 8), "1.00000 ");
}

TEST_F(EditorControlsTest, SeparatorBarsLieWhereTheirTypeSays)
{
   // Every colour is different, so a pixel tells which one was used. The blue fill must not show,
   // as the profile is not opaque.
   run("new GuiControlProfile(BarProfile) { opaque = false; fillColor = \"0 0 255\"; borderColor = \"255 0 0\";"
       "  bevelColorHL = \"0 255 0\"; fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControl(Screen) { extent = \"800 600\"; };"
       "new GuiSeparatorCtrl(Across) { profile = BarProfile; position = \"100 100\"; extent = \"100 20\"; type = \"Horizontal\"; };"
       "new GuiSeparatorCtrl(Down) { profile = BarProfile; position = \"300 100\"; };"
       "new GuiSeparatorCtrl(Hidden) { profile = BarProfile; position = \"400 100\"; invisible = true; };"
       "Screen.add(Across); Screen.add(Down); Screen.add(Hidden);");
   canvas->setContentControl(find("Screen"));
   renderWithoutSwap();
   const ColorI red(255, 0, 0), green(0, 255, 0), black(0, 0, 0);
   // Horizontal on 100 x 20, margin 2: a bar at (2, 10), 96 wide and 2 high.
   EXPECT_TRUE(near(pixel(150, 110), red));
   // The bar covers x 102 to 197 and y 110 to 111, its upper row in the border colour and its
   // lower row in the highlight.
   EXPECT_TRUE(near(pixel(150, 111), green));
   EXPECT_TRUE(near(pixel(150, 108), black));
   // x 100 and 199 fall in the margins at either end of the bar.
   EXPECT_TRUE(near(pixel(100, 110), black));
   EXPECT_TRUE(near(pixel(199, 110), black));
   // Vertical on 12 x 35: a bar at (6, 2), 2 wide and 31 high.
   EXPECT_TRUE(near(pixel(306, 120), red));
   EXPECT_TRUE(near(pixel(307, 120), green));
   EXPECT_TRUE(near(pixel(304, 120), black));
   // The vertical bar starts at y 102, so this pixel is just above it.
   EXPECT_TRUE(near(pixel(306, 101), black));
   // Invisible: nothing of its own.
   EXPECT_TRUE(near(pixel(406, 120), black));
}

TEST_F(EditorControlsTest, GraphPlotsAreDrawnToTheirScale)
{
   run("new GuiControl(Screen) { extent = \"800 600\"; };"
       "new GuiGraphCtrl(Graph) { position = \"100 300\"; extent = \"200 100\"; };"
       "Screen.add(Graph);"
       "Graph.setGraphType(2, \"Bar\");");
   GuiGraphCtrl* graph = find<GuiGraphCtrl>("Graph");
   ASSERT_NE(graph, nullptr);
   // As many values as the graph is pixels wide, so the column sampled at x 150 has data.
   for (int i = 0; i < 200; i++) {
      graph->addDatum(1, 0.5f);
      graph->addDatum(2, 0.25f);
   }
   canvas->setContentControl(find("Screen"));
   renderWithoutSwap();
   // Scale 100 / (1 x 1.05): the red line at 100 - 47, the green bars from 100 - 23 down.
   EXPECT_TRUE(near(pixel(150, 353), ColorI(255, 0, 0), 40));
   // 0.25 reaches about 23 pixels up, so the bar starts near y 377 and 390 is well inside it.
   EXPECT_TRUE(near(pixel(150, 390), ColorI(0, 255, 0), 40));
   // Above both plots, where only the grey background shows.
   EXPECT_TRUE(near(pixel(150, 330), ColorI(128, 128, 128), 40));
}

TEST_F(EditorControlsTest, TheControlListHoldsControlClassesOnlySorted)
{
   GuiControlListPopUp* list = make<GuiControlListPopUp>("Classes");
   std::vector<std::string> names;
   for (U32 i = 0; i < list->getEntryCount(); i++)
      names.push_back(list->entryAt(i).text);
   auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
   EXPECT_TRUE(has("GuiControl"));
   EXPECT_TRUE(has("GuiInspector"));
   EXPECT_TRUE(has("GuiControlListPopUp"));
   // Being a control is not enough: the canvas is one too and is still left out, while the pop-up
   // lists its own class.
   EXPECT_FALSE(has("GuiCanvas"));
   EXPECT_FALSE(has("GuiInputCtrl"));
   EXPECT_FALSE(has("GuiImageList"));
   EXPECT_FALSE(has("GuiControlProfile"));
   // Starts at 1 to compare each name with the one before it; case is ignored, as in the list's
   // own order.
   for (size_t i = 1; i < names.size(); i++)
      EXPECT_LE(Str::compareNoCase(names[i - 1].c_str(), names[i].c_str()), 0) << names[i];
   for (U32 i = 0; i < list->getEntryCount(); i++)
      EXPECT_EQ(list->entryAt(i).id, 0);
}
}
