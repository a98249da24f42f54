// The GUI edit control over a small interface on the offscreen canvas:
// the knob hit test, clicks with and without Shift, moving, sizing, the rubber
// band, controls deleted behind the editor's back, the awake hook the tab book
// reads, and the overlay and ruler drawing.
#include <gtest/gtest.h>

#include "editors/guiEditor/guiEditCtrl.h"
#include "gui/core/guiEditorHook.h"
#include "gui/guiFixture.h"

namespace
{
/// A control whose design-time hook takes the release.
class ReleaseTaker : public GuiControl
{
public:
   bool onMouseUpEditor(const GuiEvent&, Point2I) override { return true; }
};

class GuiEditTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      run("new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };"
          "function Editor::onClearSelected(%this) { $ev = $ev @ \"clear \"; }"
          "function Editor::onAddSelected(%this, %id) { $ev = $ev @ \"add:\" @ %id.getName() @ \" \"; }"
          "function Editor::onRemoveSelected(%this, %id) { $ev = $ev @ \"remove:\" @ %id.getName() @ \" \"; }"
          "function Editor::onSelect(%this, %id) { $ev = $ev @ \"select:\" @ %id.getName() @ \" \"; }"
          "new GuiControl(Screen) { extent = \"800 600\";"
          "  new GuiControl(Edited) { extent = \"800 600\";"
          "    new GuiControl(A) { position = \"100 100\"; extent = \"50 40\"; minExtent = \"20 10\"; };"
          "    new GuiControl(B) { position = \"200 100\"; extent = \"60 30\"; };"
          "    new GuiControl(Inner) { position = \"400 300\"; extent = \"200 100\";"
          "      new GuiControl(Deep) { position = \"10 10\"; extent = \"30 30\"; }; };"
          "  };"
          "  new GuiEditCtrl(Editor) { profile = EditorProfile; extent = \"800 600\"; };"
          "};"
          "Canvas.setContent(Screen);");
      editor = find<GuiEditCtrl>("Editor");
      ASSERT_NE(editor, nullptr);
   }

   static GuiEvent at(S32 x, S32 y, U8 modifier = 0)
   {
      GuiEvent event;
      event.mousePoint.set(x, y);
      event.modifier = modifier;
      event.mouseClickCount = 1;
      return event;
   }
   void click(S32 x, S32 y, U8 modifier = 0)
   {
      editor->onMouseDown(at(x, y, modifier));
      editor->onMouseUp(at(x, y, modifier));
   }
   void drag(S32 fromX, S32 fromY, S32 toX, S32 toY, U8 modifier = 0)
   {
      editor->onMouseDown(at(fromX, fromY, modifier));
      editor->onMouseDragged(at(toX, toY, modifier));
      editor->onMouseUp(at(toX, toY, modifier));
   }
   static std::string events()
   {
      std::string out = Con::getVariable("$ev");
      Con::setVariable("$ev", "");
      return out;
   }
   std::string selected() { return run("return Editor.getSelected();"); }
   static std::string ids(std::initializer_list<const char*> names)
   {
      std::string out;
      for (const char* name : names)
         out += std::to_string(find(name)->getId()) + " ";
      return out;
   }

   GuiEditCtrl* editor = nullptr;
};

TEST_F(GuiEditTest, KnobsAreHitWithinThreePixelsOfTheirCentresInTestOrder)
{
   const RectI box(10, 20, 30, 40); // x 10..39 (middle 24), y 20..59 (middle 39)
   const struct
   {
      S32 x, y, code;
   } cases[] = {
      {7, 17, 5},  {13, 23, 5}, {6, 20, 0},  {24, 20, 4}, {27, 17, 4}, {39, 20, 6}, {10, 59, 9},
      {24, 59, 8}, {42, 62, 10}, {10, 39, 1}, {39, 39, 2}, {24, 39, 0}, {43, 39, 0},
   };
   for (const auto& c : cases)
      EXPECT_EQ(GuiEditCtrl::knobAt(box, Point2I(c.x, c.y)), c.code) << c.x << "," << c.y;
   // One pixel wide: the three columns coincide and the left codes win.
   const RectI thin(10, 20, 1, 40);
   EXPECT_EQ(GuiEditCtrl::knobAt(thin, Point2I(10, 20)), 5);
   EXPECT_EQ(GuiEditCtrl::knobAt(thin, Point2I(10, 59)), 9);
   EXPECT_EQ(GuiEditCtrl::knobAt(thin, Point2I(10, 39)), 1);
}

