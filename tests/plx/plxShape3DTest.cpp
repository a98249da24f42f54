// 3D shape scene objects: loading a shape with its one thread, the refusals
// of every operation without a shape or animations, playing sequences,
// the script vector forms and their axis order, ticks that turn the model
// and raise triggers, the "2DS3" record, and the shape drawn by a scene
// window into the rectangle the object covers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/str.h"
#include "core/memStream.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeFile.h"
#include "kiln/kilnShapeInstance.h"
#include "kiln/kilnThread.h"
#include "plx/content/plxShape3D.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/plxStreamFixture.h"
#include "plxViewFixture.h"

namespace
{
using kilnfile::Shape;

enum : U32
{
   // Set in a trigger's state word when passing it turns the state on. The low bits are a mask in
   // which state n is bit n - 1, so 4 means state 3 and 1 means state 1.
   TriggerOn = 1u << 31,
};

/// The square of the kiln tests, wound clockwise as a viewer looking along
/// y sees it (shapes draw with clockwise front faces), filling its bounds.
Shape facingSquare()
{
   Shape s = kilnfile::squareShape();
   // The order is top left, top right, bottom left, bottom right in x and z. Swapping two of the
   // corners reverses the winding and turns the face away from the viewer.
   s.meshes[0].verts = {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
   return s;
}

/// The facing square with two sequences that move nothing: "spin", cyclic,
/// whose triggers turn on states 3 and 1 at the same position, and "lift",
/// not cyclic.
Shape animatedSquare()
{
   Shape s = facingSquare();
   // State 3 is listed before state 1 on purpose: the trigger test expects 1 first, which shows
   // that the order raised comes from the state number and not from this list.
   s.triggers = {{4 | TriggerOn, 0.3f}, {1 | TriggerOn, 0.3f}};
   kilnfile::Sequence spin;
   spin.nameIndex = 3;
   spin.flags = 16 | 32; // cyclic, and a path, which is what fires triggers
   spin.numKeyframes = 2;
   spin.duration = 1.0f;
   spin.numTriggers = 2;
   kilnfile::Sequence lift;
   lift.nameIndex = 4;
   lift.numKeyframes = 2;
   lift.duration = 1.0f;
   // The order here fixes the indices the tests play by: spin is 0 and lift is 1.
   s.sequences = {spin, lift};
   // The nameIndex values 3 and 4 count from zero into this list, so a name inserted before "spin"
   // would rename both sequences.
   s.names = {"root", "square", "detail64", "spin", "lift"};
   return s;
}

// Serializes the shape and stores it in the test's directory under the same relative name that
// setShape is later given.
void putShape(const TempDir& dir, const std::string& name, const Shape& shape)
{
   const kilnfile::Bytes bytes = kilnfile::writeShape(shape);
   dir.put(name, std::string(bytes.begin(), bytes.end()));
}

// The object holds angles and angular speeds in radians while scripts give degrees, so expected
// values pass through here: 90 becomes about 1.5708.
F32 radians(F32 degrees)
{
   return degrees * F32(M_PI / 180.0);
}
}

// Evaluates p three times, so pass an expression without side effects. The do/while makes the
// three checks one statement, which keeps it usable as the body of an if or a loop.
#define EXPECT_POINT_NEAR(p, ex, ey, ez)   \
   do {                                    \
      EXPECT_NEAR((p).x, (ex), 1e-4) << #p; \
      EXPECT_NEAR((p).y, (ey), 1e-4) << #p; \
      EXPECT_NEAR((p).z, (ez), 1e-4) << #p; \
   } while (0)

// Fixture for the tests that need no drawing. It offers one shape with sequences and one without,
// and a scene to put objects in.
class Shape3DTest : public PlxFileTest
{
protected:
   void SetUp() override
   {
      PlxFileTest::SetUp();
      // Comes before any setShape call, since the resource manager can build a shape only from a
      // file type that has been registered with it.
      KilnShape::registerResourceType();
      putShape(mDir, "shapes/spin.kln", animatedSquare());
      putShape(mDir, "shapes/still.kln", facingSquare());
      scene = makeScene();
   }
   void TearDown() override
   {
      // The objects let go of their shapes before the resource manager goes.
      Sim::shutdown();
      PlxFileTest::TearDown();
   }

   // Puts a new object in the scene and then loads the file. A null file gives an object without a
   // shape, which the refusal and load tests start from. A failed load is reported but does not
   // end the test, so the object is returned either way.
   plxShape3D* shapeObject(const char* file = "shapes/spin.kln")
   {
      plxShape3D* object = make<plxShape3D>(nullptr, Sim::getRootGroup());
      scene->addToScene(object);
      if (file) {
         EXPECT_TRUE(object->setShape(file));
      }
      return object;
   }

   // Takes the scene graph from the object itself, so the object must already be in a scene. The
   // list handed over is empty because these records are loaded one at a time, outside a whole
   // scene.
   static bool loadInto(plxSceneObject* object, const std::string& bytes)
   {
      Reader in(bytes);
      Vector<plxSceneObject*> none;
      return object->loadStream(in.stream, plxLoadContext{object->getSceneGraph(), &none, false});
   }

