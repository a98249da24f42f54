// Shape instances: detail selection, threads, keyframes, triggers,
// transitions and the pose they produce.
#include <gtest/gtest.h>

#include <memory>

#include "core/memStream.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeBytes.h"
#include "kiln/kilnShapeInstance.h"
#include "kiln/kilnSkinMesh.h"
#include "kiln/kilnThread.h"
#include "support/consoleFixture.h"

namespace
{
using namespace kilnfile;

// Trigger flags in the top bits; the low bits hold the number of the state to change.
enum : U32
{
   On = 1u << 31,
   Invert = 1u << 30,
};

// A root at z = 5 with a child ("arm") that two sequences move along x.
// "walk": cyclic, make-path, 4 keyframes x = 0, 1, 2, 3, triggers at 0.5
// (state 1 on) and 0.75 (state 2 on, inverted backwards). "raise": not
// cyclic, 2 keyframes x = 10, 20, and fades the object out.
Shape animatedShape()
{
   Shape s = squareShape();
   s.nodes = {{0, -1}, {3, 0}};
   s.objects = {{1, 1, 0, 1}};
   s.defaultTranslations = {{0, 0, 5}, {0, 0, 0}};
   // One entry per keyframe of the single animated node: 0 to 3 belong to walk, 4 and 5 to raise,
   // which is why raise starts at base 4. The rotations below need the same six entries, as both
   // sequences also animate rotation.
   s.nodeTranslations = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {10, 0, 0}, {20, 0, 0}};
   s.nodeRotations.resize(6);
   // Entry 0 is the default state; raise fades over entries 1 and 2, starting from its base of 1.
   s.objectStates = {{1.0f, 0, 0}, {1.0f, 0, 0}, {0.0f, 0, 0}};
   s.triggers = {{1 | On, 0.5f}, {2 | On | Invert, 0.75f}};
   Sequence walk;
   walk.nameIndex = 4;
   walk.flags = 16 | 32;
   walk.numKeyframes = 4;
   walk.duration = 2.0f;
   walk.rotation = {1};
   walk.translation = {1};
   walk.numTriggers = 2;
   Sequence raise;
   raise.nameIndex = 5;
   raise.numKeyframes = 2;
   raise.duration = 1.0f;
   raise.rotation = {1};
   raise.translation = {1};
   raise.baseRotation = raise.baseTranslation = 4;
   raise.vis = {0};
   raise.baseObjectState = 1;
   s.sequences = {walk, raise};
   s.names = {"root", "square", "detail64", "arm", "walk", "raise"};
   return s;
}

class KilnInstance : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      mShape = readBytes(writeShape(animatedShape()));
      ASSERT_TRUE(mShape);
      mInstance = std::make_unique<KilnShapeInstance>(mShape.get(), false);
   }
   void TearDown() override
   {
      // The instance works from a raw pointer to the shape, so it has to go first.
      mInstance.reset();
      mShape.reset();
      ConsoleTest::TearDown();
   }
   // The arm's x as last computed; after a change of sequence or position it needs animate()
   // first.
   F32 armX() const { return mInstance->getNodeTransforms()[1].getPosition().x; }

   std::unique_ptr<KilnShape> mShape;
   std::unique_ptr<KilnShapeInstance> mInstance;
};
}

TEST_F(KilnInstance, StartsInItsRestPose)
{
   const Point3F arm = mInstance->getNodeTransforms()[1].getPosition();
   EXPECT_FLOAT_EQ(arm.z, 5.0f); // the parent's translation reaches the child
   EXPECT_EQ(mInstance->getCurrentDetail(), 0);
   EXPECT_FLOAT_EQ(mInstance->getCurrentIntraDetail(), 1.0f);
}

