// The scene window on the offscreen GL context: objects of two layers drawn
// in order at their places, what is not drawn, the debug overlays and
// banner, mouse events fed through the canvas to the window and to objects,
// and GUI controls kept over objects.
#include "plxViewFixture.h"

// Registers the test's quad class with the console. The macro defines the class's static members,
// so it may stand in one source file only, and outside the unnamed namespace.
IMPLEMENT_CONOBJECT(plxTestQuad);

namespace
{
// Each colour uses one full channel, so it reads as a single 1 in the three characters from rgb().
// An h in an expected value stands for a channel that is partly lit.
const ColorF kRed(1, 0, 0, 1);
const ColorF kGreen(0, 1, 0, 1);
const ColorF kBlue(0, 0, 1, 1);
}

// Checks both the pixels and the log of render calls. Pixels show what ended on top, and the log
// shows the order and what was left out.
TEST_F(ViewTest, TwoLayersDrawBackToFrontAtTheirPositions)
{
   // FrontQuad covers 250 to 350 and BackQuad 200 to 400 on both axes, so x = 220 is inside the
   // back one alone.
   quad("FrontQuad", 300, 300, 100, 100, 0, kGreen);
   quad("BackQuad", 300, 300, 200, 200, 3, kRed);
   quad("AsideQuad", 600, 100, 50, 50, 0, kBlue);
   plxTestQuad* outside = quad("OutsideQuad", 2000, 2000, 10, 10, 0, kBlue);
   scene->updateScene(0.01f);
   // Made after the step, so it has not been through one when the first frame is drawn.
   plxTestQuad* late = quad("LateQuad", 100, 500, 40, 40, 0, kGreen);

   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(300, 300)), "010") << "the front layer covers the back one";
   EXPECT_EQ(rgb(pixel(220, 300)), "100") << "the back layer shows around it";
   EXPECT_EQ(rgb(pixel(600, 100)), "001");
   EXPECT_EQ(rgb(pixel(500, 500)), "000");
   EXPECT_EQ(rgb(pixel(100, 500)), "000") << "an object not yet stepped is not drawn";
   EXPECT_EQ(drawLog(), (std::vector<std::string>{"BackQuad", "FrontQuad", "AsideQuad"}))
      << "layer 3 first; in a layer by scene order";
   (void)outside;
   const plxDebugStats& stats = scene->getDebugStats();
   // Three quads are drawn. The fourth one examined is LateQuad, and OutsideQuad far from the view
   // is not counted at all.
   EXPECT_EQ(stats.objectsActualRender, 3u);
   EXPECT_EQ(stats.objectsPotentialRender, 4u) << "the unstepped object was examined";

   // The camera moves the picture: world x 300 now shows at window x 200.
   drawLog().clear();
   scene->updateScene(0.01f);
   window->setCurrentCameraArea(RectF(100, 0, kWidth, kHeight));
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(200, 300)), "010");
   // LateQuad spans x 80 to 120, which is -20 to 20 in the shifted window, so window x 0 is inside
   // it.
   EXPECT_EQ(rgb(pixel(0, 500)), "010") << "the late object after its step";
   (void)late;

   // Render masks leave out what they do not name.
   run("View.setRenderLayers(3);");
   drawLog().clear();
   renderWithoutSwap();
   EXPECT_EQ(drawLog(), (std::vector<std::string>{"BackQuad"}));
   // The same pixel was green before. With layer 0 masked out, the red quad behind it shows.
   EXPECT_EQ(rgb(pixel(200, 300)), "100");
}

// Quads in a batch are collected and drawn together later, so a layer's batch has to be drawn
// before the next layer starts, or the back layer would cover the front one.
TEST_F(ViewTest, QuadBatchesAreFlushedAfterEveryLayer)
{
   // The quads hold a pointer to this batch, so it has to stay alive while they are rendered.
   plxQuadBatch batch;
   quad("BatchedBack", 300, 300, 200, 200, 3, kRed)->batch = &batch;
   quad("BatchedSide", 600, 300, 50, 50, 3, kRed)->batch = &batch;
   quad("DirectFront", 300, 300, 100, 100, 0, kGreen);
   scene->updateScene(0.01f);
   renderWithoutSwap();
   // Batched quads come out white here, not in the red given to them, which tells them apart from
   // quads drawn directly.
   EXPECT_EQ(rgb(pixel(220, 300)), "111") << "the batch of the back layer";
   EXPECT_EQ(rgb(pixel(600, 300)), "111") << "both its quads in one draw";
   EXPECT_EQ(rgb(pixel(300, 300)), "010") << "drawn before the front layer";
   EXPECT_EQ(batch.getQuadCount(), 0u) << "the scene empties the batches";

   // Counts the accepted quads, to show that exactly MaxQuads fit before one is refused.
   U32 added = 0;
   for (U32 i = 0; i < plxQuadBatch::MaxQuads; i++)
      added += batch.addQuad(scene->getSceneObjectAt(0)->getWorldCorners(), nullptr, 0) ? 1 : 0;
   EXPECT_EQ(added, plxQuadBatch::MaxQuads);
   EXPECT_FALSE(batch.addQuad(scene->getSceneObjectAt(0)->getWorldCorners(), nullptr, 0)) << "a full batch refuses";
   batch.flush(true);
   EXPECT_EQ(batch.getQuadCount(), 0u);
   // Two triangles of three indices each make six for a quad.
   EXPECT_EQ(plxQuadBatch::indexTable().size(), plxQuadBatch::MaxQuads * 6);
   // Entries 6 to 11 belong to quad 1, whose corners are vertices 4 to 7. Its triangles 4 5 6 and
   // 5 6 7 share the edge from 5 to 6.
   EXPECT_EQ(std::vector<U16>(plxQuadBatch::indexTable().begin() + 6, plxQuadBatch::indexTable().begin() + 12),
             (std::vector<U16>{4, 5, 6, 5, 6, 7}));
}

