// The canvas: content and dialog layers, focus coming back after a pop, the
// accelerator table, update regions, frames (sizing to the window, the
// pre-render pass, zero-sized windows) and the frame's profiler blocks.
#include "guiFixture.h"

#include "platform/profiler.h"

namespace
{
// Drives a canvas through script and direct calls, then checks the state it leaves: child order,
// first responder, accelerator table, update rectangles, child sizes and mouse pointers. Children
// lie bottom to top by layer, so order() turns the stack into one string to compare. Pushing a
// dialog also moves the focus and rebuilds the accelerator table, which is why some tests look at
// the state before and after a push. Expected values build on the calls before them, so the steps
// within a test can't be reordered.
class GuiCanvasTest : public GuiTest
{
protected:
   /// The canvas's children by name, bottom to top.
   std::string order()
   {
      std::string text;
      // The space goes in only once text holds a name, so the result has no leading or trailing
      // space.
      for (U32 i = 0; i < canvas->childCount(); i++)
         text += std::string(text.empty() ? "" : " ") + canvas->childAt(i)->getName();
      return text;
   }
};

/// Counts its pre-render calls.
class PreRenderCount : public GuiControl
{
public:
   void onPreRender() override { count++; }
   S32 count = 0;
};
}

TEST_F(GuiCanvasTest, DialogsStackByLayerAboveTheContent)
{
   // Nine is pushed before both dialogs of layer 5 and must still end up above them: the layer
   // decides first, and push order only settles ties, which puts FiveB over FiveA.
   run("new GuiControl(Content); new GuiControl(Two); new GuiControl(Nine);"
       "new GuiControl(FiveA); new GuiControl(FiveB);"
       "Canvas.setContent(Content); Canvas.pushDialog(Two, 2); Canvas.pushDialog(Nine, 9);"
       "Canvas.pushDialog(FiveA, 5); Canvas.pushDialog(FiveB, 5);");
   EXPECT_EQ(order(), "Content Two FiveA FiveB Nine");
   EXPECT_EQ(run("return Canvas.getContent();"), run("return Content.getId();"));

   run("Canvas.popLayer(7);");
   EXPECT_EQ(order(), "Content Two FiveA FiveB Nine") << "no child on that layer: nothing popped";
   run("Canvas.popLayer(5);");
   EXPECT_EQ(order(), "Content Two FiveA Nine") << "the top-most of the layer goes";
   EXPECT_EQ(find("FiveB")->getGroup(), Sim::findRootGroup("GuiGroup")) << "and is kept, asleep";
   EXPECT_FALSE(find("FiveB")->isAwake());

   // A new content replaces only what lies on layer 0.
   run("new GuiControl(Other); Canvas.setContent(Other);");
   EXPECT_EQ(order(), "Other Two FiveA Nine");
   run("Canvas.setContent(Other);");
   EXPECT_EQ(order(), "Other Two FiveA Nine") << "the current content stays at the bottom";

   // Without argument popDialog pops layer 0: the content when no layer-0
   // dialog is open.
   run("Canvas.popDialog();");
   EXPECT_EQ(order(), "Two FiveA Nine");
   // getContent answers with the bottom child whatever its layer. With layer 0 empty, that is Two,
   // although it was pushed as a dialog on layer 2.
   EXPECT_EQ(run("return Canvas.getContent();"), run("return Two.getId();"));
}

TEST_F(GuiCanvasTest, ScriptCallsNamingNoControlOrCursorSayWhich)
{
   run("Canvas.pushDialog(Nothing); Canvas.setContent(12345678); Canvas.setCursor(NoCursor);");
   EXPECT_TRUE(wasPrinted("pushDialog(): Invalid control: Nothing"));
   EXPECT_TRUE(wasPrinted("setContent(): Invalid control: 12345678"));
   EXPECT_TRUE(wasPrinted("NoCursor is not a valid cursor."));
   // Neither failed call added a child, and an empty canvas reports its content as -1.
   EXPECT_EQ(run("return Canvas.getContent();"), "-1");
   // The position may come as one string holding both numbers or, as below, as two arguments.
   run("Canvas.setCursorPos(\"10 20\");");
   EXPECT_EQ(run("return Canvas.getCursorPos();"), "10 20");
   run("Canvas.setCursorPos(30, 40);");
   EXPECT_EQ(run("return Canvas.getCursorPos();"), "30 40");
}