TEST_F(GuiEditTest, WithoutContentAClickDoesNothingAtAll)
{
   events();
   editor->onMouseDown(at(120, 120));
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(events(), "");
   EXPECT_EQ(selected(), "");
}

TEST_F(GuiEditTest, ShiftClicksAddAndRemoveSiblings)
{
   run("Editor.setRoot(Edited);");
   events();
   click(120, 120);
   EXPECT_EQ(events(), "clear add:A select:A ");
   click(220, 110, SI_LSHIFT);
   EXPECT_EQ(events(), "add:B ");
   EXPECT_EQ(selected(), ids({"A", "B"}));
   click(120, 120, SI_LSHIFT);
   EXPECT_EQ(events(), "remove:A select:B ");
   EXPECT_EQ(selected(), ids({"B"}));
   // A click on a control in another container moves the add set there.
   click(415, 315);
   EXPECT_EQ(events(), "clear add:Deep select:Deep ");
   EXPECT_EQ(editor->getCurrentAddSet(), find("Inner"));
   // Shift on empty space keeps the selection for a band.
   editor->onMouseDown(at(550, 380, SI_LSHIFT));
   EXPECT_EQ(editor->getMouseDownMode(), GuiEditCtrl::DragSelecting);
   EXPECT_EQ(selected(), ids({"Deep"}));
   editor->onMouseUp(at(550, 380, SI_LSHIFT));
}

TEST_F(GuiEditTest, ShiftDragHoldsAnAxisUntilTheTravelReachesTenPixels)
{
   run("Editor.setRoot(Edited);");
   click(120, 120);
   GuiControl* a = find("A");
   // Shift on the press itself would deselect: it is held from the drag on.
   editor->onMouseDown(at(120, 120));
   ASSERT_EQ(editor->getMouseDownMode(), GuiEditCtrl::MovingSelection);
   editor->onMouseDragged(at(150, 129, SI_LSHIFT));
   EXPECT_EQ(a->getPosition(), Point2I(130, 100)) << "nine pixels down keeps y";
   editor->onMouseDragged(at(150, 130, SI_LSHIFT));
   // The held travel was never taken, so the whole ten pixels arrive at once.
   EXPECT_EQ(a->getPosition(), Point2I(130, 110)) << "ten pixels free it";
   editor->onMouseDragged(at(125, 140, SI_LSHIFT));
   EXPECT_EQ(a->getPosition(), Point2I(100, 120)) << "back within nine, x returns to its start";
   editor->onMouseUp(at(125, 140, SI_LSHIFT));
   EXPECT_EQ(editor->getMouseDownMode(), GuiEditCtrl::Selecting);
}

TEST_F(GuiEditTest, SizingKeepsTheMinimumExtentAndPinsTheOppositeEdge)
{
   run("Editor.setRoot(Edited);");
   click(120, 120);
   GuiControl* a = find("A"); // 100..149 x 100..139, min 20 x 10
   events();
   // The left knob dragged far past the right edge.
   drag(100, 119, 300, 119);
   EXPECT_EQ(a->getPosition(), Point2I(130, 100));
   EXPECT_EQ(a->getExtent(), Point2I(20, 40));
   EXPECT_EQ(events(), "select:A select:A ");
   // The bottom knob dragged above the top.
   drag(139, 139, 139, 0);
   EXPECT_EQ(a->getExtent(), Point2I(20, 10));
   EXPECT_EQ(a->getPosition(), Point2I(130, 100));
   // The top-left corner knob moves both edges.
   drag(130, 100, 120, 90);
   EXPECT_EQ(a->getPosition(), Point2I(120, 90));
   EXPECT_EQ(a->getExtent(), Point2I(30, 20));
}

TEST_F(GuiEditTest, TheRubberBandTakesOnlyChildrenWhollyInside)
{
   run("Editor.setRoot(Edited);");
   events();
   // A: 100..149 x 100..139; B: 200..259 x 100..129. The band ends on B's
   // lower-right pixel and cuts A.
   drag(120, 95, 259, 129);
   EXPECT_EQ(selected(), ids({"B"}));
   EXPECT_EQ(events(), "clear add:B select:B ");
   run("A.locked = true;");
   drag(90, 90, 300, 200);
   EXPECT_EQ(selected(), ids({"B"})) << "a locked control stays out";
}

