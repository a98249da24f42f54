// The create tools without a display: a click, a drag and its flips, the
// snapped start, ctrl and shift while dragging, short drags, the default
// sizes each tool gives, the history step and its undo and redo, and the
// refusals (no tile map, a zero design resolution, a zero-height size).
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilder3DShapeTool.h"
#include "editors/levelBuilder/tools/levelBuilderAnimatedSpriteTool.h"
#include "editors/levelBuilder/tools/levelBuilderChunkedSpriteTool.h"
#include "editors/levelBuilder/tools/levelBuilderParticleTool.h"
#include "editors/levelBuilder/tools/levelBuilderPathTool.h"
#include "editors/levelBuilder/tools/levelBuilderSceneObjectTool.h"
#include "editors/levelBuilder/tools/levelBuilderScrollerTool.h"
#include "editors/levelBuilder/tools/levelBuilderStaticSpriteTool.h"
#include "editors/levelBuilder/tools/levelBuilderTextObjectTool.h"
#include "editors/levelBuilder/tools/levelBuilderTileMapTool.h"
#include "editors/levelBuilder/tools/levelBuilderTriggerTool.h"
#include "plx/content/plxTextObject.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/plxFixture.h"
#include "plx/tiles/plxTileMap.h"

namespace
{
// Drives the create tools by calling their mouse handlers with hand-built status records, then
// checks the object made, the scene edit and the undo history. The fixture ties one window, one
// scene edit and one scene together, and its helper adds and activates a tool on that edit before
// use. A press makes a hidden object, a long enough drag shows and sizes it, and the release hands
// it over; a script callback then stores its id in $created, where lastCreated() looks it up. Some
// tests call createObject() directly and so skip the mouse handling.
constexpr U8 kShift = 0x01;
constexpr U8 kCtrl = 0x04;

/// A record at a world point, the drag (if any) begun at `from`, covering
/// four pixels a world unit unless told otherwise.
LevelBuilderMouseStatus at(F32 x, F32 y, Point2F from = Point2F(0, 0), bool dragging = false, U8 modifier = 0,
                           F32 pixelsPerUnit = 4.0f)
{
   LevelBuilderMouseStatus s;
   s.worldPoint.set(x, y);
   s.guiEvent.modifier = modifier;
   // Without the flag both rectangles keep their defaults and `from` is ignored, so the record
   // stands for a plain press or release.
   if (dragging) {
      s.dragging = true;
      // The extent is signed: a drag from (10, 10) to (2.5, 7.5) gives -7.5 by -2.5, which is how
      // a record carries the direction the flip cases depend on.
      s.dragRectWorld = RectF(from.x, from.y, x - from.x, y - from.y);
      // The same drag in pixels, fractions dropped toward zero: -7.5 by -2.5 units at four pixels
      // each is -30 by -10. A lower scale makes a drag short on screen while its world points stay
      // put.
      s.dragRect = RectI(0, 0, S32((x - from.x) * pixelsPerUnit), S32((y - from.y) * pixelsPerUnit));
   }
   return s;
}
}

class CreateToolTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      // Defined on the base create tool, so that tools derived from it reach the same callback
      // through the script class chain.
      Con::evaluate("function LevelBuilderCreateTool::onObjectCreated(%this, %id, %class)"
                    "{ $created = %id; $createdClass = %class; $createdCount++; }");
      // Cleared so that lastCreated() cannot pick up an id reported before this test began.
      Con::setVariable("$created", "0");
      Con::setIntVariable("$createdCount", 0);
      scene = makeScene("EditScene");
      edit = make<LevelBuilderSceneEdit>("Edit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("EditWindow", Sim::getRootGroup());
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      // 100 by 75 units in a 400 by 300 window is four pixels a unit, the scale at() assumes by
      // default. The expected default sizes rest on this camera as well.
      window->setCurrentCameraPosition(0, 0, 100, 75);
   }

   // Makes a tool and puts it in charge of the fixture's edit. The checks are EXPECT because
   // ASSERT cannot be used in a function that returns a value, so a failed activation is reported
   // and the test still runs on.
   template <class T>
   T* useTool()
   {
      T* tool = make<T>(nullptr, Sim::getRootGroup());
      EXPECT_TRUE(edit->addTool(tool, false));
      EXPECT_TRUE(edit->activateTool(tool));
      return tool;
   }

   // Null when $created names no object, or names one that is not a scene object, because the cast
   // then fails.
   plxSceneObject* lastCreated() { return dynamic_cast<plxSceneObject*>(Sim::findObject(Con::getVariable("$created"))); }
   UndoManager* history() { return edit->getUndoManager(); }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
};