// LowQuad is made first and would lead by scene order, so the first sort mode has to turn the pair
// round.
TEST_F(ViewTest, LayerSortModesOrderObjectsWithinALayer)
{
   quad("LowQuad", 300, 400, 50, 50, 0, kRed);
   quad("HighQuad", 300, 100, 50, 50, 0, kGreen);
   scene->updateScene(0.01f);
   scene->setLayerSortMode(0, 1);
   renderWithoutSwap();
   EXPECT_EQ(drawLog(), (std::vector<std::string>{"HighQuad", "LowQuad"})) << "Y Axis: smaller y first";
   drawLog().clear();
   scene->setLayerSortMode(0, 3);
   renderWithoutSwap();
   EXPECT_EQ(drawLog(), (std::vector<std::string>{"LowQuad", "HighQuad"})) << "-Y Axis: larger y first";
}

TEST_F(ViewTest, AWindowWithoutASceneDrawsNothingNotEvenItsChildren)
{
   // The child covers 10 to 60 on both axes, so the pixel at (20, 20) tells whether it was drawn.
   run("new GuiControlProfile(Filled) { opaque = true; fillColor = \"255 255 0\"; };"
       "View.add(new GuiControl(Child) { profile = Filled; position = \"10 10\"; extent = \"50 50\"; });");
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(20, 20)), "110") << "children draw over the scene";
   // A call without an argument takes the scene away from the window.
   run("View.setSceneGraph();");
   EXPECT_EQ(run("return View.getSceneGraph();"), "");
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(20, 20)), "000");
}

// Overlay modes can be set on one object or on the whole scene. The first half uses the object's
// mask, the second the scene's, which also brings up the banner.
TEST_F(ViewTest, DebugOverlaysAndTheBanner)
{
   plxTestQuad* object = quad("Boxed", 400, 300, 100, 60, 0, kRed);
   object->setBlendingStatus(false);
   scene->updateScene(0.01f);
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(400, 300)), "111") << "without blending the object draws untinted";

   // Modes are bits: 1 << 1 is mode 1, the area rectangle.
   object->enableDebugModes(1u << 1);
   object->setRotation(45.0f);
   object->updateSpatialConfig(true);
   renderWithoutSwap();
   // The axis-aligned area of the turned box: its top edge at y = 300 - 56.6.
   const S32 top = S32(300.0f - 80.0f * 0.7071f - 0.5f);
   bool darkCyan = false;
   // A line may land on the pixel row above or below, so three rows are tried.
   for (S32 dy = -1; dy <= 1 && !darkCyan; dy++)
      darkCyan = rgb(pixel(350, top + dy)) == "0hh";
   EXPECT_TRUE(darkCyan) << "the dark cyan area rectangle";

   object->disableDebugModes(~0u);
   // The other modes are cleared first, so mode 0 is on by itself.
   object->enableDebugModes(1u);
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(350, top)), "000") << "mode 0 alone draws no overlay";

   run("ViewScene.setDebugOn(0);");
   renderWithoutSwap();
   const S32 h = S32(window->getDebugFont()->getHeight());
   // Eight lines of text and 16 pixels of margin. x = 790 below is close to the right edge, away
   // from the text.
   EXPECT_EQ(window->getDebugBannerHeight(), 8 * h + 16);
   EXPECT_EQ(rgb(pixel(790, 8 * h + 10)), "00h") << "the banner's blue background";
   EXPECT_EQ(rgb(pixel(790, 8 * h + 20)), "000") << "below the banner";
   scene->setScenePhysicsFPSActive(true);
   // The physics rate adds two lines to the banner.
   EXPECT_EQ(window->getDebugBannerHeight(), 10 * h + 16);

   run("View.setDebugBanner(\"Arial\", 14, \"1 0 0\");");
   EXPECT_EQ(window->getDebugTextColour().red, 1.0f);
   // With a text colour alone, the background keeps the alpha it had.
   EXPECT_NEAR(window->getDebugBackgroundColour().alpha, 0.2f, 1e-6);
   run("View.setDebugBanner(\"Arial\", 14, \"0 1 0\", \"1 1\");");
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at "
                          "least three elements! (1 1)"));
   // The text colour "0 1 0" was valid, but the bad background colour stops the whole call before
   // anything is stored.
   EXPECT_EQ(window->getDebugTextColour().green, 0.0f) << "nothing changed";
   // The number form gives four components for the text and then four for the background.
   run("View.setDebugBanner(\"Arial\", 14, 0, 0, 1, 0.5, 1, 1, 1, 0.25);");
   EXPECT_EQ(window->getDebugTextColour().blue, 1.0f);
   EXPECT_EQ(window->getDebugTextColour().alpha, 0.5f);
   EXPECT_EQ(window->getDebugBackgroundColour().alpha, 0.25f);
}

