// The screen-effect controls on the offscreen window: the vector-field
// control's green tint (and its children left undrawn), its screen copy
// following the control and refreshed by ticks, the blend functions found
// under either name or not at all; the effect canvas fitting its copy and
// field to the window, bending the frame through the field while started,
// swapping skipped frames, and refusing a second canvas.
#include "guiFixture.h"

#include <cmath>

#include "gui/effects/guiBlendFunctions.h"
#include "gui/effects/guiEffectCanvas.h"
#include "gui/effects/guiVectorFieldCtrl.h"
#include "xgl/vectorField.h"
#include "support/testColours.h"

namespace
{
const ColorI kGrey(100, 100, 100);

class GuiEffectsTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      run("new GuiControlProfile(GreyFill) { opaque = true; fillColor = \"100 100 100\"; modal = false; };"
          "new GuiControlProfile(WhiteFill) { opaque = true; fillColor = \"255 255 255\"; modal = false; };"
          "new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0\"; modal = false; };"
          "new GuiControlProfile(BlueFill) { opaque = true; fillColor = \"0 0 255\"; modal = false; };");
   }
};

/// The effect canvas with what no script can reach: a start, and a swap that
/// is only counted so the frame stays readable in the back buffer.
class ProbeEffectCanvas : public GuiEffectCanvas
{
public:
   void start() { mStartPending = true; }
   void swapBuffers() override { swaps++; }
   U32 swaps = 0;
};

/// GL_VERSION as a context older than 1.4 reports it.
const GLubyte* oldVersionString(GLenum name)
{
   static const char* kOld = "1.3 Old";
   return name == GL_VERSION ? reinterpret_cast<const GLubyte*>(kOld) : GLLibrary::glGetString(name);
}
} // namespace

TEST_F(GuiEffectsTest, VectorFieldControlTintsWhatLiesUnderItAndHidesItsChildren)
{
   run("new GuiControl(Screen) { profile = GreyFill;"
       "  new GuiVectorFieldCtrl(Field) { position = \"100 100\"; extent = \"200 100\";"
       "     new GuiControl(Hidden) { profile = WhiteFill; extent = \"50 50\"; };"
       "  };"
       "};"
       "Canvas.setContent(Screen);");
   renderWithoutSwap();
   // The green 128 at a tenth, added: about 13.
   EXPECT_TRUE(near(pixel(250, 150), ColorI(100, 113, 100), 2)) << "tinted";
   EXPECT_TRUE(near(pixel(120, 120), ColorI(100, 113, 100), 2)) << "the child is not drawn";
   EXPECT_TRUE(near(pixel(50, 50), kGrey, 1)) << "outside untouched";
   EXPECT_TRUE(near(pixel(300, 150), kGrey, 1)) << "the tint ends at the control's edge";
}

