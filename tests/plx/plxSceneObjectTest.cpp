/*
 * Drives a plxSceneObject through text fields, C++ accessors and scene steps, and checks what each
 * leaves behind. Fields go in as strings and come back in the object's own format, so a read shows
 * both the conversion and any clamping. Geometry, motion and lifetime tests set the object up
 * first, then step the scene or refresh the spatial data before they read. The timer test moves
 * Sim time instead, since timers are Sim events. The datablock and namespace tests delete what
 * they register, because names and the default datablock are shared beyond one object.
 */
#include "core/memStream.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/plxFixture.h"
#include "support/conCapture.h"

namespace
{
// The datablock gets an id, then its name, then its place in the datablock group. The caller has
// to delete it, as nothing here does.
plxSceneObjectDatablock* makeDatablock(const char* name)
{
   plxSceneObjectDatablock* d = new plxSceneObjectDatablock;
   d->assignId();
   EXPECT_TRUE(d->registerObject(name));
   Sim::getDataBlockGroup()->addObject(d);
   return d;
}

// Walks from the object's own namespace towards the root. A space follows each name, the last one
// too, so the expected strings end in a space.
std::string chainOf(SimObject* object)
{
   std::string out;
   for (Namespace* ns = object->getNamespace(); ns; ns = ns->getParent())
      out += std::string(ns->getName()) + " ";
   return out;
}
}

// All rows run on one object, in order, so a refused value shows up as the value an earlier row
// left. Layer "32" reads back 3 because the row before set 3, and the two-number BlendColor keeps
// the colour set before it.
TEST_F(PlxTest, FieldsConvertTheirTextAndRunTheirSetters)
{
   plxSceneObject* o = makeObject();
   // The text written to a field and the text expected when it is read again. The two differ
   // wherever the setter clamps, reformats or refuses.
   struct Case
   {
      const char* field;
      const char* value;
      const char* readBack;
   } cases[] = {
      {"FlipX", "TRUE", "1"},     {"FlipX", "0", "0"},           {"FlipX", "0.5", "1"},
      {"FlipX", "yes", "0"},      {"MountForce", "abc", "0"},    {"Position", "4", "0.000 0.000"},
      {"Position", "5 6 7", "5.000 6.000"}, {"Size", "-4 3", "0.000 3.000"}, {"Rotation", "-90", "270"},
      {"Layer", "3", "3"},        {"Layer", "32", "3"},          {"GraphGroup", "-1", "0"},
      {"WorldLimitMode", "bounce", "BOUNCE"}, {"WorldLimitMode", "nowhere", ""},
      {"SrcBlendFactor", "dst_color", "DST_COLOR"}, {"CollisionDetectionMode", "CIRCLE", "CIRCLE"},
      {"CollisionDetectionMode", "square", "CIRCLE"}, {"Restitution", "2", "1"},
      {"Density", "-1", "0.01"},  {"BlendColor", "1 0.5 0.25", "1 0.5 0.25 1"},
      {"BlendColor", "1 0.5", "1 0.5 0.25 1"}, {"MaxLinearVelocity", "-4", "0"},
      {"CollisionPolyScale", "2 1", "1.000 1.000"}, {"CollisionPolyScale", "0.5 1", "0.500 1.000"},
   };
   for (const Case& c : cases) {
      set(o, c.field, c.value);
      // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
      // field and value name the row that failed.
      EXPECT_EQ(get(o, c.field), c.readBack) << c.field << " = " << c.value;
   }
   EXPECT_TRUE(o->getFlipX() == false);
   // Layer 3 gives the mask 1 << 3 = 8, so the refused layer 32 did not disturb the mask either.
   EXPECT_EQ(o->getLayerMask(), 8u);
   // The message comes from the "2 1" row. It prints six decimals, while the field itself reads
   // back with three.
   EXPECT_TRUE(wasPrinted("plxSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '2.000000,1.000000'."));

   set(o, "CollisionPolyList", "-1 -1 1 -1 0 1");
   EXPECT_EQ(get(o, "CollisionPolyList"), "-1.000 -1.000 1.000 -1.000 0.000 1.000");
   set(o, "CollisionPolyList", "-1 -1 1.5 -1 0 1");
   EXPECT_EQ(o->getPhysics().getCollisionPolyBasis().size(), 3u);
   set(o, "LinkPoints", "0.5 0 -1 1");
   EXPECT_EQ(get(o, "LinkPoints"), "0.500 0.000 -1.000 1.000");
   // Four numbers make two points, and each point becomes one mount node.
   EXPECT_EQ(o->getMountNodes().size(), 2u);
   set(o, "LinkPoints", "");
   // Empty text is a valid value here: it clears the link points instead of being refused.
   EXPECT_EQ(get(o, "LinkPoints"), "");
}