// Parent and child are laid out so that each overlay has a point of its own to test, and the modes
// are then shown one at a time.
TEST_F(ViewTest, EachOverlayDrawsInItsColourWhereItsShapeLies)
{
   // Lines fall on either side of a pixel edge: a colour counts when one of
   // the pixels next to the point shows it.
   auto shows = [](S32 x, S32 y, const char* colour) {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
            if (rgb(pixel(x + dx, y + dy)) == colour)
               return true;
      return false;
   };
   plxSceneObject* parent = makeObject(scene, "OverlayParent");
   parent->setSizeVector(plxVector(100, 50));
   parent->setPositionVector(plxVector(400, 300));
   // Link points use local coordinates, so (1, 0) is the middle of the right edge, at world (450,
   // 300).
   parent->addMountNode(plxVector(1, 0));
   parent->setWorldLimit(plxLimitNull, plxVector(100, 100), plxVector(700, 500), false);
   parent->updateSpatialConfig(true);
   plxSceneObject* child = makeObject(scene, "OverlayChild");
   child->setSizeVector(plxVector(20, 20));
   child->setPositionVector(plxVector(600, 200));
   // Mounted with a force, the child is drawn towards the link point gradually instead of being
   // placed on it, so there is a distance for the mount line to cross.
   child->mount(parent, plxVector(1, 0), 1.0f, false, false, false, false);
   child->updateSpatialConfig(true);
   // A very short step counts as the object's first step while the child stays close to (600,
   // 200).
   scene->updateScene(0.001f);

   // One mode, one point near which its colour is looked for, and the text reported when it is
   // missing.
   struct Case
   {
      U32 mode;
      S32 x, y;
      const char* colour;
      const char* what;
   };
   // The points come from the layout: (525, 250) is half way from the child at (600, 200) to the
   // link point at (450, 300), (425, 300) is half way from there to the parent's centre, and (300,
   // 100) is on the top edge of the world limit.
   const Case cases[] = {
      {7, 395, 295, "h0h", "the sort point's cross (r = 0.2 x the smaller side)"},
      {2, 450, 306, "110", "the link point's plus"},
      {4, 300, 100, "111", "the world limit"},
      {3, 400, 300 + 5, "000", "no mount line near the parent's centre"},
      {3, 525, 250, "100", "the child's line to the link point it follows"},
      {3, 425, 300, "10h", "the parent's line to the same point"},
      {1, 350, 275, "0hh", "the area of the parent"},
   };
   for (const Case& c : cases) {
      // Clears all modes first, so that the colour found belongs to the mode under test.
      scene->disableDebugModes(~0u);
      scene->enableDebugModes(1u << c.mode);
      renderWithoutSwap();
      EXPECT_TRUE(shows(c.x, c.y, c.colour)) << "mode " << c.mode << ": " << c.what;
   }
   // The contact history is kept only while its mode is shown.
   parent->enableDebugModes(1u << 6);
   renderWithoutSwap();
   // The history is switched by rendering, not by enableDebugModes, so a frame has to be drawn
   // before each of the two checks.
   EXPECT_TRUE(parent->getPhysics().getContactHistoryEnabled());
   parent->disableDebugModes(1u << 6);
   renderWithoutSwap();
   EXPECT_FALSE(parent->getPhysics().getContactHistoryEnabled()) << "switched off at the next render";

   scene->disableDebugModes(~0u);
   renderWithoutSwap();
   EXPECT_FALSE(shows(300, 100, "111")) << "no mode, no overlay";
   parent->setWorldLimit(plxLimitOff, plxVector(100, 100), plxVector(700, 500), false);
   scene->enableDebugModes(1u << 4);
   renderWithoutSwap();
   EXPECT_FALSE(shows(300, 100, "111")) << "a limit that is off draws nothing";
}