TEST_F(CreateToolTest, AClickMakesADefaultObjectAtTheReleasePointAndOneUndoableStep)
{
   LevelBuilderSceneObjectTool* tool = useTool<LevelBuilderSceneObjectTool>();
   ASSERT_TRUE(tool->onMouseDown(window, at(2.3f, 3.3f)));
   // Taken between press and release, the only stretch in which the tool holds the object; after
   // the release this getter returns null.
   plxSceneObject* made = tool->getCreatedObject();
   ASSERT_NE(made, nullptr);
   EXPECT_FALSE(made->getVisible()) << "hidden until shown";
   EXPECT_TRUE(edit->isAcquiredObject(made));
   EXPECT_EQ(made->getSceneGraph(), scene);

   // The record says dragging, but the drag has no length, so the release must still count as a
   // click and give the default size.
   ASSERT_TRUE(tool->onMouseUp(window, at(2.3f, 3.3f, Point2F(2.3f, 3.3f), true)));
   EXPECT_EQ(tool->getCreatedObject(), nullptr) << "handed over";
   ASSERT_EQ(lastCreated(), made);
   EXPECT_STREQ(Con::getVariable("$createdClass"), "plxSceneObject");
   EXPECT_TRUE(made->getVisible());
   EXPECT_TRUE(made->getDebugMask() & (1u << 2));
   EXPECT_VEC_NEAR(made->getSize(), 16.0f, 16.0f);
   EXPECT_VEC_NEAR(made->getPosition(), 2.3f, 3.3f);
   EXPECT_FALSE(made->getFlipX() || made->getFlipY());
   // Press and release together leave a single step, so one undo takes back the whole creation.
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_STREQ(history()->getNextUndoName(), "Create Object");

   edit->undoStep();
   // Undo parks the object in the recycle bin instead of deleting it. That keeps `made` valid here
   // and lets redo put the very same object back.
   EXPECT_TRUE(edit->isInRecycleBin(made));
   EXPECT_FALSE(edit->isAcquiredObject(made));
   EXPECT_EQ(made->getSceneGraph(), nullptr);
   edit->redoStep();
   EXPECT_FALSE(edit->isInRecycleBin(made));
   EXPECT_EQ(made->getSceneGraph(), scene);
   EXPECT_TRUE(edit->isAcquiredObject(made)) << "acquired again, as it was";

   // An object deleted elsewhere takes its step out of the history.
   made->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
   EXPECT_EQ(history()->getRedoCount(), 0u);
}