TEST_F(KilnInstance, DetailSelection)
{
   mInstance->setCurrentDetail(0, 1.5f);
   EXPECT_FLOAT_EQ(mInstance->getCurrentIntraDetail(), 1.0f);
   mInstance->setCurrentDetail(0, -0.5f);
   EXPECT_FLOAT_EQ(mInstance->getCurrentIntraDetail(), 0.0f);
   // A level the shape does not have draws nothing rather than reading past
   // its fades.
   mInstance->setCurrentDetail(1, 0.5f);
   EXPECT_EQ(mInstance->getCurrentDetail(), -1);
   mInstance->setCurrentDetail(-1, 0.5f);
   EXPECT_EQ(mInstance->getCurrentDetail(), -1);
   EXPECT_EQ(mInstance->getNumDetails(), 1);
}

TEST_F(KilnInstance, ShapeWithoutSequencesHasNoThread)
{
   auto plain = readBytes(writeShape(squareShape()));
   ASSERT_TRUE(plain);
   KilnShapeInstance instance(plain.get(), false);
   EXPECT_EQ(instance.addThread(), nullptr);
}

TEST_F(KilnInstance, KeyframesInterpolateIntoNodeTransforms)
{
   KilnThread* thread = mInstance->addThread();
   ASSERT_TRUE(thread);
   // Halfway between the keyframes x = 10 and 20 gives 15. A sequence that does not cycle spreads
   // its position over one interval fewer than it has keyframes.
   mInstance->setSequence(thread, 1, 0.5f);
   mInstance->animate();
   EXPECT_FLOAT_EQ(armX(), 15.0f);
   EXPECT_FLOAT_EQ(mInstance->getNodeTransforms()[1].getPosition().z, 5.0f);

   // Not cyclic: the position stops at the end, where both keyframes are the last.
   mInstance->advanceTime(5.0f, thread);
   EXPECT_FLOAT_EQ(thread->pos, 1.0f);
   EXPECT_EQ(thread->keyNum1, 1);
   EXPECT_EQ(thread->keyNum2, 1);
   mInstance->animate();
   EXPECT_FLOAT_EQ(armX(), 20.0f);
}

TEST_F(KilnInstance, StartPositions)
{
   KilnThread* thread = mInstance->addThread();
   // A cyclic start past the end is held just short of 1 rather than wrapped. Position 0.9999
   // times 4 keyframes is 3.9996, so the first key is 3 and the one it blends toward wraps round
   // to 0.
   mInstance->setSequence(thread, 0, 1.5f);
   EXPECT_FLOAT_EQ(thread->pos, 0.9999f);
   EXPECT_EQ(thread->keyNum1, 3);
   EXPECT_EQ(thread->keyNum2, 0);
   // Past the end of a sequence that does not cycle: held at its end.
   mInstance->setSequence(thread, 1, 1.5f);
   EXPECT_FLOAT_EQ(thread->pos, 1.0f);
   EXPECT_EQ(thread->keyNum1, 1);
   mInstance->transitionToSequence(thread, 1, -3.0f, 0.5f, true);
   EXPECT_FLOAT_EQ(thread->pos, 0.0f);
   EXPECT_EQ(thread->keyNum1, 0);
}

TEST_F(KilnInstance, CyclicAdvanceWrapsAndFiresTriggersOnTheWay)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 0, 0.95f);
   // 0.95 + 0.1 is 1.05, which wraps to 0.05 and counts one loop forward.
   thread->advancePos(0.1f);
   EXPECT_NEAR(thread->pos, 0.05f, 1e-5);
   EXPECT_EQ(thread->pathLoop, 1);
   EXPECT_EQ(mInstance->getTriggerStates(), 0u); // nothing between 0.95 and 0.05 over the end

   thread->advancePos(0.5f); // over 0.5
   // Passing true clears the state once it is read, so the second call finds it off.
   EXPECT_TRUE(mInstance->getTriggerState(1, true));
   EXPECT_FALSE(mInstance->getTriggerState(1, true));

   mInstance->setSequence(thread, 0, 0.5f);
   thread->advancePos(-1.0f);
   EXPECT_NEAR(thread->pos, 0.5f, 1e-5);
   EXPECT_EQ(thread->pathLoop, -1);
}