// A spans x 150 to 250 and B 210 to 310, so 170 is over A alone, 240 over both and 500 over
// neither. MouseDeaf lies exactly over A's place but does not ask for events.
TEST_F(ViewTest, MouseEventsReachTheWindowAndTheObjectsUnderTheCursor)
{
   plxTestQuad* a = quad("MouseA", 200, 200, 100, 100, 0, kRed);
   plxTestQuad* b = quad("MouseB", 260, 200, 100, 100, 0, kGreen);
   plxTestQuad* deaf = quad("MouseDeaf", 200, 200, 100, 100, 1, kBlue);
   a->setUseMouseEvents(true);
   b->setUseMouseEvents(true);
   scene->updateScene(0.01f);
   // The script callbacks append to one string, so a single comparison checks which calls came and
   // in what order.
   run("$log = \"\";"
       "function View::onMouseMove(%this, %mod, %pt, %clicks) { $log = $log @ \"view:move(\" @ %pt @ \") \"; }"
       "function View::onMouseEnter(%this, %mod, %pt, %clicks) { $log = $log @ \"view:enter \"; }"
       "function MouseA::onMouseEnter(%this) { $log = $log @ \"A:enter \"; }"
       "function MouseA::onMouseLeave(%this) { $log = $log @ \"A:leave \"; }"
       "function MouseA::onMouseMove(%this, %mod, %pt, %c) { $log = $log @ \"A:move(\" @ %pt @ \") \"; }"
       "function MouseB::onMouseEnter(%this) { $log = $log @ \"B:enter \"; }"
       "function MouseB::onMouseLeave(%this) { $log = $log @ \"B:leave \"; }"
       "function MouseB::onMouseMove(%this) { $log = $log @ \"B:move \"; }"
       "function MouseB::onMouseDown(%this, %mod, %pt, %clicks) { $log = $log @ \"B:down\" @ %clicks @ \" \"; }"
       "function MouseDeaf::onMouseMove(%this) { $log = $log @ \"deaf \"; }");
   renderWithoutSwap();

   moveTo(170, 200);
   EXPECT_EQ(run("return $log;"), "view:move(170.000000 200.000000) ") << "object events are off by default";

   // Object events go on and window events off, so from here the move callback of the window must
   // be missing from the log.
   run("$log = \"\"; View.setUseObjectMouseEvents(true); View.setUseWindowMouseEvents(false);");
   moveTo(160, 200);
   EXPECT_EQ(run("return $log;"), "A:enter A:move(160.000000 200.000000) ");
   GuiEvent enter;
   enter.mousePoint.set(160, 200);
   run("$log = \"\";");
   // Called on the window directly, so that this event is tested without moving the cursor.
   window->onMouseEnter(enter);
   EXPECT_EQ(run("return $log;"), "view:enter ") << "enter and leave reach the window whatever the flags say";
   run("$log = \"\";");
   moveTo(240, 200);
   EXPECT_EQ(run("return $log;"), "B:enter B:move A:move(240.000000 200.000000) ")
      << "enter first, then the event front-most first; A stays without a second enter";
   run("$log = \"\";");
   press();
   release();
   // A is under the cursor too, but defines no callback for the button, so B's entry is alone in
   // the log.
   EXPECT_EQ(run("return $log;"), "B:down1 ");
   EXPECT_EQ(window->getMouseOverObjects().size(), 2u) << "the deaf object is never kept";
   run("$log = \"\";");
   moveTo(500, 500);
   EXPECT_EQ(run("return $log;"), "B:leave A:leave ") << "in the order they were picked";
   EXPECT_EQ(window->getMouseOverObjects().size(), 0u);
   (void)deaf;

   // An object deleted while under the cursor drops out of the set.
   moveTo(240, 200);
   // The deletion happens with the cursor still over the object. The window must let go of it, or
   // the next move would use a dead pointer.
   run("MouseB.delete();");
   EXPECT_EQ(window->getMouseOverObjects().size(), 1u);
   run("$log = \"\";");
   moveTo(500, 500);
   EXPECT_EQ(run("return $log;"), "A:leave ");
}

// The window is shrunk to 400 x 300, so both drags end outside it and would be lost without the
// lock. The lock lasts while the button is held.
TEST_F(ViewTest, ALockedMouseKeepsTheDragOutsideTheWindow)
{
   run("View.resize(0, 0, 400, 300); View.setLockMouse(true); $drags = 0;"
       "function View::onMouseDragged(%this) { $drags++; }");
   moveTo(100, 100);
   press();
   moveTo(600, 500);
   moveTo(700, 550);
   EXPECT_EQ(run("return $drags;"), "2");
   release();
   moveTo(650, 500);
   EXPECT_EQ(run("return $drags;"), "2") << "released: the window lets go";
}