TEST_F(PlxTest, ACollisionPolygonFollowsEveryResizeAndFlipBeforeItIsRead)
{
   // The polygon is read long after the changes that shape it; it is the
   // one the last change describes, and the mass follows each change.
   plxSceneObject* o = makeObject(makeScene());
   set(o, "CollisionPolyList", "-1 -1 1 -1 0 1");
   set(o, "Size", "10 4");
   set(o, "FlipX", "1");
   set(o, "Size", "20 8");
   // Four changes have been made by now with no read between them, so this first read has to
   // reflect all of them.
   const Vector<plxVector>& poly = o->getPhysics().getCollisionPoly();
   // ASSERT stops the test here if the count is wrong, since the lines below index three points.
   ASSERT_EQ(poly.size(), 3u);
   // One flip reverses the order, which keeps the winding.
   EXPECT_VEC_NEAR(poly[0], 0, 4);
   // Half of 20 x 8 is (10, 4). Flipped in x, the basis points (-1,-1), (1,-1), (0,1) become
   // (10,-4), (-10,-4), (0,4), and read backwards they are the three expected points.
   EXPECT_VEC_NEAR(poly[1], -10, -4);
   EXPECT_VEC_NEAR(poly[2], 10, -4);
   // The triangle covers 20 x 8 / 2 = 80 units, so the mass comes to 0.01 per unit of area.
   EXPECT_NEAR(o->getPhysics().getMass(), 0.8f, 1e-5);
   set(o, "FlipY", "1");
   // With both flips on, the winding is right without a reversal, so the first basis point (-1,-1)
   // is first again and lands on (10, 4).
   EXPECT_VEC_NEAR(o->getPhysics().getCollisionPoly()[0], 10, 4);
   o->getPhysics().setCollisionPolyPrimitive(4);
   set(o, "Size", "2 2");
   EXPECT_EQ(o->getPhysics().getCollisionPolyBasis().size(), 4u);
   EXPECT_VEC_NEAR(o->getPhysics().getCollisionPoly()[0], 1, 1);
   // The square covers 2 x 2 = 4 units, which at the same 0.01 per unit gives 0.04.
   EXPECT_NEAR(o->getPhysics().getMass(), 0.04f, 1e-6);
}