   plxSceneGraph* scene = nullptr;
};

TEST_F(Shape3DTest, AShapeLoadsWithOneThreadOnlyWhenItHasSequences)
{
   plxShape3D* spin = shapeObject();
   ASSERT_NE(spin->getShapeInstance(), nullptr);
   ASSERT_NE(spin->getThread(), nullptr);
   EXPECT_EQ(spin->getShapeInstance()->getThreadCount(), 1u);
   EXPECT_STREQ(spin->getShapeFile(), "shapes/spin.kln");
   // The instance starts at full detail; the object's own values stay at
   // 0 and 0.0 until something sets them.
   EXPECT_EQ(call(spin, {"getCurrentDetailLevel"}), "0");
   // The instance answers 1 here while the object's own value, checked below, is 0: the two are
   // separate until a detail level is set.
   EXPECT_EQ(call(spin, {"getCurrentIntraDetailLevel"}), "1");
   EXPECT_EQ(call(spin, {"getDetailLevelCount"}), "1");
   EXPECT_EQ(spin->getDetailLevel(), 0);
   EXPECT_EQ(spin->getIntraDetail(), 0.0f);

   plxShape3D* still = shapeObject("shapes/still.kln");
   ASSERT_NE(still->getShapeInstance(), nullptr);
   // No sequences means a null thread beside a valid instance, so code that uses the thread has to
   // test it separately from the shape.
   EXPECT_EQ(still->getThread(), nullptr);

   // A shape that cannot be loaded leaves the object without one.
   printed().clear();
   EXPECT_FALSE(spin->setShape("shapes/none.kln"));
   EXPECT_TRUE(wasPrinted("plxShape3D::setShape() - Could not load shape 'shapes/none.kln'."));
   EXPECT_EQ(spin->getShapeInstance(), nullptr);
   EXPECT_EQ(spin->getThread(), nullptr);
   // A null name is refused with a message of its own, distinct from the one for a file that
   // cannot be loaded.
   EXPECT_FALSE(spin->setShape(nullptr));
   EXPECT_TRUE(wasPrinted("plxShape3D::setShape() - Invalid Shape filename specified!"));
}

TEST_F(Shape3DTest, EveryOperationThatNeedsAShapeOrAnimationsRefusesWithoutThem)
{
   struct Case
   {
      std::vector<const char*> call;
      const char* message;
   };
   const Case withoutShape[] = {
      {{"playAnimation", "spin"}, "plxShape3D::playAnimation() - Cannot play animation without valid shape!"},
      {{"playAnimationSequence", "0"},
       "plxShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!"},
      {{"setTimeScale", "2"}, "plxShape3D::setTimeScale() - Cannot set time-scale without valid shape!"},
      {{"setDetailLevel", "0"},
       "plxShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!"},
      {{"setTriggerActive", "1"}, "plxShape3D::setTriggerActive() - Cannot set trigger status without valid shape!"},
      {{"setSkin", "red", "base"},
       "plxShape3D::setSkin() - Cannot set skin without a shape! SkinSet:red/SkinName:base"},
      {{"getDetailLevelCount"},
       "plxShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!"},
      {{"getCurrentDetailLevel"},
       "plxShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!"},
      {{"getCurrentIntraDetailLevel"},
       "plxShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!"},
   };
   // Has no shape at all, so each call in the table must stop at its first check.
   plxShape3D* empty = shapeObject(nullptr);
   for (const Case& c : withoutShape) {
      printed().clear();
      EXPECT_EQ(call(empty, c.call), "0") << c.call[0];
      // The returned "0" does not prove a refusal, since getCurrentDetailLevel also answers 0 for
      // a shape at full detail. The message is what tells the two apart.
      EXPECT_TRUE(wasPrinted(c.message)) << c.call[0];
   }
   // Kept out of the table because it answers with an empty string and not with 0.
   EXPECT_EQ(call(empty, {"getTextureFileList"}), "");
   EXPECT_FALSE(empty->getTriggerActive()) << "nothing is stored by a refusal";

   const Case withoutAnimations[] = {
      {{"playAnimation", "spin"}, "plxShape3D::playAnimation() - Cannot play animation; shape has no animations!"},
      {{"playAnimationSequence", "0"},
       "plxShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!"},
      {{"setTimeScale", "2"}, "plxShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!"},
   };
   // This object passes the shape check and fails the next one, for animations, so the same three
   // calls must give different messages.
   plxShape3D* still = shapeObject("shapes/still.kln");
   for (const Case& c : withoutAnimations) {
      printed().clear();
      EXPECT_EQ(call(still, c.call), "0") << c.call[0];
      EXPECT_TRUE(wasPrinted(c.message)) << c.call[0];
   }
}

TEST_F(Shape3DTest, SequencesPlayByNameOrIndexFromAStartKeptWithinThem)
{
   plxShape3D* object = shapeObject();
   // Plays reuse the one thread made with the shape, so this pointer stays good for the whole
   // test. Loading another shape would end that.
   KilnThread* thread = object->getThread();
   struct Case
   {
      std::vector<const char*> call;
      S32 sequence;
      F32 pos;
      const char* message; // or null
   };
   // Start times are fractions of the sequence. On a cyclic one, 1 is the same place as 0, so 1.5
   // is pulled back to 0.9999, just short of the wrap. Below zero, -2 becomes 0. Both are
   // reported, yet the call still plays and returns 1.
   const Case cases[] = {
      {{"playAnimation", "lift", "0.25"}, 1, 0.25f, nullptr},
      {{"playAnimation", "spin", "1.5"}, 0, 0.9999f,
       "plxShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!"},
      // Not cyclic: passed on, and the thread keeps it at the end.
      {{"playAnimation", "lift", "1.5"}, 1, 1.0f, nullptr},
      {{"playAnimationSequence", "0", "-2"}, 0, 0.0f, "plxShape3D::playAnimation() - Cannot set start-time to <0!"},
      {{"playAnimationSequence", "1"}, 1, 0.0f, nullptr},
   };
   for (const Case& c : cases) {
      printed().clear();
      EXPECT_EQ(call(object, c.call), "1") << c.call[0] << " " << c.call[1];
      EXPECT_EQ(thread->getSequenceIndex(), c.sequence) << c.call[1];
      EXPECT_NEAR(thread->getPos(), c.pos, 1e-6) << c.call[1];
      EXPECT_FALSE(thread->isInTransition());
      // A row without a message demands silence, so a warning printed for a valid start time fails
      // the test as well.
      if (c.message)
         EXPECT_TRUE(wasPrinted(c.message)) << c.call[1];
      else
         EXPECT_TRUE(printed().empty()) << c.call[1];
   }
   // Only a play by name names the animation.
   EXPECT_EQ(get(object, "animation"), "lift");

   // With a transition time the thread fades into the sequence.
   EXPECT_EQ(call(object, {"playAnimation", "spin", "0", "0.5"}), "1");
   EXPECT_TRUE(thread->isInTransition());
   // The index names the sequence being faded into as soon as the transition starts, not when it
   // ends.
   EXPECT_EQ(thread->getSequenceIndex(), 0);

   printed().clear();
   EXPECT_EQ(call(object, {"playAnimation", "jump"}), "0");
   EXPECT_TRUE(wasPrinted("plxShape3D::playAnimationName() - Attempt to play invalid sequence name 'jump'."));
   // One past the last index and one below the first: with two sequences, just 0 and 1 are valid.
   for (const char* index : {"2", "-1"}) {
      EXPECT_EQ(call(object, {"playAnimationSequence", index}), "0");
      EXPECT_TRUE(wasPrinted(std::string("plxShape3D::playAnimationSequence() - Attempt to play animation sequence ") +
                             index + "; object only has 2 animation sequences!"));
   }
   // Names are interned without case: another test may have spelled it first.
   EXPECT_STRCASEEQ(get(object, "animation").c_str(), "spin");

   // The field plays from the start without a transition.
   set(object, "animation", "lift");
   EXPECT_EQ(thread->getSequenceIndex(), 1);
   // No time has passed since the half-second fade into spin began, so this also shows that a play
   // without a transition drops one in progress.
   EXPECT_FALSE(thread->isInTransition());
   EXPECT_EQ(call(object, {"setTimeScale", "2"}), "1");
   EXPECT_EQ(thread->timeScale, 2.0f);
}

TEST_F(Shape3DTest, ScriptVectorsAreDegreesInScriptOrderAndHeldAsRadiansInShapeOrder)
{
   plxShape3D* object = shapeObject();
   EXPECT_EQ(call(object, {"setShapeRotation", "90 0 0"}), "1");
   EXPECT_NEAR(object->getRotationAngles().x, 1.5708f, 1e-4);
   // The angles back from the rotation are the same, in radians and held order.
   EXPECT_EQ(call(object, {"getShapeRotation"}), "1.570796 0.000000 -0.000000");
   // Three numbers, each about one axis: the angles come back from the
   // rotation in held order.
   const char* alone[][3] = {{"30", "0", "0"}, {"0", "30", "0"}, {"0", "0", "30"}};
   // Turning about one axis at a time keeps the comparison simple: the angles set and the angles
   // worked out from the rotation must then agree number for number.
   for (const auto& angles : alone) {
      EXPECT_EQ(call(object, {"setShapeRotation", angles[0], angles[1], angles[2]}), "1");
      // The script's second number goes to the held z and its third to the held y. "0 30 0" is
      // thus held as 30 degrees about z, or (0, 0, 0.5236).
      const Point3F held(radians(Str::toFloat(angles[0])), radians(Str::toFloat(angles[2])),
                         radians(Str::toFloat(angles[1])));
      EXPECT_POINT_NEAR(object->getRotationAngles(), held.x, held.y, held.z);
      EXPECT_POINT_NEAR(object->getShapeRotation(), held.x, held.y, held.z);
   }

   EXPECT_EQ(call(object, {"setShapeAngularVelocity", "0 90 180"}), "1");
   // Given as 0, 90, 180 and held with the last two swapped, in radians: 180 degrees a second
   // about y and 90 about z.
   EXPECT_POINT_NEAR(object->getAngularVelocity(), 0, radians(180), radians(90));
   EXPECT_TRUE(object->getAngularVelocityActive());
   EXPECT_EQ(call(object, {"setShapeAngularVelocity", "0", "0", "0"}), "1");
   // A velocity of zero on all three axes also switches the turning off, so the flag follows the
   // value.
   EXPECT_FALSE(object->getAngularVelocityActive());

   EXPECT_EQ(call(object, {"setShapeOffset", "1 2 3"}), "1");
   // The setter swaps the last two numbers and the getter gives the held order, so 1 2 3 reads
   // back as 1 3 2. Offsets are lengths and get no conversion to radians.
   EXPECT_EQ(call(object, {"getShapeOffset"}), "1.000000 3.000000 2.000000");

   // For scale, a single number is a valid form and applies to all three axes; the other vector
   // setters refuse it.
   EXPECT_EQ(call(object, {"setShapeScale", "2"}), "1");
   EXPECT_EQ(call(object, {"getShapeScale"}), "2.000000 2.000000 2.000000");
   printed().clear();
   EXPECT_EQ(call(object, {"setShapeScale", "1", "-1", "1"}), "0");
   EXPECT_TRUE(wasPrinted("plxShape3D::setShapeScale() - Scale components cannot be negative!"));
   // One negative component refuses the whole call, so the earlier scale of 2 stays on every axis.
   EXPECT_EQ(call(object, {"getShapeScale"}), "2.000000 2.000000 2.000000");
   // Zero is allowed, unlike a negative value. It is the script's second number and ends up last
   // in held order.
   EXPECT_EQ(call(object, {"setShapeScale", "1 0 3"}), "1");
   EXPECT_EQ(call(object, {"getShapeScale"}), "1.000000 3.000000 0.000000");

   // Neither form: two numbers, or one number where three are needed.
   const std::pair<std::vector<const char*>, const char*> refused[] = {
      {{"setShapeRotation", "1", "2"}, "plxShape3D::setShapeRotation() - Invalid number of parameters!"},
      {{"setShapeAngularVelocity", "1"}, "plxShape3D::setShapeAngularVelocity() - Invalid number of parameters!"},
      {{"setShapeOffset", "1 2"}, "plxShape3D::setShapeOffset() - Invalid number of parameters!"},
      {{"setShapeScale", "1 2"}, "plxShape3D::setShapeScale() - Invalid number of parameters!"},
   };
   for (const auto& [args, message] : refused) {
      printed().clear();
      EXPECT_EQ(call(object, args), "0") << args[0];
      EXPECT_TRUE(wasPrinted(message)) << args[0];
   }

   // The fields take and give the held values as they are.
   set(object, "shapeRotation", "0 1.5 0");
   // Through the field, 1.5 stays in y and stays in radians. The script method would have
   // converted it and moved it to z.
   EXPECT_POINT_NEAR(object->getShapeRotation(), 0, 1.5f, 0);
   set(object, "shapeAngularVelocity", "0 0 2");
   EXPECT_EQ(get(object, "shapeAngularVelocity"), "0 0 2");
   EXPECT_TRUE(object->getAngularVelocityActive()) << "a velocity from a level file turns the shape";
   set(object, "shapeScale", "1 -2 1");
   // The field refuses a negative scale too: this is still the value left by "1 0 3" above.
   EXPECT_EQ(get(object, "shapeScale"), "1 3 0");
   set(object, "shapeOffset", "4 5 6");
   EXPECT_EQ(call(object, {"getShapeOffset"}), "4.000000 5.000000 6.000000");
}

TEST_F(Shape3DTest, DetailLevelsAreCheckedByTheMethodAndStoredByTheFields)
{
   plxShape3D* object = shapeObject();
   // The shape has a single detail level, so 0 is the one valid index; 1 and -1 test both sides of
   // it. The last row has a valid level and fails on the intra-detail alone.
   const std::pair<std::vector<const char*>, const char*> refused[] = {
      {{"setDetailLevel", "1"}, "plxShape3D::setDetailLevel() - Cannot set detail (1); valid detail levels are 0 to 0!"},
      {{"setDetailLevel", "-1"},
       "plxShape3D::setDetailLevel() - Cannot set detail (-1); valid detail levels are 0 to 0!"},
      {{"setDetailLevel", "0", "1.5"},
       "plxShape3D::setDetailLevel() - Cannot set intra-detail (1.500000); must be in the range 0.0 to 1.0!"},
   };
   for (const auto& [args, message] : refused) {
      printed().clear();
      EXPECT_EQ(call(object, args), "0") << args[1];
      EXPECT_TRUE(wasPrinted(message)) << args[1];
   }
   EXPECT_EQ(call(object, {"setDetailLevel", "0", "0.25"}), "1");
   EXPECT_EQ(object->getIntraDetail(), 0.25f);
   EXPECT_EQ(call(object, {"setDetailLevel", "0"}), "1");
   // Leaving out the second argument sets the intra-detail to 0; it does not keep the 0.25 of the
   // call before.
   EXPECT_EQ(object->getIntraDetail(), 0.0f);

   set(object, "intraDetailLevel", "0.5");
   EXPECT_EQ(object->getIntraDetail(), 0.5f);
   set(object, "detailLevel", "7");
   // The field stores 7 although the shape has one level, because it does not check against the
   // shape as the method does.
   EXPECT_EQ(object->getDetailLevel(), 7);
   // Setting the level through its field also resets the intra-detail, here from 0.5 to 1. When
   // both fields are set, the level must come first for the other value to last.
   EXPECT_EQ(object->getIntraDetail(), 1.0f);
   EXPECT_EQ(get(object, "detailLevel"), "7");
}

TEST_F(Shape3DTest, TicksTurnTheModelAndKeepTheObjectUpright)
{
   plxShape3D* object = shapeObject();
   // Gives the object a rotation in the scene plane that the ticks must remove, since turning is
   // left to the model.
   object->setRotation(30.0f);
   // 90 degrees a second about the script's z, which is the shape's y.
   object->setShapeAngularVelocity(Point3F(0, 0, 90));
   // Ten steps of 0.1 seconds at 90 degrees a second make a quarter turn, built up from ten small
   // rotations.
   for (int i = 0; i < 10; i++)
      scene->updateScene(0.1f);
   EXPECT_EQ(object->getRotation(), 0.0f);
   // Needs no shape, because the rotation belongs to the object and can be set without one.
   plxShape3D* reference = shapeObject(nullptr);
   reference->setShapeRotation(Point3F(0, 0, 90));
   const QuatF& turned = object->getRotationQuat();
   const QuatF& expected = reference->getRotationQuat();
   // A quaternion and its negative are the same rotation, so the sign of the dot product is
   // dropped; 1 means the two match.
   EXPECT_NEAR(std::fabs(turned.dot(expected)), 1.0f, 1e-4);
   // Multiplying rotations step after step lets rounding errors grow, and a quaternion that is no
   // longer of unit length would distort the model.
   EXPECT_NEAR(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z + turned.w * turned.w, 1.0f, 1e-5);
}

TEST_F(Shape3DTest, TriggersAreRaisedOnlyWhileActiveInAscendingOrder)
{
   // The function is defined on the class name, so it is called for any plxShape3D until it is
   // defined again, as happens further down. The log takes each number followed by a space.
   Con::evaluate("$Shape3DTest::log = \"\";"
                 "function plxShape3D::onAnimationTrigger(%this, %n) { $Shape3DTest::log = $Shape3DTest::log @ %n @ \" \"; }",
                 false);
   plxShape3D* object = shapeObject();
   ASSERT_TRUE(object->playAnimation("spin", 0.0f, 0.0f));
   // Past the triggers at 0.3 while inactive: their states are left set.
   scene->updateScene(0.5f);
   EXPECT_STREQ(Con::getVariable("$Shape3DTest::log"), "");
   // Without the active flag the states are not consumed, so they would be raised late if
   // activation did not clear them.
   EXPECT_NE(object->getShapeInstance()->getTriggerStates(), 0u);

   // Turning them on clears what is pending; the next pass raises 1, then 3.
   ASSERT_TRUE(object->setTriggerActive(true));
   EXPECT_EQ(object->getShapeInstance()->getTriggerStates(), 0u);
   // Runs from 0.5 to the end of the one-second cycle, a stretch that does not contain 0.3, so the
   // log stays empty.
   scene->updateScene(0.5f);
   EXPECT_STREQ(Con::getVariable("$Shape3DTest::log"), "");
   scene->updateScene(0.5f);
   // The second step goes round past 0.3 and reaches both triggers. State 3 comes first in the
   // shape, yet 1 is raised first.
   EXPECT_STREQ(Con::getVariable("$Shape3DTest::log"), "1 3 ");
   EXPECT_EQ(object->getShapeInstance()->getTriggerStates(), 0u);

   // A callback that deletes the object ends the pass without touching it.
   Con::evaluate("$Shape3DTest::log = \"\";"
                 "function plxShape3D::onAnimationTrigger(%this, %n) { $Shape3DTest::log = $Shape3DTest::log @ %n @ \" \"; %this.delete(); }",
                 false);
   // A full second crosses 0.3 once. The callback deletes the object on state 1, so state 3 is not
   // raised, and the pointer must not be used after this step.
   scene->updateScene(1.0f);
   EXPECT_STREQ(Con::getVariable("$Shape3DTest::log"), "1 ");
}

TEST_F(Shape3DTest, TheRecordFollowsTheObjectRecordByteForByteAndLoadsBack)
{
   plxShape3D* object = shapeObject();
   ASSERT_TRUE(object->setTriggerActive(true));
   ASSERT_TRUE(object->setDetailLevel(0, 0.75f));
   object->setShapeRotation(Point3F(0, 0, 90));
   // The components differ from one another here and in the offset and scale, so a swapped pair in
   // the record or in the load shows up.
   object->setShapeAngularVelocity(Point3F(10, 20, 30));
   object->setShapeOffset(Point3F(1, 2, 3));
   ASSERT_TRUE(object->setShapeScale(Point3F(4, 5, 6)));
   object->setPositionVector(plxVector(7, -2));
   // A copy and not a reference, so the value to compare with does not depend on the object
   // afterwards.
   const QuatF q = object->getRotationQuat();
   const Point3F velocity = object->getAngularVelocity();

   const std::string record = written([&](Stream& s) { return object->saveStream(s, 5, 1); });
   // The qualified call writes the base class part alone, and its length tells where the shape's
   // own data begins. It uses key 6 because a second save under 5 would write nothing.
   const size_t base = written([&](Stream& s) { return object->plxSceneObject::saveStream(s, 6, 1); }).size();
   const F32 toDegrees = F32(180.0 / M_PI);
   Bytes own;
   // The file name follows its length in one byte: "shapes/spin.kln" has 15 characters. The tag,
   // the number and this byte take nine bytes, an offset the patches below rely on.
   own.raw("2DS3") << U32(1) << U8(15);
   own.raw("shapes/spin.kln") << true << S32(0) << 0.75f;
   // All four quaternion components are scaled by 180 / pi on writing, although they are not
   // angles. The load has to undo exactly this, or the rotation would not match.
   own << q.x * toDegrees << q.y * toDegrees << q.z * toDegrees << q.w * toDegrees;
   // Held y and z are swapped back, so the record carries the velocity in script order and in
   // degrees. Offset and scale are in script order as well, which is why 1 to 6 appear in
   // sequence.
   own << velocity.x * toDegrees << velocity.z * toDegrees << velocity.y * toDegrees;
   own << 1.0f << 2.0f << 3.0f << 4.0f << 5.0f << 6.0f;
   EXPECT_EQ(record.substr(base), own.str());
   EXPECT_EQ(written([&](Stream& s) { return object->saveStream(s, 5, 1); }), "") << "written once under a key";

   plxShape3D* loaded = shapeObject(nullptr);
   ASSERT_TRUE(loadInto(loaded, record));
   ASSERT_NE(loaded->getShapeInstance(), nullptr);
   EXPECT_STREQ(loaded->getShapeFile(), "shapes/spin.kln");
   EXPECT_NE(loaded->getThread(), nullptr);
   EXPECT_TRUE(loaded->getTriggerActive());
   EXPECT_EQ(loaded->getDetailLevel(), 0);
   EXPECT_EQ(loaded->getIntraDetail(), 0.75f);
   // The sign counts this time: the stored quaternion itself must come back, not just the same
   // rotation.
   EXPECT_NEAR(loaded->getRotationQuat().dot(q), 1.0f, 1e-5);
   EXPECT_NEAR(loaded->getShapeRotation().y, radians(90), 1e-3);
   EXPECT_POINT_NEAR(loaded->getAngularVelocity(), velocity.x, velocity.y, velocity.z);
   EXPECT_TRUE(loaded->getAngularVelocityActive());
   // Read from the record as 1 2 3 and held with the last two swapped, the same path a script call
   // takes.
   EXPECT_POINT_NEAR(loaded->getShapeOffset(), 1, 3, 2);
   EXPECT_POINT_NEAR(loaded->getShapeScale(), 4, 6, 5);
   EXPECT_VEC_NEAR(loaded->getPosition(), 7, -2);
   // Saving the loaded object must give the same bytes, so the conversions to degrees and back may
   // not drift. Key 5 has been used by the first object, not by this one.
   EXPECT_EQ(written([&](Stream& s) { return loaded->saveStream(s, 5, 1); }), record);

   // Without a shape the record names none and loads quietly without one.
   plxShape3D* empty = shapeObject(nullptr);
   const std::string bare = written([&](Stream& s) { return empty->saveStream(s, 5, 1); });
   printed().clear();
   // Loads over an object that already has a shape, so a record that names none must also remove
   // the one in place.
   ASSERT_TRUE(loadInto(loaded, bare));
   EXPECT_EQ(loaded->getShapeInstance(), nullptr);
   EXPECT_TRUE(printed().empty());

   // A missing shape is reported; the rest of the record still loads.
   std::string gone = record;
   // Skips the four-byte tag, the four-byte number and the length byte. The new name also has 15
   // characters, so the length stays right and the fields after it do not shift.
   gone.replace(base + 9, 15, "shapes/gone.kln");
   plxShape3D* other = shapeObject(nullptr);
   EXPECT_TRUE(loadInto(other, gone));
   EXPECT_TRUE(wasPrinted("plxShape3D::setShape() - Could not load shape 'shapes/gone.kln'."));
   EXPECT_EQ(other->getIntraDetail(), 0.75f);
   // A negative scale is refused as the setter refuses it.
   std::string negative = record;
   // The three scale floats end the record, so twelve bytes from the end is the first of them.
   patch(negative, record.size() - 12, -4.0f);
   // A refused scale is reported but does not fail the load, unlike a wrong tag, a wrong version
   // or a record cut short.
   EXPECT_TRUE(loadInto(other, negative));
   EXPECT_TRUE(wasPrinted("plxShape3D::setShapeScale() - Scale components cannot be negative!"));

   // Starts at the end of the base part, so each cut falls within the shape's own data, including
   // the middle of a number or of the file name.
   for (size_t cut = base; cut < record.size(); cut++)
      EXPECT_FALSE(loadInto(shapeObject(nullptr), record.substr(0, cut))) << "cut at " << cut;
   std::string version = record;
   // The version comes right after the four-byte tag.
   patch(version, base + 4, U32(2));
   EXPECT_FALSE(loadInto(shapeObject(nullptr), version));
   EXPECT_TRUE(wasPrinted("plxShape3D::loadStream() - Could not find handler for Version 2!"));
   std::string header = record;
   header[base] = 'X';
   EXPECT_FALSE(loadInto(shapeObject(nullptr), header));
   EXPECT_TRUE(wasPrinted("plxShape3D::loadStream() - Invalid Stream Header ID!"));
}

TEST_F(Shape3DTest, ADefaultDatablockRecordsTheFieldDefaultsTheLevelWriterLeavesOut)
{
   plxSceneObjectDatablock* defaults = make<plxSceneObjectDatablock>("Shape3DDefaults", Sim::getRootGroup());
   Con::evaluate("setDefaultSceneObjectDatablock(Shape3DDefaults);", false);
   // Made just for its effect on the defaults: the datablock has to be set as the default first,
   // and it is the datablock that is read below, not the object.
   shapeObject(nullptr);
   const std::pair<const char*, const char*> recorded[] = {
      {"detailLevel", "0"},          {"intraDetailLevel", "1"}, {"shapeAngularVelocity", "0 0 0"},
      {"shapeOffset", "0 0 0"},      {"shapeRotation", "0 0 0"}, {"shapeScale", "1 1 1"},
   };
   for (const auto& [field, text] : recorded)
      EXPECT_EQ(get(defaults, field), text) << field;
}

// ---------------------------------------------------------------------------
// Drawn by a scene window
// ---------------------------------------------------------------------------
class Shape3DViewTest : public ViewTest
{
protected:
   void SetUp() override
   {
      ViewTest::SetUp();
      // When the base SetUp skips, this function still runs on, so it has to leave before it uses
      // what the base would have prepared.
      if (IsSkipped())
         return;
      KilnShape::registerResourceType();
      putShape(mDir, "shapes/spin.kln", animatedSquare());
   }