// An attached control is moved when the scene steps, so every check of a position follows an
// updateScene call.
TEST_F(ViewTest, AttachedControlsFollowTheirObjects)
{
   run("new GuiControl(Label) { profile = GuiDefaultProfile; extent = \"40 10\"; };"
       "new GuiControl(Cover) { profile = GuiDefaultProfile; extent = \"8 8\"; minExtent = \"1 1\"; };");
   // Fractional positions, to show how the result is cut to whole pixels.
   plxTestQuad* object = quad("Carrier", 100.7f, 50.2f, 10, 10, 0, kRed);
   run("Carrier.attachGui(Label, View);");
   GuiControl* label = static_cast<GuiControl*>(Sim::findObject("Label"));
   // Attaching makes the control a child of the scene window.
   EXPECT_EQ(label->getParentControl(), window);
   scene->updateScene(0.01f);
   // The control is centred on the object and keeps its own size: 100.7 - 20 = 80.7 and 50.2 - 5 =
   // 45.2, cut to 80 and 45.
   EXPECT_EQ(label->getPosition(), Point2I(80, 45));
   EXPECT_EQ(label->getExtent(), Point2I(40, 10));

   plxTestQuad* area = quad("Area", 35.55f, 30.5f, 49.3f, 19.2f, 0, kRed);
   run("Area.attachGui(Cover, View, true);");
   scene->updateScene(0.01f);
   GuiControl* cover = static_cast<GuiControl*>(Sim::findObject("Cover"));
   // With the third argument true, the control takes the object's size. The left edge is 35.55 -
   // 24.65 = 10.9 and the top 30.5 - 9.6 = 20.9, cut to 10 and 20, and the extent 49.3 x 19.2
   // becomes 49 x 19.
   EXPECT_EQ(cover->getPosition(), Point2I(10, 20));
   EXPECT_EQ(cover->getExtent(), Point2I(49, 19));
   (void)area;

   // Attaching a control that already is a child does not reorder it.
   const U32 before = window->childCount();
   run("Carrier.attachGui(Label, View);");
   EXPECT_EQ(window->childCount(), before);

   run("Label.delete();");
   scene->updateScene(0.01f);
   EXPECT_EQ(object->getAttachedGuiControl(), nullptr) << "deleting the control ends the placement quietly";

   run("Area.detachGui();");
   EXPECT_EQ(cover->getParentControl(), window) << "detaching leaves the control where it is";

   run("Area.attachGui(Cover, View, true); new plxSceneGraph(OtherScene); View.setSceneGraph(OtherScene);");
   scene->updateScene(0.01f);
   // The window shows another scene now, so the next step ends the attachment and says why.
   EXPECT_TRUE(wasPrinted("plxSceneObject::updateAttachedGui() - plxSceneWindow is not attached to my plxSceneGraph!"));
   EXPECT_EQ(static_cast<plxSceneObject*>(Sim::findObject("Area"))->getAttachedSceneWindow(), nullptr);

   // The window cannot be placed inside itself, nor can the canvas that contains it.
   run("Area.attachGui(View, View); Area.attachGui(Canvas, View);");
   EXPECT_TRUE(wasPrinted(std::string("plxSceneObject::attachGui() - GuiControl ") + canvas->getIdString() +
                          " holds the plxSceneWindow!"))
      << "the interface tree never becomes a loop";
   EXPECT_EQ(window->getParentControl(), canvas);

   // The control and the window are looked up separately, and each has its own message.
   run("Area.attachGui(Nothing, View); Area.attachGui(Cover, Label2);");
   EXPECT_TRUE(wasPrinted("plxSceneObject::attachGui() - Couldn't find GuiControl Nothing!"));
   EXPECT_TRUE(wasPrinted("plxSceneObject::attachGui() - Couldn't find plxSceneWindow Label2!"));
}