// One object is resized, flipped, given a circle and turned, and each step builds on the state
// left by the one before.
TEST_F(PlxTest, SpatialDataFollowsSizeRotationFlipsAndCircle)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* o = makeObject(scene);
   set(o, "Size", "10 4");
   set(o, "Position", "100 50");
   // A copy, not a reference, so that the comparison after the flip is with the old rectangle.
   const RectF before = o->getAreaRect();
   // The position is the centre: 100 - 10 / 2 = 95.
   EXPECT_NEAR(before.point.x, 95, 1e-4);
   EXPECT_NEAR(before.extent.y, 4, 1e-4);
   EXPECT_VEC_NEAR(o->getLocalCorners()[0], -5, -2);
   set(o, "FlipX", "1");
   // A flip in x swaps the x of the corners but leaves the covered area alone, so corner 0 moves
   // from the left side to the right.
   EXPECT_VEC_NEAR(o->getLocalCorners()[0], 5, -2);
   EXPECT_VEC_NEAR(o->getLocalCorners()[1], -5, -2);
   EXPECT_TRUE(o->getAreaRect() == before);

   // A superscribed circle makes the clip rectangle taller and a little wider.
   set(o, "CollisionDetectionMode", "CIRCLE");
   set(o, "Size", "10 2");
   const RectF& area = o->getAreaRect();
   const RectF& clip = o->getWorldClipRect();
   // The circle through the corners of a 10 x 2 box has a diameter of sqrt(104), about 10.2. That
   // is far more than the height 2 and slightly more than the width 10.
   EXPECT_GT(clip.extent.y, area.extent.y);
   EXPECT_GT(clip.extent.x, area.extent.x);
   EXPECT_NEAR(clip.point.x + clip.extent.x * 0.5f, 100, 1e-3);

   set(o, "Rotation", "90");
   EXPECT_NEAR(o->getAreaRect().extent.x, 2, 1e-4);
   // Local coordinates run from -1 to 1 across the object. The point (1, 0) is 5 units from the
   // centre, and the quarter turn points it along +y, to (100, 55).
   EXPECT_VEC_NEAR(o->localToWorldPoint(plxVector(1, 0)), 100, 55);
   EXPECT_VEC_NEAR(o->worldToLocalPoint(plxVector(100, 55)), 1, 0);

   // setArea squares the object to the box, unrotated.
   o->setArea(plxVector(10, 20), plxVector(0, 0));
   o->updateSpatialConfig(true);
   // The corners were given larger one first. The box from (0, 0) to (10, 20) still has the centre
   // (5, 10), and the 90 degrees set above are gone.
   EXPECT_VEC_NEAR(o->getPosition(), 5, 10);
   EXPECT_VEC_NEAR(o->getSize(), 10, 20);
   EXPECT_EQ(o->getRotation(), 0.0f);
}

// The first step leaves a new object where it is. The second moves it by velocity times time: 10 x
// 0.25 = 2.5 units and 30 x 0.25 = 7.5 degrees.
TEST_F(PlxTest, ObjectsMoveFromTheirSecondStep)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* o = makeObject(scene);
   set(o, "LinearVelocity", "10 0");
   set(o, "AngularVelocity", "30");
   scene->updateScene(0.25f);
   EXPECT_VEC_NEAR(o->getPosition(), 0, 0);
   scene->updateScene(0.25f);
   EXPECT_VEC_NEAR(o->getPosition(), 2.5f, 0);
   EXPECT_NEAR(o->getRotation(), 7.5f, 1e-4);

   // Gravity from the scene: mass times the force, integrated per step.
   scene->setConstantForceVector(plxVector(0, 20), true);
   scene->updateScene(0.5f);
   // A force of 20 over half a second adds 10 to the y velocity, and x keeps the 10 it had.
   EXPECT_VEC_NEAR(o->getPhysics().getLinearVelocity(), 10, 10);
   // Immovable objects ignore it.
   o->getPhysics().setImmovable(true);
   scene->updateScene(0.5f);
   EXPECT_VEC_NEAR(o->getPhysics().getLinearVelocity(), 10, 10);
}

// A lifetime ends in two stages: the step in which it runs out marks the object for deletion, and
// the next step removes it.
TEST_F(PlxTest, LifetimesEndInTheStepTheyRunOut)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* o = makeObject(scene);
   plxSceneObject* forever = makeObject(scene);
   set(o, "Lifetime", "1.0");
   set(forever, "Lifetime", "-2");
   // A negative lifetime switches the countdown off, so this object outlives the steps below.
   EXPECT_FALSE(forever->getLifetimeActive());
   // The id is kept because the pointer must not be used once the object is gone.
   const SimObjectId id = o->getId();
   for (int i = 0; i < 3; i++)
      scene->updateScene(0.25f);
   // Three steps make 0.75 of the 1.0 seconds.
   EXPECT_FALSE(o->getSafeDeletePending());
   scene->updateScene(0.25f);
   EXPECT_TRUE(o->getSafeDeletePending());
   EXPECT_FALSE(o->getLifetimeActive());
   scene->updateScene(0.25f);
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_TRUE(Sim::findObject(forever->getId()));

   // Editing holds the lifetime.
   set(forever, "Lifetime", "0.1");
   scene->setEditCount(1);
   scene->updateScene(0.5f);
   // The half-second step is longer than the 0.1 seconds left, yet the countdown has not moved.
   EXPECT_NEAR(forever->getLifetime(), 0.1f, 1e-6);
}

