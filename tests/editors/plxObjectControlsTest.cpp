// The level builder's scene-object button: where the object's picture goes
// in the face, what a frame shows of a wide object, and faces with no room
// for a picture (scene objects are never of no size: the scene keeps a
// minimum, so that case is the picture fitting's alone).
#include "editors/controls/guiPLXObjectCtrl.h"
#include "gui/guiFixture.h"

namespace
{
TEST(PLXObjectPicture, KeepsTheObjectsAspectCentredInTheBox)
{
   struct Case
   {
      RectI box;
      F32 width, height;
      bool drawn;
      RectI fitted;
   };
   const Case cases[] = {
      // Wide: the middle half of a square face's height.
      {RectI(100, 100, 100, 100), 4.0f, 2.0f, true, RectI(100, 125, 100, 50)},
      // Tall: the middle half of its width, re-centred by integer halves.
      {RectI(0, 0, 90, 90), 1.0f, 2.0f, true, RectI(23, 0, 45, 90)},
      // Square objects fill the box.
      {RectI(10, 20, 30, 40), 5.0f, 5.0f, true, RectI(10, 20, 30, 40)},
      // Objects of no size, and empty boxes, have nothing to draw.
      {RectI(0, 0, 50, 50), 0.0f, 0.0f, false, RectI(0, 0, 50, 50)},
      {RectI(0, 0, 50, 50), 3.0f, 0.0f, false, RectI(0, 0, 50, 50)},
      {RectI(0, 0, 0, 50), 1.0f, 1.0f, false, RectI(0, 0, 0, 50)},
      {RectI(0, 0, 50, -4), 1.0f, 1.0f, false, RectI(0, 0, 50, -4)},
      // So thin that nothing is left of it.
      {RectI(0, 0, 10, 10), 1000.0f, 1.0f, false, RectI(0, 5, 10, 0)},
   };
   for (const Case& c : cases) {
      RectI box = c.box;
      EXPECT_EQ(guiPLXObjectCtrl::fitToAspect(box, c.width, c.height), c.drawn) << c.width << "x" << c.height;
      EXPECT_EQ(box.point.x, c.fitted.point.x) << c.width << "x" << c.height;
      EXPECT_EQ(box.point.y, c.fitted.point.y) << c.width << "x" << c.height;
      EXPECT_EQ(box.extent.x, c.fitted.extent.x) << c.width << "x" << c.height;
      EXPECT_EQ(box.extent.y, c.fitted.extent.y) << c.width << "x" << c.height;
   }
}

class PLXObjectButtonTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      // A solid blue 4 x 2 box of a scene on a grey face.
      run("new GuiControlProfile(FaceProfile) { opaque = true; fillColor = \"128 128 128\"; "
          "fillColorNA = \"128 128 128\"; fontType = \"Arial\"; fontSize = 14; };"
          "new plxSceneGraph(Scene); new plxShapeVector(Wide) { scenegraph = Scene; Size = \"4 2\"; };"
          "Wide.setPolyCustom(4, \"-1 -1 1 -1 1 1 -1 1\"); Wide.setFillMode(true);"
          "Wide.setFillColour(\"0 0 1 1\"); Wide.setLineColour(\"0 0 1 1\");"
          "new GuiControl(Screen) { extent = \"800 600\"; "
          "new guiPLXObjectCtrl(Button) { profile = FaceProfile; position = \"100 100\"; extent = \"100 100\"; "
          "sceneObject = \"Wide\"; }; };"
          "Canvas.setContent(Screen);");
      button = find<guiPLXObjectCtrl>("Button");
      ASSERT_NE(button, nullptr);
   }

   guiPLXObjectCtrl* button = nullptr;
};

TEST_F(PLXObjectButtonTest, AWideObjectFillsTheMiddleHalfOfASquareFace)
{
   ASSERT_NE(button->getSceneObject(), nullptr);
   renderWithoutSwap();
   const ColorI blue(0, 0, 255), grey(128, 128, 128);
   EXPECT_TRUE(near(pixel(150, 150), blue)) << "centre";
   EXPECT_TRUE(near(pixel(105, 130), blue)) << "left edge, inside the band";
   EXPECT_TRUE(near(pixel(150, 110), grey)) << "above the band";
   EXPECT_TRUE(near(pixel(150, 190), grey)) << "below the band";
   EXPECT_TRUE(near(pixel(50, 50), ColorI(0, 0, 0))) << "outside the face";
}

TEST_F(PLXObjectButtonTest, MarginsThatLeaveNoRoomDrawOnlyTheFace)
{
   for (const char* margin : {"50", "70"}) {
      button->setDataField(StringTable->insert("renderMargin"), nullptr, margin);
      renderWithoutSwap();
      EXPECT_TRUE(near(pixel(150, 150), ColorI(128, 128, 128))) << margin;
      EXPECT_TRUE(near(pixel(101, 101), ColorI(128, 128, 128))) << margin;
   }
   // A margin that leaves room shrinks the picture.
   button->setDataField(StringTable->insert("renderMargin"), nullptr, "20");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(150, 150), ColorI(0, 0, 255)));
   EXPECT_TRUE(near(pixel(110, 150), ColorI(128, 128, 128)));
}

// Each control sets its own view of its own object: two controls with a
// scene window and its camera drawn between them, in one frame and in the
// next, each show what they were given, wherever the objects stand.
TEST_F(PLXObjectButtonTest, ControlsInOneFrameEachShowTheirOwnObject)
{
   run("new plxShapeVector(Tall) { scenegraph = Scene; Size = \"2 4\"; Position = \"300 -200\"; };"
       "Tall.setPolyCustom(4, \"-1 -1 1 -1 1 1 -1 1\"); Tall.setFillMode(true);"
       "Tall.setFillColour(\"1 0 0 1\"); Tall.setLineColour(\"1 0 0 1\");"
       "Screen.add(new plxSceneWindow(View) { profile = FaceProfile; position = \"300 100\"; extent = \"100 100\"; });"
       "View.setSceneGraph(Scene); View.setCurrentCameraPosition(0, 0, 10, 10);"
       "Screen.add(new guiPLXObjectCtrl(Second) { profile = FaceProfile; position = \"500 100\"; "
       "extent = \"100 100\"; sceneObject = \"Tall\"; });");
   const ColorI blue(0, 0, 255), red(255, 0, 0), grey(128, 128, 128);
   for (int frame = 0; frame < 2; frame++) {
      renderWithoutSwap();
      EXPECT_TRUE(near(pixel(150, 150), blue)) << "the first control's object, frame " << frame;
      EXPECT_TRUE(near(pixel(150, 110), grey)) << "above its band, frame " << frame;
      EXPECT_TRUE(near(pixel(550, 150), red)) << "the second control's object, frame " << frame;
      EXPECT_TRUE(near(pixel(550, 105), red)) << "its full height, frame " << frame;
      EXPECT_TRUE(near(pixel(510, 150), grey)) << "beside its band, frame " << frame;
   }
}

} // namespace