// Scripts see an area as two corners whose far corner is one less than the full width, while the
// C++ side keeps a point and an extent. The test crosses between the two.
TEST_F(ViewTest, ANewCameraAndItsZoomAndViewLimit)
{
   run("new plxSceneWindow(Fresh) { profile = GuiDefaultProfile; extent = \"100 75\"; };");
   EXPECT_EQ(run("return Fresh.getCurrentCameraPosition();"), "0.000000 0.000000");
   EXPECT_EQ(run("return Fresh.getCurrentCameraSize();"), "99.000000 74.000000");
   // The full area is 100 x 75 around the origin: -50 + 100 - 1 = 49 and -37.5 + 75 - 1 = 36.5.
   // The size above is one less for the same reason.
   EXPECT_EQ(run("return Fresh.getCurrentCameraArea();"), "-50.000000 -37.500000 49.000000 36.500000");

   plxSceneWindow* fresh = static_cast<plxSceneWindow*>(Sim::findObject("Fresh"));
   fresh->setCurrentCameraArea(RectF(0, 0, 100, 75));
   fresh->applyCurrentCameraZoom(2.0f);
   // Zoom 2 halves the view around the same centre: 50 wide from 50 - 25 = 25, and 37.5 high from
   // 37.5 - 18.75 = 18.75.
   EXPECT_EQ(fresh->getCurrentCamera().zoomedArea, RectF(25, 18.75f, 50, 37.5f));
   EXPECT_VEC_NEAR(fresh->windowToWorldPoint(plxVector(50, 37.5f)), 50, 37.5f);
   EXPECT_VEC_NEAR(fresh->worldToWindowPoint(plxVector(25, 18.75f)), 0, 0);
   fresh->applyCurrentCameraZoom(0.0f);
   EXPECT_EQ(fresh->getCurrentCamera().zoomedArea, RectF(50, 37.5f, 1, 1)) << "a 1 x 1 view at the centre";

   // The view limit clamps each axis on its own, centring what is wider.
   struct Case
   {
      RectF area;
      RectF view;
   };
   // The limit is 200 x 100. In the second row 150 + 100 passes 200, so x falls back to 100, and
   // 60 + 50 passes 100, so y becomes 50. The third is wider than the limit and is centred on 100:
   // 100 - 150 = -50.
   const Case cases[] = {
      {RectF(-30, 10, 100, 50), RectF(0, 10, 100, 50)},
      {RectF(150, 60, 100, 50), RectF(100, 50, 100, 50)},
      {RectF(-30, 10, 300, 50), RectF(-50, 10, 300, 50)},
   };
   // The zoom goes back to 1 first, or the expected views would be scaled as well.
   fresh->applyCurrentCameraZoom(1.0f);
   fresh->setViewLimitOn(plxVector(0, 0), plxVector(200, 100));
   for (const Case& c : cases) {
      fresh->setCurrentCameraArea(c.area);
      EXPECT_EQ(fresh->getCurrentCamera().zoomedArea, c.view);
      EXPECT_EQ(fresh->getCurrentCameraRect(), c.area) << "the area itself stays";
   }
   run("Fresh.setViewLimitOff(); Fresh.setCurrentCameraArea(-30, 10, 69, 59);");
   // The width is 69 + 30 + 1 = 100 and the height 59 - 10 + 1 = 50.
   EXPECT_EQ(fresh->getCurrentCamera().zoomedArea, RectF(-30, 10, 100, 50)) << "corners plus one";
   EXPECT_EQ(run("return Fresh.getCurrentCameraArea();"), "-30.000000 10.000000 69.000000 59.000000");
   run("Fresh.setCurrentCameraArea(\"69 59\", \"-30 10\"); Fresh.setCurrentCameraArea(1, 2, 3);");
   // The corners came in the opposite order and give the same area, and the call with three
   // numbers after it changed nothing.
   EXPECT_EQ(fresh->getCurrentCameraRect(), RectF(-30, 10, 100, 50));
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setCurrentCameraArea() - Invalid number of parameters!"));
   run("Fresh.setCurrentCameraPosition(\"10 20\");");
   // The new position is the centre, so the origin is 10 - 50 = -40 and 20 - 25 = -5.
   EXPECT_EQ(fresh->getCurrentCameraRect(), RectF(-40, -5, 100, 50)) << "the current size kept";
}