TEST_F(GuiCanvasTest, FocusReturnsToWhereItWasWhenADialogIsPopped)
{
   run("new GuiControlProfile(FieldProfile) { tab = true; canKeyFocus = true; };"
       "new GuiControl(Content) { new GuiProbeCtrl(First) { profile = FieldProfile; };"
       "  new GuiProbeCtrl(Second) { profile = FieldProfile; }; };"
       "new GuiControl(Dialog) { new GuiProbeCtrl(InDialog) { profile = FieldProfile; }; };"
       "Canvas.setContent(Content);");
   // The focus starts on Second rather than First, so that the check after the pop can tell a
   // restored focus from one that merely went to the first tabable control.
   find("Second")->takeFirstResponder();
   EXPECT_EQ(canvas->getFirstResponder(), find("Second"));
   canvas->pushDialogControl(find("Dialog"), 1);
   EXPECT_EQ(canvas->getFirstResponder(), find("InDialog")) << "a pushed dialog takes the focus";
   EXPECT_NE(std::find(probeLog().begin(), probeLog().end(), "Second:lostFocus"), probeLog().end());
   canvas->popDialogControl(find("Dialog"));
   EXPECT_EQ(canvas->getFirstResponder(), find("Second"));
   // Content is the only child left, so this pop without an argument empties the canvas.
   canvas->popDialogControl();
   EXPECT_EQ(canvas->getFirstResponder(), nullptr) << "an empty canvas has no focus";
}

TEST_F(GuiCanvasTest, AModalDialogHidesTheAcceleratorsBelowIt)
{
   run("new GuiControlProfile(ModalProfile) { modal = true; };"
       "new GuiControlProfile(OpenProfile) { modal = false; };"
       "new GuiControl(Content) { new GuiProbeCtrl(Save) { accelerator = \"ctrl s\"; }; };"
       "new GuiControl(Plain) { profile = OpenProfile; new GuiProbeCtrl(Quit) { accelerator = \"alt q\"; }; };"
       "new GuiControl(Blocking) { profile = ModalProfile; new GuiProbeCtrl(Help) { accelerator = \"f1\"; }; };"
       "new GuiProbeCtrl(Broken) { accelerator = \"no-such key\"; };"
       "Canvas.setContent(Content);");
   ASSERT_EQ(canvas->getAcceleratorMap().size(), 1u);
   // S is the 19th letter, 18 after A. The size is asserted first because indexing an empty table
   // would be undefined.
   EXPECT_EQ(canvas->getAcceleratorMap()[0].keyCode, U32(KEY_A + 18));
   EXPECT_EQ(canvas->getAcceleratorMap()[0].modifier, U32(SI_CTRL));

   // A push rebuilds from the top-most child alone.
   canvas->pushDialogControl(find("Plain"), 1);
   // Plain isn't modal, yet ctrl s is gone as well: after a push, the children below the top-most
   // add nothing, whatever its profile says.
   ASSERT_EQ(canvas->getAcceleratorMap().size(), 1u);
   EXPECT_EQ(canvas->getAcceleratorMap()[0].control.getObject(), find("Quit"));

   // A content change walks down from the top until a modal child.
   canvas->pushDialogControl(find("Blocking"), 2);
   // Setting the content it already has still rebuilds the table. The walk meets Blocking first,
   // and as that is modal, neither alt q nor ctrl s is reached.
   run("Canvas.setContent(Content);");
   ASSERT_EQ(canvas->getAcceleratorMap().size(), 1u);
   EXPECT_EQ(canvas->getAcceleratorMap()[0].control.getObject(), find("Help"));
   run("Canvas.popDialog(Blocking); Canvas.setContent(Content);");
   // Without Blocking the walk passes the non-modal Plain and goes on to Content, which gives alt
   // q and ctrl s.
   EXPECT_EQ(canvas->getAcceleratorMap().size(), 2u);
   // As the top-most child, Broken is the only source for this rebuild, so its bad binding leaves
   // the table empty instead of keeping the two earlier entries.
   canvas->pushDialogControl(find("Broken"), 3);
   EXPECT_TRUE(canvas->getAcceleratorMap().empty()) << "a binding that does not parse registers nothing";
}