TEST_F(GuiEffectsTest, BlendFunctionsAreFoundUnderEitherNameOrTheEffectIsSkipped)
{
   GLExtensionState saved = gGLState;
   const struct
   {
      bool extColor, extMinmax, oldContext, wantColor, wantEquation;
   } cases[] = {
      {true, true, false, true, true},     // the extensions
      {false, false, false, true, true},   // the core names of GL 1.4 and later
      {true, false, true, true, false},    // an old context with one extension
      {false, false, true, false, false},  // neither
   };
   for (const auto& c : cases) {
      gGLState.extBlendColor = c.extColor;
      gGLState.extBlendMinmax = c.extMinmax;
      GLDispatch::glGetString = c.oldContext ? &oldVersionString : GLLibrary::glGetString;
      const GuiBlendFunctions found = GuiBlendFunctions::find();
      EXPECT_EQ(found.blendColor != nullptr, c.wantColor) << c.extColor << c.extMinmax << c.oldContext;
      EXPECT_EQ(found.blendEquation != nullptr, c.wantEquation) << c.extColor << c.extMinmax << c.oldContext;
   }

   // Where they are missing the control draws nothing at all.
   run("new GuiControl(Screen) { profile = GreyFill; new GuiVectorFieldCtrl(Field) { extent = \"200 100\"; }; };"
       "Canvas.setContent(Screen);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(50, 50), kGrey, 1));
   GLDispatch::glGetString = GLLibrary::glGetString;
   gGLState = saved;
}

TEST_F(GuiEffectsTest, VectorFieldControlCopiesItsRectangleOnTicksAndFollowsResizes)
{
   std::vector<ColorI> pixels(100 * 50, kBlue);
   std::filesystem::create_directories(mDir / "common");
   writePng("common/TestMap.png", 100, 50, pixels);
   run("new GuiControl(Screen) { profile = GreyFill;"
       "  new GuiVectorFieldCtrl(Field) { position = \"100 100\"; extent = \"200 100\"; };"
       "};"
       "Canvas.setContent(Screen);");
   GuiVectorFieldCtrl* field = find<GuiVectorFieldCtrl>("Field");
   ASSERT_TRUE(field->getTestTexture());
   EXPECT_EQ(field->getVectorField()->getResolution(), Point2I(16, 21));
   // The screen copy takes the control's rectangle (y counted from the bottom).
   EXPECT_EQ(field->getScreenCopy().getUpdateRect(), RectI(100, 600 - 100 - 100, 200, 100));

   field->resizeControl(Point2I(50, 60), Point2I(120, 80));
   EXPECT_EQ(field->getScreenCopy().getUpdateRect(), RectI(50, 600 - 80 - 60, 120, 80));
   // The twist spans the test picture's share of its texture.
   EXPECT_FLOAT_EQ(field->getVectorField()->getExtentX(), 100.0f / 128.0f);
   EXPECT_FLOAT_EQ(field->getVectorField()->getExtentY(), 50.0f / 64.0f);

   // Nothing is copied until a tick asks for it; then the next frame is.
   auto drawCopy = [&] {
      xglSetClipRect(RectI(0, 0, kWidth, kHeight));
      xglResetModulationColor();
      xglDrawBitmapStretched(xglTextureOf(field->getScreenCopy().getTextureHandle()), RectI(600, 400, 100, 100));
      return pixel(650, 450);
   };
   renderWithoutSwap();
   EXPECT_TRUE(near(drawCopy(), kGrey, 1)) << "empty (clear) before any tick";
   field->processTick();
   renderWithoutSwap();
   EXPECT_TRUE(near(drawCopy(), ColorI(100, 113, 100), 2)) << "the tinted screen under the control";
}

TEST_F(GuiEffectsTest, TwistTurnsGridPointsFartherFromTheCentreFurther)
{
   VectorField field(Point2I(16, 21), 1.0f, 1.0f);
   auto turnOf = [&](S32 x, S32 y) {
      Point2F v(0.9f, 0.5f);
      GuiVectorFieldCtrl::twistField(x, y, &field, 1.0f, 1.0f, v);
      return std::atan2(v.y - 0.5f, v.x - 0.5f);
   };
   EXPECT_NEAR(turnOf(8, 10), std::atan2(0.0f, 0.4f) + 0.5f * F32(M_PI) / 64.0f, 1e-5f) << "half a row off the centre";
   EXPECT_LT(std::abs(turnOf(8, 10)), std::abs(turnOf(12, 10)));
   EXPECT_LT(std::abs(turnOf(12, 10)), std::abs(turnOf(15, 20)));
   // Without a test picture the twist covers the whole texture.
   run("new GuiVectorFieldCtrl(Plain) { extent = \"10 10\"; };");
   EXPECT_TRUE(wasPrinted("Could not locate texture: common/TestMap"));
   GuiVectorFieldCtrl* plain = find<GuiVectorFieldCtrl>("Plain");
   plain->resizeControl(Point2I(0, 0), Point2I(20, 20));
   EXPECT_FLOAT_EQ(plain->getVectorField()->getExtentX(), 1.0f);
}

class GuiEffectCanvasTest : public GuiEffectsTest
{
protected:
   void SetUp() override
   {
      GuiEffectsTest::SetUp();
      if (IsSkipped())
         return;
      canvas->deleteObject();
      effect = new ProbeEffectCanvas;
      Canvas = canvas = effect;
      ASSERT_TRUE(effect->registerObject("Canvas"));
      canvas->setCursorShown(false);
   }
   void TearDown() override
   {
      Platform::setWindowSize(kWidth, kHeight);
      GuiEffectsTest::TearDown();
   }
   void frame(bool preRenderOnly = false)
   {
      xglSetClipRect(RectI(0, 0, kWidth, kHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      effect->renderFrame(preRenderOnly, false);
   }
   ProbeEffectCanvas* effect = nullptr;
};

TEST_F(GuiEffectCanvasTest, CopyAndFieldAreFittedToTheWindowAtTheNextFrame)
{
   EXPECT_EQ(effect->getKnownWindowSize(), Point2I(640, 480)) << "the canvas's own size at construction";
   run("new GuiControl(Screen) { profile = GreyFill; }; Canvas.setContent(Screen);");
   frame();
   EXPECT_EQ(effect->getKnownWindowSize(), Point2I(800, 600));
   EXPECT_EQ(effect->getScreenTexture().getUpdateRect().extent, Point2I(800, 600));
   EXPECT_FLOAT_EQ(effect->getEffectField()->getExtentX(), 800.0f / 1024.0f);
   EXPECT_EQ(effect->getEffectField()->getResolution(), Point2I(16, 12));
   // The shift is applied to every vector of the refitted field.
   EXPECT_NEAR(effect->getEffectField()->getVectors()[0].x, 0.01f, 1e-6f) << "the first grid point starts at 0";

   Platform::setWindowSize(640, 480);
   frame();
   EXPECT_EQ(effect->getKnownWindowSize(), Point2I(640, 480));
   EXPECT_EQ(effect->getScreenTexture().getUpdateRect().extent, Point2I(640, 480));
   EXPECT_FLOAT_EQ(effect->getEffectField()->getExtentX(), 640.0f / 1024.0f);
}

TEST_F(GuiEffectCanvasTest, EveryCallSwapsSkippedFramesToo)
{
   run("new GuiControl(Screen) { profile = GreyFill; }; Canvas.setContent(Screen);");
   frame(true);
   frame(false);
   EXPECT_EQ(effect->swaps, 2u) << "whatever the frame and swap flags say";
}

TEST_F(GuiEffectCanvasTest, StartedEffectBendsTheFrameFor101Ticks)
{
   run("new GuiControl(Screen) {"
       "  new GuiControl() { profile = RedFill; extent = \"400 600\"; };"
       "  new GuiControl() { profile = BlueFill; position = \"400 0\"; extent = \"400 600\"; };"
       "};"
       "new GuiControl(Other) { profile = RedFill; };"
       "Canvas.setContent(Screen);");
   frame();
   EXPECT_TRUE(near(pixel(395, 300), kRed));
   effect->start();
   frame();
   ASSERT_TRUE(effect->isEffectActive());
   // The copy drawn through the field is read a hundredth of the texture to
   // the right: the edge between the halves moves left.
   EXPECT_TRUE(near(pixel(380, 300), kRed));
   EXPECT_FALSE(near(pixel(395, 300), kRed));

   for (U32 tick = 0; tick < 101; tick++)
      effect->processTick();
   EXPECT_TRUE(effect->isEffectActive());
   EXPECT_EQ(effect->getEffectTicks(), 101u);
   run("Canvas.setContent(Screen);");
   EXPECT_EQ(effect->getEffectTicks(), 0u) << "a content change restarts the count";
   for (U32 tick = 0; tick < 102; tick++)
      effect->processTick();
   EXPECT_FALSE(effect->isEffectActive());
   frame();
   EXPECT_TRUE(near(pixel(395, 300), kRed)) << "the frame is drawn straight again";
}

TEST_F(GuiEffectCanvasTest, ASecondCanvasIsRefused)
{
   testing::internal::CaptureStdout();
   EXPECT_EQ(run("return createEffectCanvas(\"Twice\");"), "0");
   const std::string out = testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("Fatal: (gui/shiny/guiEffectCanvas @ 39) createEffectCanvas: canvas has already been instantiated"),
             std::string::npos)
      << out;
   EXPECT_EQ(Canvas, effect);
}