// A move runs from the current area to the target, and each move that really starts puts the old
// area on a history that undo takes from. The checks follow one camera through the whole test.
TEST_F(ViewTest, CameraMovesInterpolateAndUndo)
{
   window->setCameraInterpolationMode(CameraInterpolationLinear);
   window->setTargetCameraArea(RectF(0, 0, kWidth, kHeight));
   window->startCameraMove(1.0f);
   EXPECT_FALSE(window->getIsCameraMoving()) << "the target is where the camera is";
   EXPECT_EQ(window->getCameraHistorySize(), 0u);

   window->setTargetCameraArea(RectF(100, 0, kWidth, kHeight));
   window->startCameraMove(1.0f);
   ASSERT_TRUE(window->getIsCameraMoving());
   window->advanceCameraMove(0.25f);
   // A quarter of a second out of one second, in linear mode, covers 25 of the 100 units.
   EXPECT_NEAR(window->getCurrentCameraRect().point.x, 25.0f, 1e-4);
   window->setCameraInterpolationTime(0.0f);
   window->advanceCameraMove(0.25f);
   EXPECT_FALSE(window->getIsCameraMoving()) << "a move whose time became zero ends";
   EXPECT_EQ(window->getCurrentCameraRect().point.x, 100.0f);

   window->setTargetCameraArea(RectF(200, 0, kWidth, kHeight));
   window->startCameraMove(0.0f);
   EXPECT_EQ(window->getCurrentCameraRect().point.x, 200.0f) << "time 0 jumps";
   window->setTargetCameraArea(RectF(300, 0, kWidth, kHeight));
   window->startCameraMove(0.0f);
   // The moves to 100, 200 and 300 each left an entry. The first call, whose target was the
   // current area, left none.
   EXPECT_EQ(window->getCameraHistorySize(), 3u);
   // Undo goes back through the starting points, the latest first.
   for (F32 back : {200.0f, 100.0f, 0.0f}) {
      window->undoCameraMove(0.0f);
      EXPECT_EQ(window->getCurrentCameraRect().point.x, back);
   }
   window->undoCameraMove(0.0f);
   EXPECT_EQ(window->getCurrentCameraRect().point.x, 0.0f) << "an empty history does nothing";

   // One move more than the history holds, which leaves the camera at x = 65 for the steps below.
   for (S32 i = 1; i <= 65; i++) {
      window->setTargetCameraArea(RectF(F32(i), 0, kWidth, kHeight));
      window->startCameraMove(0.0f);
   }
   EXPECT_EQ(window->getCameraHistorySize(), 64u) << "the oldest entry goes";

   // Moves follow scene time: a paused scene holds them; the sigmoid ends
   // where it is going.
   window->setCameraInterpolationMode(CameraInterpolationSigmoid);
   window->setTargetCameraArea(RectF(500, 0, kWidth, kHeight));
   window->startCameraMove(1.0f);
   scene->setScenePause(true);
   scene->updateScene(0.5f);
   renderWithoutSwap();
   // The scene was stepped while paused, so the move has begun but has not advanced.
   EXPECT_NEAR(window->getCurrentCameraRect().point.x, 65.0f, 1e-3);
   scene->setScenePause(false);
   scene->updateScene(0.5f);
   renderWithoutSwap();
   // Half a second of one is half way from 65 to 500, (65 + 500) / 2 = 282.5, since the curve is
   // symmetrical about its middle.
   EXPECT_NEAR(window->getCurrentCameraRect().point.x, 282.5f, 1.0f) << "half way";
   // A plain logistic curve merely approaches 0 and 1, so the ends are checked for themselves.
   EXPECT_NEAR(window->interpolate(0, 1, 0.0f), 0.0f, 1e-6);
   EXPECT_NEAR(window->interpolate(0, 1, 1.0f), 1.0f, 1e-6);
}

// The camera is followed through explicit updateMount calls, so each elapsed time is known and the
// distance covered can be worked out.
TEST_F(ViewTest, AMountedCameraFollowsItsObject)
{
   plxTestQuad* target = quad("Target", 1000, 1000, 10, 10, 0, kRed);
   run("View.mount(Target, \"0 0\", 10);");
   ASSERT_TRUE(window->getIsCameraMounted());
   // Mounting puts the camera on the object at once. The force matters only when the object moves
   // afterwards.
   EXPECT_VEC_NEAR(window->getCurrentCameraCentre(), 1000, 1000);
   window->setCurrentCameraArea(RectF(0, 0, 10, 10));
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!"));

   target->setPositionVector(plxVector(1100, 1000));
   // The object is moved by hand, so its spatial data has to be refreshed before the camera reads
   // where it is.
   target->updateSpatialConfig(true);
   window->updateMount(0.05f);
   // 10 x 0.05 = 0.5 of the 100 units between camera and object. In the next update 10 x 0.1 = 1
   // covers all that is left.
   EXPECT_NEAR(window->getCurrentCameraCentre().x, 1050.0f, 1e-2) << "half the way at force 10 and 0.05 s";
   window->updateMount(0.1f);
   EXPECT_NEAR(window->getCurrentCameraCentre().x, 1100.0f, 1e-2) << "a slow frame arrives";

   // The offset 2 is in local units, and half the object's width is 5, so the camera belongs 10 to
   // the right of the object.
   run("View.mount(Target, 2, 0, 0, false);");
   target->setPositionVector(plxVector(0, 0));
   target->updateSpatialConfig(true);
   window->updateMount(0.01f);
   EXPECT_VEC_NEAR(window->getCurrentCameraCentre(), 10, 0);  // force 0 holds the link point at the centre

   // The first name finds nothing. The second call has one number where a point needs two.
   run("View.mount(Nothing); View.mount(Target, 1);");
   EXPECT_TRUE(wasPrinted("plxSceneWindow::mount() - Couldn't find/Invalid object 'Nothing'."));
   EXPECT_TRUE(wasPrinted("plxSceneWindow::mount() - Invalid number of parameters!"));

   // A link point taken away under the camera lets the camera go.
   target->removeAllMountNodes();
   EXPECT_FALSE(window->getIsCameraMounted());
   // An update with no mount left has nothing to follow and still has to run without the link
   // point.
   window->updateMount(0.01f);

   run("View.mount(Target);");
   ASSERT_TRUE(window->getIsCameraMounted());
   run("Target.delete();");
   EXPECT_FALSE(window->getIsCameraMounted()) << "the object's removal dismounts the camera";
}