TEST_F(PlxTest, TimersRepeatOnSimTimeAndRefuseEndlessPeriods)
{
   // The callback switches its own timer off at the third tick, so the timer has to cope with
   // being cancelled while it runs.
   Con::evaluate("function PlxTicking::onTimer(%this) { $ticks++; if ($ticks == 3) %this.setTimerOff(); }");
   plxSceneObject* o = makeObject(nullptr, "PlxTicking");
   Con::setIntVariable("$ticks", 0);
   // The period is cut to whole milliseconds: 99.9 becomes 99, so nothing happens at 98 and the
   // first tick comes at 99.
   ASSERT_TRUE(o->setTimerOn("99.9"));
   Sim::advanceTime(98);
   EXPECT_EQ(Con::getIntVariable("$ticks"), 0);
   Sim::advanceTime(1);
   EXPECT_EQ(Con::getIntVariable("$ticks"), 1);
   Sim::advanceTime(1000);
   // A further 1000 ms would hold ten periods of 99 ms, but the callback stops the count at 3.
   // Event id 0 then means that no timer is set.
   EXPECT_EQ(Con::getIntVariable("$ticks"), 3);
   EXPECT_EQ(o->getTimerEventId(), 0u);

   // A period under a millisecond would run for ever within one advance.
   for (const char* period : {"0.5", "abc", "-3", "nan"}) {
      EXPECT_FALSE(o->setTimerOn(period)) << period;
      EXPECT_EQ(o->getTimerEventId(), 0u);
   }
   // Replacing a timer cancels the old one; deleting the object cancels it.
   ASSERT_TRUE(o->setTimerOn("50"));
   const U32 first = o->getTimerEventId();
   ASSERT_TRUE(o->setTimerOn("70"));
   EXPECT_FALSE(Sim::isEventPending(first));
   // The id is read before the deletion, as the object cannot be asked afterwards.
   const U32 second = o->getTimerEventId();
   o->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(second));
}

// The chain runs from the most specific name to the engine class: object name, class, superclass,
// then the C++ classes. Both script classes are set before registerObject, and the chain is read
// after it.
TEST_F(PlxTest, NamespacesChainNameClassAndSuperclass)
{
   plxSceneObject* o = new plxSceneObject;
   set(o, "class", "PlxShip");
   set(o, "superclass", "PlxVessel");
   ASSERT_TRUE(o->registerObject("PlxFlagship"));
   EXPECT_EQ(chainOf(o), "PlxFlagship PlxShip PlxVessel plxSceneObject SimObject ");
   // Links are counted: the first object's removal leaves the second's chain.
   plxSceneObject* twin = new plxSceneObject;
   set(twin, "class", "PlxShip");
   set(twin, "superclass", "PlxVessel");
   // The twin is registered without a name, so its chain starts at the class.
   ASSERT_TRUE(twin->registerObject());
   o->deleteObject();
   EXPECT_EQ(chainOf(twin), "PlxShip PlxVessel plxSceneObject SimObject ");
   twin->deleteObject();

   plxSceneGraph* scene = new plxSceneGraph;
   set(scene, "class", "PlxLevel");
   ASSERT_TRUE(scene->registerObject("PlxLevelOne"));
   EXPECT_EQ(chainOf(scene), "PlxLevelOne PlxLevel plxSceneGraph SimSet SimObject ");
   scene->deleteObject();
}