TEST_F(GuiEditTest, DeletedControlsAndContentLeaveNoDanglingReferences)
{
   run("Editor.setRoot(Edited);");
   click(120, 120);
   click(220, 110, SI_LSHIFT);
   run("A.delete();");
   EXPECT_EQ(selected(), ids({"B"}));
   renderWithoutSwap();
   // Deleting the add set and then the content.
   click(415, 315);
   run("Inner.delete();");
   renderWithoutSwap();
   EXPECT_EQ(editor->getCurrentAddSet(), nullptr);
   run("Edited.delete();");
   EXPECT_EQ(editor->getContentControl(), nullptr);
   events();
   click(220, 110);
   EXPECT_EQ(events(), "");
   renderWithoutSwap();
}

TEST_F(GuiEditTest, AControlTakingTheReleaseStillFreesTheMouse)
{
   run("Editor.setRoot(Edited);");
   auto* taker = new ReleaseTaker;
   taker->setControlProfile(find<GuiControlProfile>("GuiDefaultProfile"));
   taker->resizeControl(Point2I(600, 500), Point2I(50, 50));
   ASSERT_TRUE(taker->registerObject("Taker"));
   find("Edited")->addObject(taker);
   editor->onMouseDown(at(610, 510));
   EXPECT_EQ(canvas->getMouseLockedControl(), editor);
   editor->onMouseUp(at(610, 510));
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiEditTest, TheAwakeEditorIsPublishedForTheFramework)
{
   EXPECT_TRUE(GuiEditor::guiEditorAwake());
   EXPECT_EQ(GuiEditor::activeGuiEditor(), static_cast<GuiEditorHook*>(editor));
   run("Editor.setRoot(Edited);");
   events();
   // setSelection on the root selects nothing and makes it the add set.
   editor->setSelection(find("Edited"));
   EXPECT_EQ(events(), "clear ");
   EXPECT_EQ(selected(), "");
   editor->setSelection(find("Deep"));
   EXPECT_EQ(events(), "clear add:Deep ");
   EXPECT_EQ(editor->getCurrentAddSet(), find("Edited")) << "the add set stays";
   run("Deep.locked = true;");
   editor->setSelection(find("Deep"));
   EXPECT_EQ(selected(), "");
   run("Screen.remove(Editor);");
   EXPECT_FALSE(GuiEditor::guiEditorAwake());
   EXPECT_EQ(GuiEditor::activeGuiEditor(), nullptr);
   run("Editor.delete();");
}

TEST_F(GuiEditTest, TheSelectionIsDrawnWithKnobsAndTheRulerWithTicks)
{
   run("Editor.setRoot(Edited);");
   click(120, 120); // A: 100..149 x 100..139; the editor holds the keys
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100, 100), ColorI(0, 0, 0, 255))) << "a lone selection's knob is black";
   EXPECT_TRUE(near(pixel(97, 100), ColorI(255, 255, 255, 255))) << "outlined in white";
   EXPECT_TRUE(near(pixel(149, 139), ColorI(0, 0, 0, 255)));

   run("new GuiScrollCtrl(Scroller) { extent = \"100 100\"; new GuiControl(Scrolled) { extent = \"400 400\"; }; };"
       "new GuiEditorRuler(Ruler) { position = \"0 500\"; extent = \"300 20\"; refCtrl = \"Scroller\"; };"
       "Screen.add(Ruler);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(20, 508), ColorI(0, 0, 0, 255))) << "a tick every ten pixels";
   EXPECT_TRUE(near(pixel(25, 508), ColorI(255, 255, 255, 255)));
   EXPECT_TRUE(near(pixel(100, 502), ColorI(0, 0, 0, 255))) << "hundreds reach the top";
   EXPECT_TRUE(near(pixel(20, 502), ColorI(255, 255, 255, 255)));
   // Scrolled by 5, the ticks follow.
   run("Scrolled.setPosition(-5, 0);");
   EXPECT_EQ(find<GuiEditorRuler>("Ruler")->scrollOffset(), Point2I(-5, 0));
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(15, 508), ColorI(0, 0, 0, 255)));
   EXPECT_TRUE(near(pixel(20, 508), ColorI(255, 255, 255, 255)));
}
}