// A shake takes a magnitude and a time, and a new one replaces whatever is running.
TEST_F(ViewTest, ShakeRunsDownWithRealTime)
{
   window->startCameraShake(10.0f, 0.0f);
   EXPECT_TRUE(window->getIsCameraShaking());
   renderWithoutSwap();
   EXPECT_FALSE(window->getIsCameraShaking()) << "time 0 shakes one frame";
   window->startCameraShake(10.0f, 5.0f);
   // Zero magnitude and zero time stop the five-second shake at once, without waiting for a frame.
   window->startCameraShake(0.0f, 0.0f);
   EXPECT_FALSE(window->getIsCameraShaking());
   window->startCameraShake(1000.0f, 5.0f);
   // No time passes in this update, so the offset is that of the full magnitude: up to half of
   // 1000 to each side.
   window->updateCameraShake(kWidth, kHeight, 0.0f);
   const plxVector offset = window->getShakeOffset();
   EXPECT_LE(std::fabs(offset.x), 500.0f);
   EXPECT_LE(std::fabs(offset.y), 500.0f);
   EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y), 0.0f);
}

// The script calls take points and lists either as one string or as separate numbers. Wrong counts
// are reported and leave the state alone, which the checks after each refusal confirm.
TEST_F(ViewTest, ScriptFormsOfMasksPointsAndTheScene)
{
   run("View.setRenderLayers(\"0 3 40\");");
   // Layers 0 and 3 give 1 + 8 = 9, and the invalid 40 is left out without spoiling the others.
   EXPECT_EQ(window->getRenderLayerMask(), 9u);
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setRenderLayers() - Invalid layer specified (40); skipped!"));
   run("View.setRenderLayers(\"\");");
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setRenderLayers() - Invalid number of parameters!"));
   EXPECT_EQ(window->getRenderLayerMask(), 9u);
   run("View.setObjectMouseEventGroupFilter(1, 2, 99);");
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setObjectMouseEventGroupFilter() - Invalid group specified (99); skipped!"));
   run("View.setRenderMasks(5, 6);");
   // setRenderMasks takes the masks themselves: 5 is not layer 5 but the bits of layers 0 and 2.
   EXPECT_EQ(run("return View.getRenderLayerMask() SPC View.getRenderGroupMask();"), "5 6");

   window->setCurrentCameraArea(RectF(100, 200, kWidth, kHeight));
   // The view starts at (100, 200) at a scale of one, so window (10, 20) is world (110, 220).
   EXPECT_EQ(run("return View.getWorldPoint(10, 20);"), "110.000000 220.000000");
   EXPECT_EQ(run("return View.getWindowPoint(\"110 220\");"), "10.000000 20.000000");
   // The window begins at the canvas origin, so both have the same coordinates here.
   EXPECT_EQ(run("return View.getCanvasPoint(10, 20);"), "10 20");
   // World x 99 is one unit left of the view, which starts at 100.
   EXPECT_EQ(run("return View.getIsWindowPoint(\"100 200\") SPC View.getIsWindowPoint(99, 200);"), "1 0");
   EXPECT_EQ(run("return View.getWorldPoint(\"1 2 3\");"), "");
   EXPECT_TRUE(wasPrinted("plxSceneWindow::getWorldPoint() - Invalid number of parameters!"));
   run("View.setCurrentCameraPosition(\"inf 0\");");
   EXPECT_EQ(run("return View.getIsWindowPoint(0, 0);"), "0") << "a camera nowhere shows no point";
   // Puts back a finite camera, since the mouse position below is converted through it.
   window->setCurrentCameraArea(RectF(100, 200, kWidth, kHeight));
   run("View.setMousePosition(\"150 260\");");
   // The world point less the view's origin: 150 - 100 = 50 and 260 - 200 = 60.
   EXPECT_EQ(canvas->getCursorPosition(), Point2I(50, 60));
   EXPECT_EQ(run("return View.getMousePosition();"), "150.000000 260.000000");

   run("function View::onExtentChange(%this, %bounds) { $bounds = %bounds; } View.resize(1, 2, 3, 4);");
   EXPECT_EQ(run("return $bounds;"), "1 2 3 4") << "as asked, before the minimum extent";

   // One name does not exist and the other is an object of the wrong class. Both are refused with
   // the same message, and the window keeps the scene it had.
   run("View.setSceneGraph(NoScene); View.setSceneGraph(Canvas);");
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setSceneGraph() - Couldn't find object 'NoScene'."));
   EXPECT_TRUE(wasPrinted("plxSceneWindow::setSceneGraph() - Couldn't find object 'Canvas'."))
      << "only a scene graph is shown";
   EXPECT_EQ(run("return View.getSceneGraph();"), run("return ViewScene.getId();"));
   EXPECT_EQ(window->getSceneGraph(), scene);
   run("ViewScene.delete();");
   EXPECT_EQ(run("return View.getSceneGraph();"), "") << "a deleted scene lets its windows go";
}