// Applying a datablock copies its fields to the object, and later changes follow for as long as
// the object stays configured by it. The blocks below share the two datablocks, so their order
// matters.
TEST_F(PlxTest, ConfigDatablocksApplyAndPropagateTheirFields)
{
   plxSceneObjectDatablock* config = makeDatablock("PlxConfig");
   plxSceneObjectDatablock* defaults = makeDatablock("PlxDefaults");
   set(config, "Layer", "3");
   set(config, "Size", "20 20");
   set(config, "CustomThing", "7");
   plxSceneObject* o = makeObject();
   set(o, "Size", "5 5");
   set(o, "config", "PlxConfig");
   EXPECT_EQ(o->getLayer(), 3);
   EXPECT_EQ(o->getLayerMask(), 8u);
   // The datablock wins over the size set by hand before it was applied, and a field unknown to
   // the class is copied as well.
   EXPECT_VEC_NEAR(o->getSize(), 20, 20);
   EXPECT_EQ(get(o, "CustomThing"), "7");
   EXPECT_EQ(o->getConfigDatablockName(), std::string("PlxConfig"));

   // Changing the datablock changes every object that applied it.
   set(config, "Visible", "0");
   EXPECT_FALSE(o->getVisible());

   // Fields the default datablock holds with the same value are left alone.
   callConsoleFunction("setDefaultSceneObjectDatablock", {"PlxDefaults"});
   plxSceneObject* p = makeObject();
   set(p, "Size", "5 5");
   set(defaults, "Size", "20 20");
   p->applyConfigDatablock("PlxConfig");
   // Size is "20 20" in both the default and the applied datablock, so the object keeps its own 5
   // x 5. Layer was set in the applied one alone and is copied.
   EXPECT_VEC_NEAR(p->getSize(), 5, 5);
   EXPECT_EQ(p->getLayer(), 3);

   // An empty name removes the configuration but keeps what it set.
   o->applyConfigDatablock("");
   EXPECT_EQ(o->getConfigDatablock(), nullptr);
   EXPECT_EQ(o->getLayer(), 3);
   set(config, "Visible", "1");
   // The datablock is visible again, but this object no longer follows it, while the second one
   // still does.
   EXPECT_FALSE(o->getVisible());
   EXPECT_TRUE(p->getVisible());

   // A deleted datablock is forgotten by the objects that use it.
   config->deleteObject();
   EXPECT_EQ(p->getConfigDatablock(), nullptr);
   callConsoleFunction("setDefaultSceneObjectDatablock", {"NoSuchDatablock"});
   // An unknown name leaves the default datablock as it was. Deleting that datablock is what
   // clears it.
   EXPECT_EQ(plxSceneObjectDatablock::getDefaultDatablock(), defaults);
   defaults->deleteObject();
   EXPECT_EQ(plxSceneObjectDatablock::getDefaultDatablock(), nullptr);
}

// Whether a field is written depends on the object's state: mount fields need a mount, and the
// mass needs automatic mass to be off.
TEST_F(PlxTest, WritingAsScriptLeavesOutWhatNeedNotBeWritten)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* child = makeObject(scene);
   set(parent, "Rotation", "30");
   set(parent, "MountRotation", "10");
   set(parent, "mountID", "12");
   set(child, "Rotation", "75");
   // A result of -1 would mean that the mount failed, and the checks below need it in place.
   ASSERT_NE(child->mount(parent, plxVector(), 0, true, false, true, true), -1);

   EXPECT_FALSE(child->shouldWriteField("scenegraph", "5"));
   EXPECT_FALSE(child->shouldWriteField("Mass", "1"));
   EXPECT_TRUE(child->shouldWriteField("MountForce", "0"));
   EXPECT_FALSE(parent->shouldWriteField("MountForce", "0"));
   EXPECT_FALSE(parent->shouldWriteField("mountOwned", "1"));
   set(parent, "AutoMassInertia", "0");
   EXPECT_TRUE(parent->shouldWriteField("mass", "1"));

   U8 buffer[16384] = {};
   MemStream out(sizeof(buffer), buffer);
   child->writeFields(out, 0);
   // The text length is the stream position, not the size of the buffer.
   const std::string text(reinterpret_cast<char*>(buffer), out.getPosition());
   // The rotation is written relative to the mount: 75 - 30 for the parent - 10 for its mount
   // rotation = 35.
   EXPECT_NE(text.find("Rotation = \"35\""), std::string::npos) << text;
   EXPECT_NE(text.find("mountToID = \"12\""), std::string::npos) << text;
   EXPECT_EQ(text.find("scenegraph"), std::string::npos);
}