   // Here x and y are the centre: (200, 150, 100, 80) covers 150 to 250 across and 110 to 190
   // down.
   plxShape3D* placed(F32 x, F32 y, F32 w, F32 h)
   {
      plxShape3D* object = make<plxShape3D>(nullptr, Sim::getRootGroup());
      scene->addToScene(object);
      EXPECT_TRUE(object->setShape("shapes/spin.kln"));
      object->setSizeVector(plxVector(w, h));
      object->setPositionVector(plxVector(x, y));
      object->updateSpatialConfig(true);
      return object;
   }
   /// A step (objects not yet stepped are not drawn), then a frame.
   void stepAndRender()
   {
      scene->updateScene(0.01f);
      renderWithoutSwap();
   }
   // Looks at the red channel alone, so the white shape is lit while pure green counts as dark.
   // Values from 40 to 200 are neither, which leaves half-faded pixels to checks of their own.
   static bool lit(S32 x, S32 y) { return pixel(x, y).red > 200; }
   static bool dark(S32 x, S32 y) { return pixel(x, y).red < 40; }
};

TEST_F(Shape3DViewTest, TheShapeFillsTheRectangleTheSceneGivesTheObject)
{
   plxShape3D* object = placed(200, 150, 100, 80);
   stepAndRender();
   EXPECT_TRUE(lit(200, 150));
   EXPECT_TRUE(lit(155, 115)) << "near the top left corner";
   EXPECT_TRUE(lit(245, 185)) << "near the bottom right corner";
   EXPECT_TRUE(dark(140, 150)) << "left of the object";
   EXPECT_TRUE(dark(200, 200)) << "below the object";
   // The spot the object is moved to below, read now to show that it starts out empty.
   EXPECT_TRUE(dark(600, 450));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

   // Moved, it is drawn where it now is; the camera's view is untouched
   // for what is drawn after it.
   object->setPositionVector(plxVector(600, 450));
   object->updateSpatialConfig(true);
   // The quad covers 390 to 410 across, on layer 0, which is drawn after the shape's layer 1. A
   // projection left behind by the shape would shift or resize it, so one pixel inside and one
   // just outside are read.
   plxTestQuad* after = quad("After", 400, 300, 20, 20, 0, ColorF(0, 1, 0, 1));
   after->setLayer(0);
   object->setLayer(1);
   stepAndRender();
   EXPECT_TRUE(dark(200, 150));
   EXPECT_TRUE(lit(600, 450));
   EXPECT_EQ(rgb(pixel(400, 300)), "010");
   EXPECT_EQ(rgb(pixel(420, 300)), "000");

   // Scaled down, the model covers the middle of the rectangle only.
   ASSERT_TRUE(object->setShapeScale(Point3F(0.5f, 0.5f, 0.5f)));
   stepAndRender();
   EXPECT_TRUE(lit(600, 450));
   // At half scale the model spans 575 to 625 across and 430 to 470 down. This pixel and the next
   // are outside that but inside the full rectangle, so they were covered before.
   EXPECT_TRUE(dark(560, 450));
   EXPECT_TRUE(dark(600, 480));
}

TEST_F(Shape3DViewTest, AWindowAwayFromTheCanvasCornerDrawsTheShapeInsideItself)
{
   // The window sits at (100, 100) on the canvas, 400 x 300, a unit a pixel.
   run("new GuiControl(Holder) { profile = GuiDefaultProfile; position = \"0 0\"; extent = \"800 600\"; };"
       "Holder.add(View); Canvas.setContent(Holder);");
   window->resizeControl(Point2I(100, 100), Point2I(400, 300));
   // The camera area has the size of the window, which keeps one unit to one pixel; a canvas pixel
   // is then the world position plus 100 on both axes.
   window->setCurrentCameraArea(RectF(0, 0, 400, 300));
   // Half of it hangs over the window's right edge.
   placed(380, 150, 80, 80);
   stepAndRender();
   EXPECT_TRUE(lit(100 + 370, 100 + 150)) << "inside the window";
   // The object reaches from 340 to 420 and the window ends at 400. Without clipping, 410 would be
   // covered by the part that hangs over.
   EXPECT_TRUE(dark(100 + 410, 100 + 150)) << "cut at the window's edge";
   // If the window's place on the canvas were left out, the shape would cover 340 to 420 by 110 to
   // 190 on the canvas, and this pixel would be lit.
   EXPECT_TRUE(dark(380, 150)) << "not where the window's own corner would put it";
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Shape3DViewTest, BlendAlphaFadesTheShapeWhileTheOtherDeviceAndAZeroScaleDrawNothing)
{
   plxShape3D* object = placed(200, 150, 100, 100);
   object->setBlendAlphaValue(0.5f);
   stepAndRender();
   const U8 half = pixel(200, 150).red;
   // Half alpha over black brings a full 255 to about 128. The wide band allows for lighting and
   // rounding but excludes both an opaque and an undrawn shape.
   EXPECT_GT(half, 90);
   EXPECT_LT(half, 165);

   object->setBlendAlphaValue(1.0f);
   Con::setVariable("$pref::Video::displayDevice", "d3d");
   stepAndRender();
   EXPECT_TRUE(dark(200, 150));
   // The variable is global, so it is put back at once; the next frame then shows that the object
   // itself was not changed by the frames it sat out.
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   stepAndRender();
   EXPECT_TRUE(lit(200, 150));

   // Scaled to nothing there is no projection to draw through.
   ASSERT_TRUE(object->setShapeScale(Point3F(0, 0, 0)));
   stepAndRender();
   EXPECT_TRUE(dark(200, 150));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Shape3DViewTest, ASkinRepointsOnlyThisObjectsTexturesAndTheListNamesThem)
{
   // The shape's own material is green; the skin's picture is red.
   auto picture = [](const ColorI& colour) {
      GBitmap bitmap(8, 8, false, GBitmap::RGB);
      for (U32 y = 0; y < 8; y++)
         for (U32 x = 0; x < 8; x++)
            bitmap.setColor(x, y, colour);
      // One static buffer serves every call, so the bytes are copied into the returned string
      // before the next picture overwrites them.
      static U8 png[1 << 14];
      MemStream out(sizeof(png), png, false, true);
      EXPECT_TRUE(bitmap.writePNG(out));
      // The stream's position after writing is the length of the PNG; the rest of the buffer is
      // not part of it.
      return std::string(reinterpret_cast<char*>(png), out.getPosition());
   };
   mDir.put("shapes/skin.png", picture(ColorI(0, 255, 0, 255)));
   mDir.put("shapes/red/red.png", picture(ColorI(255, 0, 0, 255)));
   plxShape3D* first = placed(200, 150, 100, 100);
   // Both objects load the same file and so begin with the same materials, which is what makes a
   // skin leaking from one to the other visible.
   plxShape3D* second = placed(600, 450, 100, 100);
   EXPECT_EQ(call(first, {"getTextureFileList"}), "shapes/skin.png");

   ASSERT_EQ(call(first, {"setSkin", "red", "base"}), "1");
   // Fetched after setSkin, because that call gives the instance a list of its own; a pointer
   // taken earlier would be to the shared one.
   KilnMaterialList* own = first->getShapeInstance()->getMaterialList();
   ASSERT_TRUE(first->getShapeInstance()->ownMaterialList());
   EXPECT_FALSE(second->getShapeInstance()->ownMaterialList());
   EXPECT_NE(own->getMaterial(0).getObject(), second->getShapeInstance()->getMaterialList()->getMaterial(0).getObject());
   // A material without a '.' takes the skin set's own picture.
   ASSERT_NE(own->getMaterial(0).getObject(), nullptr);
   EXPECT_STREQ(own->getMaterial(0).getObject()->name, "shapes/red/red");
   // The texture's name has no extension, while the list gives the file name with it.
   EXPECT_EQ(call(first, {"getTextureFileList"}), "shapes/red/red.png");
   stepAndRender();
   // The digits stand for red, green and blue, so "100" is the skin's red picture and "010" the
   // shape's own green one.
   EXPECT_EQ(rgb(pixel(200, 150)), "100");
   EXPECT_EQ(rgb(pixel(600, 450)), "010") << "the other object keeps the shape's own texture";
}