TEST_F(KilnInstance, PlayingBackwardsUndoesAnInvertingTrigger)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 0, 0.7f);
   // 0.7 to 0.8 crosses the trigger at 0.75 and turns state 2 on; the way back crosses it again
   // and, because of Invert, turns it off.
   thread->advancePos(0.1f);
   EXPECT_TRUE(mInstance->getTriggerState(2, false));
   thread->advancePos(-0.1f);
   EXPECT_FALSE(mInstance->getTriggerState(2, false));
}

TEST_F(KilnInstance, TriggerStateBits)
{
   // States are numbered from 1 while bits start at 0, so 0x5 sets states 1 and 3.
   mInstance->setTriggerStateBits(0x5, true);
   EXPECT_TRUE(mInstance->getTriggerState(1, false));
   EXPECT_TRUE(mInstance->getTriggerState(3, false));
   mInstance->setTriggerStateBits(0xFFFFFFFF, false);
   EXPECT_EQ(mInstance->getTriggerStates(), 0u);
}

TEST_F(KilnInstance, TinyAdvanceMovesButMarksNothingDirty)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 1, 0.5f);
   mInstance->animate();
   ASSERT_EQ(mInstance->getDirty(0), 0u);
   // Too small a step to mark the pose for recomputing, yet the position keeps it, so many such
   // steps still add up. The assertion above makes sure the flags were zero beforehand.
   thread->advancePos(0.000005f);
   EXPECT_GT(thread->pos, 0.5f);
   EXPECT_EQ(mInstance->getDirty(0), 0u);
   thread->advancePos(0.01f);
   EXPECT_NE(mInstance->getDirty(0), 0u);
}

TEST_F(KilnInstance, VisibilityFollowsTheSequence)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 1, 0.0f);
   mInstance->animate();
   EXPECT_FLOAT_EQ(mInstance->getMeshObjects()[0].visibility, 1.0f);
   // Keyframes 1.0 and 0.0 differ by more than 0.99: the value snaps.
   mInstance->setSequence(thread, 1, 0.4f);
   mInstance->animate();
   EXPECT_FLOAT_EQ(mInstance->getMeshObjects()[0].visibility, 1.0f);
   // The snap picks the nearer keyframe: 0.4 still shows the first at 1.0, 0.6 the second at 0.0.
   mInstance->setSequence(thread, 1, 0.6f);
   mInstance->animate();
   EXPECT_FLOAT_EQ(mInstance->getMeshObjects()[0].visibility, 0.0f);
}

TEST_F(KilnInstance, TransitionFadesFromTheOldPose)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 0, 0.0f); // arm at x = 0
   mInstance->animate();
   EXPECT_FLOAT_EQ(armX(), 0.0f);

   // Held (not continuing): the new sequence stays at its start while the fade runs.
   mInstance->transitionToSequence(thread, 1, 0.0f, 1.0f, false);
   EXPECT_TRUE(thread->isInTransition());
   mInstance->advanceTime(0.5f, thread);
   EXPECT_FLOAT_EQ(thread->pos, 0.0f);
   mInstance->animate();
   EXPECT_NEAR(armX(), 5.0f, 1e-4); // halfway from 0 to 10

   // 0.5 + 0.6 s runs past the 1 s fade. The 0.1 s left over is not played into the held sequence,
   // which would put the arm at 11 instead of 10.
   mInstance->advanceTime(0.6f, thread);
   EXPECT_FALSE(thread->isInTransition());
   mInstance->animate();
   EXPECT_NEAR(armX(), 10.0f, 1e-4);
}

TEST_F(KilnInstance, TransitionRunBackwardsReturnsToTheOldSequence)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 0, 0.25f);
   mInstance->transitionToSequence(thread, 1, 0.0f, 1.0f, true);
   // Turned round after the fade began: the fade runs back out of its start.
   mInstance->setTimeScale(thread, -1.0f);
   mInstance->advanceTime(0.1f, thread);
   EXPECT_FALSE(thread->isInTransition());
   EXPECT_EQ(thread->getSequenceIndex(), 0);
   // Back at the old position, then the rest of the step in the old
   // sequence's own time: 0.1 s of a 2 s sequence, backwards.
   EXPECT_NEAR(thread->pos, 0.2f, 1e-5);
}