TEST_F(CreateToolTest, DragsFlipAndKeepToCtrlAndShift)
{
   LevelBuilderSceneObjectTool* tool = useTool<LevelBuilderSceneObjectTool>();
   const Point2F press(10, 10);
   // Without modifiers the box spans press to release: (10, 10) to (2.5, 7.5) is 7.5 by 2.5 around
   // (6.25, 8.75). With ctrl the press is the centre, so a travel of 3.5 by 2.5 doubles to 7 by 5.
   // With shift the square default of 16 by 16 sets the aspect, so the 2.5 height grows to 7.5 and
   // the centre moves to (13.75, 13.75).
   struct Case
   {
      const char* what;
      Point2F to;
      U8 modifier;
      Point2F size, centre;
      bool flipX, flipY;
   } cases[] = {
      {"up and to the left flips both", Point2F(2.5f, 7.5f), 0, Point2F(7.5f, 2.5f), Point2F(6.25f, 8.75f), true, true},
      {"down and to the right flips none", Point2F(17.5f, 12.5f), 0, Point2F(7.5f, 2.5f), Point2F(13.75f, 11.25f), false,
       false},
      {"ctrl grows around the press", Point2F(13.5f, 12.5f), kCtrl, Point2F(7.0f, 5.0f), Point2F(10, 10), false, false},
      {"shift keeps the default's aspect", Point2F(17.5f, 12.5f), kShift, Point2F(7.5f, 7.5f), Point2F(13.75f, 13.75f),
       false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(tool->onMouseDown(window, at(press.x, press.y, press, false, c.modifier)));
      // Kept in a local because the release makes the tool let go of the object, and the size
      // checks come after it.
      plxSceneObject* made = tool->getCreatedObject();
      ASSERT_TRUE(tool->onMouseDragged(window, at(c.to.x, c.to.y, press, true, c.modifier)));
      EXPECT_TRUE(made->getVisible()) << "shown once the drag is long enough";
      ASSERT_TRUE(tool->onMouseUp(window, at(c.to.x, c.to.y, press, true, c.modifier)));
      EXPECT_VEC_NEAR(made->getSize(), c.size.x, c.size.y);
      EXPECT_VEC_NEAR(made->getPosition(), c.centre.x, c.centre.y);
      EXPECT_EQ(made->getFlipX(), c.flipX);
      EXPECT_EQ(made->getFlipY(), c.flipY);
   }
   // One step for each of the four cases; the drag events in between add none.
   EXPECT_EQ(history()->getUndoCount(), 4u);
}

TEST_F(CreateToolTest, ThePressSnapsToTheGridAndShortDragsAreClicks)
{
   LevelBuilderSceneObjectTool* tool = useTool<LevelBuilderSceneObjectTool>();
   edit->setGridSizeX(5);
   edit->setGridSizeY(5);
   edit->setSnapThreshold(1);
   // With lines every 5 units and a threshold of 1, 4.6 is 0.4 from 5 and 9.3 is 0.7 from 10, so
   // both axes snap.
   ASSERT_TRUE(tool->onMouseDown(window, at(4.6f, 9.3f)));
   EXPECT_VEC_NEAR(tool->getCreateStart(), 5.0f, 10.0f);
   // Finishes the first object so that the next press starts a fresh one.
   tool->onMouseUp(window, at(4.6f, 9.3f));
   // 7.5 lies 2.5 from both 5 and 10, beyond the threshold, so x stays while y still snaps: the
   // axes are judged separately.
   ASSERT_TRUE(tool->onMouseDown(window, at(7.5f, 9.3f)));
   EXPECT_VEC_NEAR(tool->getCreateStart(), 7.5f, 10.0f);
   plxSceneObject* made = tool->getCreatedObject();

   // Two world units, but under four pixels on screen.
   const Point2F from(7.5f, 9.3f);
   // At one pixel a unit the travel of -1.5 by -1.3 becomes -1 by -1 pixels. The handler returns
   // false and the object stays hidden.
   EXPECT_FALSE(tool->onMouseDragged(window, at(6.0f, 8.0f, from, true, 0, 1.0f)));
   EXPECT_FALSE(made->getVisible());
   ASSERT_TRUE(tool->onMouseUp(window, at(6.0f, 8.0f, from, true, 0, 1.0f)));
   EXPECT_VEC_NEAR(made->getSize(), 16.0f, 16.0f);
   // The object sits at the release point, not at the snapped press of (7.5, 10).
   EXPECT_VEC_NEAR(made->getPosition(), 6.0f, 8.0f);
   // The pointer went up and to the left, which would flip both axes if this counted as a drag.
   EXPECT_FALSE(made->getFlipX() || made->getFlipY());
   EXPECT_FALSE(tool->onMouseUp(window, at(6.0f, 8.0f))) << "nothing left to finish";
}

TEST_F(CreateToolTest, DefaultSizesFollowCameraResolutionAndConfiguration)
{
   LevelBuilderSceneObjectTool* tool = useTool<LevelBuilderSceneObjectTool>();
   edit->setDesignResolution(0, 0);
   // One bad number refuses the pair as a whole; the valid 300 is not taken over.
   edit->setDesignResolution(-4, 300);
   EXPECT_EQ(edit->getDesignResolution(), Point2I(800, 600)) << "non-positive resolutions are refused";

   set(scene, "cameraSize", "200 150");
   plxSceneObject* made = tool->createObject(window, Point2F(1, 2));
   ASSERT_NE(made, nullptr);
   // The default size grows with camera width over design width: 100 / 800 gave 16 in the click
   // test, and 200 / 800 gives 32 here.
   EXPECT_VEC_NEAR(made->getSize(), 32.0f, 32.0f);
   EXPECT_VEC_NEAR(made->getPosition(), 1.0f, 2.0f);
   EXPECT_TRUE(edit->isAcquiredObject(made));
   EXPECT_EQ(lastCreated(), made);
   EXPECT_EQ(history()->getUndoCount(), 1u);

   set(scene, "cameraSize", "");
   // With the scene's camera size emptied the window's 100 units count again, and 100 / 400 gives
   // the same 32.
   edit->setDesignResolution(400, 300);
   EXPECT_VEC_NEAR(tool->createObject(window, Point2F(0, 0))->getSize(), 32.0f, 32.0f);

   // A configuration's "size" of exactly two numbers wins; a zero height
   // leaves the shift aspect at 1 instead of an infinity.
   plxSceneObjectDatablock* config = make<plxSceneObjectDatablock>("CreateConfig", Sim::getRootGroup());
   tool->setConfigDatablock("CreateConfig");
   set(config, "size", "4 0");
   // The press has to come first, as the aspect is read while a creation is under way. Dividing 4
   // by 0 would otherwise feed an infinity into shift drags.
   ASSERT_TRUE(tool->onMouseDown(window, at(10, 10)));
   EXPECT_FLOAT_EQ(tool->getAspectRatio(), 1.0f);
   EXPECT_VEC_NEAR(tool->getDefaultObjectSize(window), 4.0f, 0.0f);
   tool->onMouseUp(window, at(10, 10));

   // Turns off the step that puts a new object into the edit's acquired set; creation and sizing
   // work as before.
   tool->setAcquireCreatedObjects(false);
   edit->relinquishObject(nullptr);
   set(config, "size", "6 3");
   made = tool->createObject(window, Point2F(0, 0));
   EXPECT_VEC_NEAR(made->getSize(), 6.0f, 3.0f);
   EXPECT_FALSE(edit->isAcquiredObject(made));

   // Without a scene there is nothing to create in.
   window->detachSceneGraph();
   // Both ways in have to refuse: the direct call with null, the press with false.
   EXPECT_EQ(tool->createObject(window, Point2F(0, 0)), nullptr);
   EXPECT_FALSE(tool->onMouseDown(window, at(0, 0)));
}

// Runs the tools through one loop by their base class, so a tool that builds the wrong class or
// reports the wrong name fails under its own trace.
TEST_F(CreateToolTest, EachToolMakesItsKindWithItsNameAndDefaultSize)
{
   struct Case
   {
      LevelBuilderCreateTool* tool;
      const char* name;
      const char* className;
      // A width of 0 marks a size that is not checked. The others are the tool's own default: most
      // follow the camera rule, while the text tool's 12 is its line height.
      Point2F size;
   } cases[] = {
      {make<LevelBuilder3DShapeTool>(), "3D Shape Tool", "plxShape3D", Point2F(16, 16)},
      {make<LevelBuilderAnimatedSpriteTool>(), "Animated Sprite Tool", "plxAnimatedSprite", Point2F(0, 0)},
      {make<LevelBuilderChunkedSpriteTool>(), "Chunked Sprite Tool", "plxChunkedSprite", Point2F(10, 10)},
      {make<LevelBuilderParticleTool>(), "Particle Effect Tool", "plxParticleEffect", Point2F(16, 16)},
      {make<LevelBuilderPathTool>(), "Path Tool", "plxPath", Point2F(10, 10)},
      {make<LevelBuilderSceneObjectTool>(), "Scene Object Tool", "plxSceneObject", Point2F(16, 16)},
      {make<LevelBuilderScrollerTool>(), "Scroller Tool", "plxScroller", Point2F(16, 16)},
      {make<LevelBuilderStaticSpriteTool>(), "Static Sprite Tool", "plxStaticSprite", Point2F(16, 16)},
      {make<LevelBuilderTextObjectTool>(), "Text Object Tool", "plxTextObject", Point2F(1, 12)},
      {make<LevelBuilderTriggerTool>(), "Trigger Tool", "plxTrigger", Point2F(16, 16)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The table makes the tools without a group, so each joins the root group here, before the
      // edit takes it.
      Sim::getRootGroup()->addObject(c.tool);
      ASSERT_TRUE(edit->addTool(c.tool, false));
      ASSERT_TRUE(edit->activateTool(c.tool));
      EXPECT_STREQ(c.tool->getToolName(), c.name);
      plxSceneObject* made = c.tool->createObject(window, Point2F(0, 0));
      ASSERT_NE(made, nullptr);
      EXPECT_STREQ(made->getClassName(), c.className);
      EXPECT_TRUE(made->getVisible());
      // An animated sprite without an animation has no frame to measure.
      if (c.size.x > 0.0f)
         EXPECT_VEC_NEAR(made->getSize(), c.size.x, c.size.y);
   }
   // The history belongs to the edit and not to the tool, so the steps add up across ten
   // activations.
   EXPECT_EQ(history()->getUndoCount(), 10u);
}

TEST_F(CreateToolTest, TheTextToolKeepsTheLineHeightOnlyWhileDragging)
{
   LevelBuilderTextObjectTool* tool = useTool<LevelBuilderTextObjectTool>();
   ASSERT_TRUE(tool->onMouseDown(window, at(10, 10)));
   plxTextObject* text = dynamic_cast<plxTextObject*>(tool->getCreatedObject());
   ASSERT_NE(text, nullptr);
   // Two drag events before the release, so the line height has to survive repeated resizing. The
   // drag box ends at 20 by 30, yet the height stays 12.
   tool->onMouseDragged(window, at(20, 20, Point2F(10, 10), true));
   tool->onMouseDragged(window, at(30, 40, Point2F(10, 10), true));
   tool->onMouseUp(window, at(30, 40, Point2F(10, 10), true));
   EXPECT_FLOAT_EQ(text->getLineHeight(), 12.0f);
   // Once the object is released, doubling its height has to double the line height, 12 to 24.
   text->setSizeVector(plxVector(text->getSize().x, text->getSize().y * 2.0f));
   EXPECT_FLOAT_EQ(text->getLineHeight(), 24.0f) << "scaling follows the size again once created";
}

TEST_F(CreateToolTest, SettingsRefuseWhatTheyCannotUse)
{
   LevelBuilderTileMapTool* tiles = useTool<LevelBuilderTileMapTool>();
   // Counted before the refused press, to show that no half-made object is left in the scene.
   const U32 before = scene->getSceneObjectCount();
   EXPECT_FALSE(tiles->onMouseDown(window, at(0, 0)));
   EXPECT_TRUE(wasPrinted("LevelBuilderTileMapTool::createObject - No tile map for creating tile layers."));
   EXPECT_EQ(scene->getSceneObjectCount(), before);

   plxTileMap* map = make<plxTileMap>("CreateTiles", Sim::getRootGroup());
   scene->addToScene(map);
   // A scene is a real object of the wrong class, so this tests the type check and not a failed
   // lookup.
   tiles->setTileMap(scene);
   EXPECT_EQ(tiles->getTileMap(), nullptr) << "a scene is no tile map";
   tiles->setTileMap(map);
   EXPECT_EQ(tiles->getTileMap(), map);
   EXPECT_FALSE(tiles->setTileLayerFile("no/such/layer.lyr"));
   EXPECT_TRUE(wasPrinted("LevelBuilderTileMapTool::setTileLayer - Invalid tile layer file: no/such/layer.lyr"));
   EXPECT_EQ(tiles->createObject(window, Point2F(0, 0)), nullptr) << "a layer that fails to load is no object";
   // The failed creation must not leave an empty layer behind in the map either.
   EXPECT_EQ(map->getTileLayerCount(), 0u);

   // The remaining tools are never added to the edit, as their setters are checked on their own.
   LevelBuilderStaticSpriteTool* sprites = make<LevelBuilderStaticSpriteTool>(nullptr, Sim::getRootGroup());
   // "Edit" names the fixture's scene edit, so the name is found and only its class is wrong. The
   // name "nothing" below covers the case where no object is found.
   EXPECT_FALSE(sprites->setImageMap("Edit", 2));
   EXPECT_TRUE(wasPrinted("LevelBuilderStaticSpriteTool::setImageMap - Invalid image map: Edit"));
   LevelBuilderAnimatedSpriteTool* animated = make<LevelBuilderAnimatedSpriteTool>(nullptr, Sim::getRootGroup());
   EXPECT_FALSE(animated->setAnimation("nothing"));
   EXPECT_TRUE(wasPrinted("LevelBuilderAnimatedSpriteTool::setAnimation - Invalid animation: nothing"));
   LevelBuilderParticleTool* particles = make<LevelBuilderParticleTool>(nullptr, Sim::getRootGroup());
   EXPECT_FALSE(particles->setEffect("missing.eff"));
   EXPECT_TRUE(wasPrinted("LevelBuilderParticleTool::setEffect - Invalid effect file: missing.eff"));
   LevelBuilder3DShapeTool* shapes = make<LevelBuilder3DShapeTool>(nullptr, Sim::getRootGroup());
   EXPECT_FALSE(shapes->setShape("missing.kln"));
   EXPECT_TRUE(wasPrinted("LevelBuilder3DShapeTool::setShape - Invalid shape file: missing.kln."));
}