TEST_F(GuiCanvasTest, UpdateRegionsJoinThePreviousTwoFrames)
{
   canvas->resizeControl(Point2I(0, 0), Point2I(800, 600));
   canvas->resetUpdateRegions();
   EXPECT_EQ(canvas->buildUpdateUnion(), RectI(0, 0, 800, 600));
   // Now older and old are the bounds; a region added this frame joins them.
   canvas->buildUpdateUnion();
   // This second call ages the full bounds out of both remembered frames. Left in, they would
   // swallow the small regions below and the union would stay 800x600.
   canvas->buildUpdateUnion();
   canvas->addUpdateRegion(Point2I(10, 20), Point2I(5, 5));
   // The far corner of the union comes from this region: 30 + 10 = 40 across and 40 + 10 = 50
   // down.
   canvas->addUpdateRegion(Point2I(30, 40), Point2I(10, 10));
   // The two empty rectangles of the previous frames count at (0, 0).
   EXPECT_EQ(canvas->buildUpdateUnion(), RectI(0, 0, 40, 50));
   canvas->buildUpdateUnion();
   EXPECT_EQ(canvas->buildUpdateUnion(), RectI(0, 0, 40, 50)) << "a region stays two frames";
   // The region counted in the frame that added it and in the two after it; the fourth union no
   // longer holds it.
   EXPECT_EQ(canvas->buildUpdateUnion(), RectI(0, 0, 0, 0));
}

TEST_F(GuiCanvasTest, EveryFrameSizesTheChildrenToTheWindowAndPreRendersAwakeControls)
{
   run("new GuiControl(Content); new GuiControl(Dialog);");
   GuiControl* content = find("Content");
   PreRenderCount* counter = new PreRenderCount;
   ASSERT_TRUE(counter->registerObject());
   // The counter hangs below the content, not directly on the canvas, so its count shows that the
   // pre-render pass reaches deeper levels.
   content->addObject(counter);
   canvas->setContentControl(content);
   canvas->pushDialogControl(find("Dialog"), 1);
   Platform::setWindowSize(640, 480);
   canvas->renderFrame(true);
   EXPECT_EQ(content->getExtent(), Point2I(640, 480));
   EXPECT_EQ(find("Dialog")->getExtent(), Point2I(640, 480));
   EXPECT_EQ(counter->count, 1) << "a frame that only prepares still pre-renders";

   // A window without size (minimised) draws nothing and sizes nothing.
   Platform::setWindowSize(0, 480);
   canvas->renderFrame(false, false);
   // The count still stands at 1 from the first frame, so the pre-render pass is skipped too, and
   // the children keep their last real size instead of shrinking to a width of 0.
   EXPECT_EQ(counter->count, 1);
   EXPECT_EQ(content->getExtent(), Point2I(640, 480));
}

TEST_F(GuiCanvasTest, AFrameThatEndsEarlyStillClosesItsProfilerBlock)
{
   ASSERT_NE(gProfiler, nullptr);
   ASSERT_FALSE(gProfiler->isEnabled());
   // The profiler applies an enable when its outermost block closes: it only
   // switches on when the frame's blocks were all closed.
   Platform::setWindowSize(0, 0);
   gProfiler->enable(true);
   // The zero-sized window makes the frame return early. A block left open on that path would keep
   // the outermost one from closing, and the enable would stay pending.
   canvas->renderFrame(false, false);
   EXPECT_TRUE(gProfiler->isEnabled());
   // Switching off waits for a closing block in the same way, so it takes another frame, which
   // also leaves the profiler off for later tests.
   gProfiler->enable(false);
   canvas->renderFrame(false, false);
   EXPECT_FALSE(gProfiler->isEnabled());
}

TEST_F(GuiCanvasTest, AControlDeletedByItsOwnPressGoesAfterTheEventWithTheCaptureReleased)
{
   run("new GuiControl(Content) { new GuiProbeCtrl(Doomed) { position = \"0 0\"; extent = \"100 100\"; }; };"
       "Canvas.setContent(Content);");
   GuiProbeCtrl* doomed = find<GuiProbeCtrl>("Doomed");
   doomed->captureOnDown = true;
   doomed->deleteOnDown = true;
   moveTo(50, 50);
   EXPECT_TRUE(press());
   // The doomed pointer dangles from here on, so the control is looked up by name.
   EXPECT_EQ(find("Doomed"), nullptr);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "the capture went before the control";
   EXPECT_EQ(canvas->getMouseOverControl(), nullptr) << "the canvas's pointer to it cleared itself";
   EXPECT_TRUE(release());
   // The mouse hasn't moved since the press, so the release itself finds the control under (50,
   // 50) again, now Content.
   EXPECT_EQ(canvas->getMouseOverControl(), find("Content"));
}