TEST_F(KilnInstance, DestroyingThreadsReturnsToRest)
{
   KilnThread* thread = mInstance->addThread();
   mInstance->setSequence(thread, 1, 1.0f);
   mInstance->animate();
   EXPECT_FLOAT_EQ(armX(), 20.0f);
   mInstance->destroyThread(thread);
   mInstance->destroyThread(nullptr);
   mInstance->animate();
   EXPECT_FLOAT_EQ(armX(), 0.0f);
   EXPECT_EQ(mInstance->getThreadCount(), 0u);
}

TEST_F(KilnInstance, CollisionDetailNames)
{
   Shape s = squareShape();
   s.names = {"root", "box", "Collision-1", "ColBox", "LOSColBox", "LOSbox"};
   // The four objects share one mesh and differ only by name. ColBox and LOSColBox start with an
   // accepted prefix, box and LOSbox do not, hence two reports.
   s.objects = {{1, 1, 0, 0}, {3, 1, 0, 0}, {4, 1, 0, 0}, {5, 1, 0, 0}};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   // Emptied after the shape is read, so only what building the instance prints is counted.
   printed().clear();
   KilnShapeInstance instance(shape.get(), false);
   U32 reports = 0;
   for (const PrintedLine& line : printed())
      if (line.text.find("Collision mesh names should start with Col or LOSCol") != std::string::npos) {
         reports++;
         EXPECT_TRUE(line.text.find("'box'") != std::string::npos || line.text.find("'LOSbox'") != std::string::npos)
            << line.text;
         EXPECT_NE(line.text.find("in detail level 0"), std::string::npos);
      }
   EXPECT_EQ(reports, 2u);
}

TEST_F(KilnInstance, CloneMaterialListOnce)
{
   KilnShapeInstance instance(mShape.get(), false);
   // The list is shared with the shape, not owned. Cloning swaps in a private copy, and a second
   // clone returns null because the instance already has its own.
   instance.setMaterialList(mShape->materialList);
   EXPECT_FALSE(instance.ownMaterialList());
   KilnMaterialList* copy = instance.cloneMaterialList();
   ASSERT_TRUE(copy);
   EXPECT_NE(copy, mShape->materialList);
   EXPECT_EQ(instance.getMaterialList(), copy);
   EXPECT_EQ(instance.cloneMaterialList(), nullptr);
}

TEST_F(KilnInstance, AlphaAlways)
{
   mInstance->setAlphaAlways(0.5f);
   EXPECT_TRUE(mInstance->getAlphaAlways());
   // Nearly opaque counts as opaque, so 0.995 switches the override off.
   mInstance->setAlphaAlways(0.995f);
   EXPECT_FALSE(mInstance->getAlphaAlways());
}

TEST_F(KilnInstance, SkinBlendsItsBones)
{
   // Two bones on nodes that sit at x = +1 and x = -1; vertex 0 hangs half on
   // each, vertex 1 on the first alone.
   Shape s = squareShape();
   s.nodes = {{0, -1}, {3, 0}, {3, 0}};
   s.names = {"root", "square", "detail64", "bone"};
   s.defaultTranslations = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
   Mesh skin;
   skin.type = 1;
   skin.verts = {};
   skin.tverts = {0, 0, 1, 0, 0, 1};
   skin.vertsPerFrame = 3;
   skin.initialVerts = {{0, 0, 0}, {0, 0, 2}, {0, 1, 0}};
   // Bones name nodes, while boneIndex below points into this list, so bone 0 is node 1.
   skin.bones = {1, 2};
   // vertexIndex, boneIndex and weights run in parallel, one influence per position. Vertex 0 gets
   // 0.5 * 1 + 0.5 * -1 = 0 in x, vertex 1 follows the bone at +1 and vertex 2 the bone at -1.
   skin.vertexIndex = {0, 0, 1, 2};
   skin.boneIndex = {0, 1, 0, 1};
   skin.weights = {0.5f, 0.5f, 1.0f, 1.0f};
   skin.primitives = {{0, 3, Triangles | 0}};
   skin.indices = {0, 1, 2};
   s.meshes = {skin};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   auto* mesh = static_cast<KilnSkinMesh*>(shape->meshes[0]);
   // The low three bits are the mesh type; 1 is the skin type written above, on which the cast
   // depends.
   ASSERT_EQ(mesh->meshType & 7u, 1u);
   KilnShapeInstance instance(shape.get(), false);
   Point3F* verts = nullptr;
   Point3F* norms = nullptr;
   mesh->updateSkin(instance.getNodeTransforms().address(), verts, norms);
   EXPECT_NEAR(verts[0].x, 0.0f, 1e-5);
   EXPECT_NEAR(verts[1].x, 1.0f, 1e-5);
   EXPECT_NEAR(verts[1].z, 2.0f, 1e-5);
   EXPECT_NEAR(verts[2].x, -1.0f, 1e-5);
   EXPECT_NEAR(norms[1].z, 1.0f, 0.005); // normalised by the fast inverse square root

   // An influence naming a vertex the mesh does not have refuses the file.
   s.meshes[0].vertexIndex[3] = 3;
   EXPECT_FALSE(readBytes(writeShape(s)));
   // Put back, so the next refusal is due to the bone alone: node 7 in a shape with three nodes.
   s.meshes[0].vertexIndex[3] = 2;
   s.meshes[0].bones[1] = 7;
   EXPECT_FALSE(readBytes(writeShape(s)));
}

namespace
{
// Records the levels a draw asks for, with the alpha each is drawn at.
class RecordingInstance : public KilnShapeInstance
{
public:
   using KilnShapeInstance::KilnShapeInstance;
   struct Draw
   {
      S32 detail;
      F32 intra, alpha;
   };
   std::vector<Draw> draws;
   // Replaces the drawing itself, so render() still chooses levels and alphas but nothing reaches
   // the screen. With no alpha override in force the level counts as drawn at 1.
   void renderDetail(S32 detail, F32 intraDetail, const Point3F*) override
   {
      draws.push_back({detail, intraDetail, getAlphaAlways() ? getAlphaAlwaysValue() : 1.0f});
   }
};
}

TEST_F(KilnInstance, CrossFadeIntoTheBillboard)
{
   // Details: two mesh levels, then a billboard.
   Shape s = squareShape();
   s.objects = {{1, 2, 0, 0}};
   s.meshes.push_back(s.meshes[0]);
   // The sizes fall from level to level, and -1 in the second place marks the level without
   // meshes, the billboard.
   s.details = {{2, 0, 0, 64.0f}, {2, 0, 1, 16.0f}, {2, -1, 0, 4.0f}};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   // The expected draws are in order, billboard first. At 0.2 it fades in at a third while the
   // mesh is still opaque; at 0.05 it is opaque and the mesh fades out at half, so one of the two
   // is opaque in each row.
   struct Case
   {
      F32 intra;
      std::vector<RecordingInstance::Draw> want;
   };
   const Case cases[] = {
      {0.9f, {{1, 0.9f, 1.0f}}},
      {0.2f, {{2, 0.0f, 1.0f / 3.0f}, {1, 0.2f, 1.0f}}},
      {0.05f, {{2, 0.0f, 1.0f}, {1, 0.05f, 0.5f}}},
   };
   for (const Case& c : cases) {
      RecordingInstance instance(shape.get(), false);
      instance.setCurrentDetail(1, c.intra);
      instance.render();
      ASSERT_EQ(instance.draws.size(), c.want.size()) << c.intra;
      for (size_t i = 0; i < c.want.size(); i++) {
         EXPECT_EQ(instance.draws[i].detail, c.want[i].detail) << c.intra;
         EXPECT_NEAR(instance.draws[i].intra, c.want[i].intra, 1e-6) << c.intra;
         EXPECT_NEAR(instance.draws[i].alpha, c.want[i].alpha, 1e-5) << c.intra;
      }
      // The fade borrows the instance's alpha override and must put it back, or later draws would
      // stay translucent.
      EXPECT_FLOAT_EQ(instance.getAlphaAlways() ? instance.getAlphaAlwaysValue() : 1.0f, 1.0f);
   }
}
