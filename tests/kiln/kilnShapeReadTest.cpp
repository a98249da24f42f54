// Reading shape files: the layout, the two-pass assembly, initialisation, and
// the refusal of damaged files (shape files arrive with mods and downloads).
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/memStream.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnMesh.h"
#include "kiln/kilnSettings.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeBytes.h"
#include "support/consoleFixture.h"

namespace
{
using namespace kilnfile;

// The two settings are static and change what a load produces, so a value left behind would alter
// the tests that run next.
class KilnShapeRead : public ConsoleTest
{
protected:
   // Runs after a failed ASSERT as well, where a reset at the end of the test body would be
   // skipped.
   void TearDown() override
   {
      KilnSettings::skipLoadDLs = 0;
      KilnSettings::useTriangles = false;
      ConsoleTest::TearDown();
   }
};

// Two objects on a two-node hierarchy, three details: two mesh levels and a
// billboard. Object 0 ("box") has a mesh per detail; detail 1's mesh shares
// the vertices of detail 0's.
Shape twoDetailShape()
{
   Shape s = squareShape();
   s.nodes = {{0, -1}, {3, 0}, {4, 0}};
   s.objects = {{1, 2, 0, 1}};
   // The third detail has subtree -1, which makes it the billboard; the other two pick mesh 0 and
   // mesh 1 of the object through objectDetail.
   s.details = {{2, 0, 0, 64.0f}, {5, 0, 1, 16.0f}, {6, -1, 0, 4.0f}};
   Mesh child = s.meshes[0];
   // The copied vertices stay in the description but only their counts reach the file, because the
   // writer leaves out vertex data for a mesh with a parent.
   child.parent = 0;
   // One triangle instead of the parent's two, so the polygon counts tell the levels apart.
   child.primitives = {{0, 3, Triangles | 0}};
   child.indices = {0, 1, 2};
   s.meshes.push_back(child);
   s.names = {"root", "box", "detail64", "armL", "armR", "detail16", "bb4"};
   return s;
}
}

TEST_F(KilnShapeRead, SquareShapeReadsBack)
{
   Shape s = squareShape();
   s.exporter = 0x1234;
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->readVersion, 24);
   EXPECT_EQ(shape->exporterVersion, 0x1234);
   ASSERT_EQ(shape->nodes.size(), 1u);
   ASSERT_EQ(shape->objects.size(), 1u);
   ASSERT_EQ(shape->meshes.size(), 1u);
   KilnMesh* mesh = shape->meshes[0];
   ASSERT_TRUE(mesh);
   EXPECT_EQ(mesh->verts.size(), 4u);
   EXPECT_FLOAT_EQ(mesh->verts[3].x, 1.0f);
   EXPECT_FLOAT_EQ(mesh->verts[3].z, 1.0f);
   EXPECT_EQ(mesh->tverts.size(), 4u);
   EXPECT_EQ(mesh->indices.size(), 4u);
   EXPECT_EQ(mesh->getNumPolys(), 2);
   EXPECT_FLOAT_EQ(mesh->radius, 1.0f); // stored as an integer word
   EXPECT_EQ(shape->details[0].polyCount, 2);
   EXPECT_FLOAT_EQ(shape->alphaIn[0], 0.0f);
   EXPECT_FLOAT_EQ(shape->alphaOut[0], -1.0f);
   EXPECT_STREQ(shape->getName(1), "square");
   // Names are found without regard to case; the same goes for the object lookup below.
   EXPECT_EQ(shape->findName("SQUARE"), 1);
   EXPECT_EQ(shape->findObject("Square"), 0);
   EXPECT_EQ(shape->findDetail(-1), -1);
   ASSERT_TRUE(shape->materialList);
   EXPECT_EQ(shape->materialList->size(), 1u);
   EXPECT_EQ(shape->materialList->getFlags(0), 3u);
}

TEST_F(KilnShapeRead, VersionWord)
{
   Shape s = squareShape();
   // Only the version byte differs from a good file, so nothing but the version can cause the
   // refusal.
   s.version = 25;
   EXPECT_FALSE(readBytes(writeShape(s)));
   EXPECT_TRUE(wasPrinted(
      "Error: attempt to load a version 25 kln-shape, can currently only load version 24 and before."));

   s.version = 24;
   s.exporter = -2; // high bits of the exporter part: signed
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->exporterVersion, -2);
}

TEST_F(KilnShapeRead, EmptyShapeReads)
{
   Shape s;
   // A default Shape still describes one subtree. Clearing these lists brings the subtree count to
   // zero, and the writer then derives no totals either.
   s.subtreeFirstNode = s.subtreeFirstObject = s.subtreeFirstDecal = {};
   s.subtreeNumDecals = {};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   EXPECT_TRUE(shape->sequences.empty());
   EXPECT_TRUE(shape->names.empty());
   EXPECT_TRUE(shape->meshes.empty());
}

TEST_F(KilnShapeRead, EveryTruncationFails)
{
   const Bytes whole = writeShape(twoDetailShape());
   // The whole file must read first, or the failures below would prove nothing.
   ASSERT_TRUE(readBytes(whole));
   for (size_t length = 0; length < whole.size(); length++) {
      printed().clear();
      // Cuts run from an empty file to one that lacks just its last byte, so the materials after
      // the data buffer are covered too.
      Bytes cut(whole.begin(), whole.begin() + long(length));
      EXPECT_FALSE(readBytes(cut)) << "cut at " << length;
      EXPECT_TRUE(wasPrinted("Error: bad shape file.")) << "cut at " << length;
   }
}

TEST_F(KilnShapeRead, GuardOutOfSequenceFails)
{
   Shape s = squareShape();
   Parts parts = buildParts(s);
   // Words 0 to 18 are the header counts and detail words, so this overwrites the first guard,
   // whose value is 0.
   parts.w[19] = 7; // the first guard after the header counts
   EXPECT_FALSE(readBytes(writeShape(s, parts)));
   parts = buildParts(s);
   // buildParts ends with a guard, and padding is added only later in writeShape, so back() is the
   // guard and not a pad byte.
   parts.b.back() = 99; // the last byte guard
   EXPECT_FALSE(readBytes(writeShape(s, parts)));
}

TEST_F(KilnShapeRead, IndicesOutsideTheirArraysFail)
{
   struct Case
   {
      const char* what;
      // The lambdas below capture nothing, so they convert to a plain function pointer.
      void (*damage)(Shape&);
   };
   // Each case breaks one thing in twoDetailShape. Many values are the first one out of range or
   // close to it: with 3 nodes a parent of 3, with 4 vertices an index of 4. Mesh 1 as its own
   // parent is refused too, and 3 frames of 4 vertices would need 12 where 4 are stored.
   const Case cases[] = {
      {"node parent", [](Shape& s) { s.nodes[1].parent = 3; }},
      {"object node", [](Shape& s) { s.objects[0].node = 9; }},
      {"object meshes", [](Shape& s) { s.objects[0].numMeshes = 5; }},
      {"vertex index", [](Shape& s) { s.meshes[0].indices[3] = 4; }},
      {"primitive range", [](Shape& s) { s.meshes[0].primitives[0].numElements = 9; }},
      {"parent mesh", [](Shape& s) { s.meshes[1].parent = 1; }},
      {"material", [](Shape& s) { s.meshes[0].primitives[0].matIndex = Strip | 5; }},
      {"subtree", [](Shape& s) { s.details[0].subtree = 2; }},
      {"frames", [](Shape& s) { s.meshes[0].numFrames = 3; }},
      {"merge index", [](Shape& s) { s.meshes[0].mergeIndices = {7}; }},
      {"sequence keyframes",
       [](Shape& s) {
          // Two animated nodes over two keyframes need 4 rotations, and only 3 are there.
          Sequence seq;
          seq.numKeyframes = 2;
          seq.rotation = {0, 1};
          s.nodeRotations.resize(3);
          s.sequences = {seq};
       }},
      {"trigger range",
       [](Shape& s) {
          // Asks for two triggers from a shape that has none.
          Sequence seq;
          seq.numTriggers = 2;
          s.sequences = {seq};
       }},
   };
   ASSERT_TRUE(readBytes(writeShape(twoDetailShape())));
   for (const Case& c : cases) {
      // A fresh shape for each case, so damage does not add up.
      Shape s = twoDetailShape();
      c.damage(s);
      // Without this the message of an earlier case would satisfy the check below.
      printed().clear();
      EXPECT_FALSE(readBytes(writeShape(s))) << c.what;
      EXPECT_TRUE(wasPrinted("Error: bad shape file.")) << c.what;
   }
}

TEST_F(KilnShapeRead, SizeWordsBeyondTheFileFail)
{
   Bytes bytes = writeShape(squareShape());
   // Bytes 4 to 7 are the size word, lowest byte first. It goes from 159 words to 65535.
   bytes[4] = 0xFF; // N far beyond the stream
   bytes[5] = 0xFF;
   EXPECT_FALSE(readBytes(bytes));
   bytes = writeShape(squareShape());
   // In this file S16 is 133 and S8 is 148, so both fit in their low byte and S16 becomes 149.
   bytes[8] = bytes[12] + 1; // S16 past S8
   EXPECT_FALSE(readBytes(bytes));
}

TEST_F(KilnShapeRead, NullMeshSlotKeepsTheNextMeshInPlace)
{
   Shape s = squareShape();
   Mesh none;
   none.type = 4;
   s.meshes.insert(s.meshes.begin(), none);
   // The object now owns slots 0 and 1, the null mesh and the square. The null one has no body, so
   // the square reads properly only if nothing more than the type word is consumed.
   s.objects[0] = {1, 2, 0, 0};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   EXPECT_FALSE(shape->meshes[0]);
   ASSERT_TRUE(shape->meshes[1]);
   EXPECT_EQ(shape->meshes[1]->verts.size(), 4u);
}

TEST_F(KilnShapeRead, SkippedDetailLeavesItsSlotEmptyAndChildrenTheirVertices)
{
   Shape s = twoDetailShape();
   s.smallestVisibleDetail = 1;
   KilnSettings::skipLoadDLs = 0;
   auto full = readBytes(writeShape(s));
   ASSERT_TRUE(full);
   EXPECT_TRUE(full->meshes[0]);
   // Equal addresses, not just equal values: the child refers to the parent's storage.
   EXPECT_EQ(full->meshes[1]->verts.address(), full->meshes[0]->verts.address()); // shared, stored once

   // Detail 0 is now left out, and its mesh is the parent that holds the vertices of mesh 1. The
   // child must still get them, although its parent's slot is null.
   KilnSettings::skipLoadDLs = 1;
   auto skipped = readBytes(writeShape(s));
   ASSERT_TRUE(skipped);
   EXPECT_FALSE(skipped->meshes[0]);
   ASSERT_TRUE(skipped->meshes[1]);
   ASSERT_EQ(skipped->meshes[1]->verts.size(), 4u);
   EXPECT_FLOAT_EQ(skipped->meshes[1]->verts[1].x, 1.0f);
   // The skipped level draws the first kept one.
   EXPECT_EQ(skipped->details[0].objectDetail, 1);
}

// The level comes from the file: a negative one, down to the lowest, skips
// nothing.
TEST_F(KilnShapeRead, NegativeSmallestVisibleDetailSkipsNothing)
{
   Shape s = twoDetailShape();
   KilnSettings::skipLoadDLs = 1;
   // The lowest value is the hard one: it has no positive counterpart, and subtracting anything
   // from it overflows.
   for (const int32_t detail : {-1, std::numeric_limits<int32_t>::min()}) {
      s.smallestVisibleDetail = detail;
      auto shape = readBytes(writeShape(s));
      ASSERT_TRUE(shape) << detail;
      EXPECT_TRUE(shape->meshes[0]) << detail;
      EXPECT_EQ(shape->details[0].objectDetail, 0) << detail;
   }
}

TEST_F(KilnShapeRead, TriangleConversion)
{
   struct Case
   {
      std::vector<U16> strip;
      std::vector<U16> triangles;
   };
   // Each triangle takes three neighbouring indices, and every second one swaps its first two to
   // keep the winding: 1, 2, 3 becomes 2 1 3. In the second case 0 0 1 has a repeated corner and
   // is dropped, but it still counts for the alternation, so 0, 1, 2 comes out as 1 0 2.
   const Case cases[] = {
      {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
      {{0, 0, 1, 2}, {1, 0, 2}},
   };
   KilnSettings::useTriangles = true;
   for (const Case& c : cases) {
      Shape s = squareShape();
      s.meshes[0].indices = c.strip;
      s.meshes[0].primitives = {{0, U16(c.strip.size()), Strip | 0}};
      auto shape = readBytes(writeShape(s));
      ASSERT_TRUE(shape);
      KilnMesh* mesh = shape->meshes[0];
      ASSERT_EQ(mesh->primitives.size(), 1u);
      // The primitive must change its type along with the indices, or the new list would be drawn
      // as a strip.
      EXPECT_EQ(mesh->primitives[0].matIndex & DrawPrimitive::TypeMask, U32(DrawPrimitive::Triangles));
      std::vector<U16> got(mesh->indices.begin(), mesh->indices.end());
      EXPECT_EQ(got, c.triangles);
   }
}

TEST_F(KilnShapeRead, PolygonCounts)
{
   Shape s = squareShape();
   s.meshes[0].indices = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
   s.meshes[0].primitives = {{0, 4, Strip | 0}, {4, 7, Triangles | 0}};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   // A strip of 4 gives 4 - 2 = 2 triangles. A list of 7 gives 7 / 3 = 2, and the spare index
   // counts for nothing.
   EXPECT_EQ(shape->meshes[0]->getNumPolys(), 2 + 2);

   // The vertices and indices stay; without primitives nothing is drawn from them.
   s.meshes[0].primitives = {};
   shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->meshes[0]->getNumPolys(), 0);
}

TEST_F(KilnShapeRead, InitialisationLinksAndFades)
{
   auto shape = readBytes(writeShape(twoDetailShape()));
   ASSERT_TRUE(shape);
   // Children of one node linked in file order.
   EXPECT_EQ(shape->nodes[0].firstChild, 1);
   // Nodes 1 and 2 both name node 0 as their parent. The file gives only parents, so the sibling
   // order comes from the order of the nodes.
   EXPECT_EQ(shape->nodes[1].nextSibling, 2);
   EXPECT_EQ(shape->nodes[2].nextSibling, -1);
   EXPECT_EQ(shape->nodes[1].firstObject, 0);
   // Details [mesh, mesh, billboard].
   EXPECT_FLOAT_EQ(shape->alphaIn[0], -1.0f);
   EXPECT_FLOAT_EQ(shape->alphaOut[0], -1.0f);
   // Only the mesh level just before the billboard gets these fade values. The level before
   // another mesh keeps -1 for both, and the last level has 0 and -1, as a lone detail does.
   EXPECT_FLOAT_EQ(shape->alphaIn[1], 0.15f);
   EXPECT_FLOAT_EQ(shape->alphaOut[1], 0.1f);
   EXPECT_FLOAT_EQ(shape->alphaIn[2], 0.0f);
   EXPECT_FLOAT_EQ(shape->alphaOut[2], -1.0f);
   EXPECT_EQ(shape->details[1].polyCount, 1);
}

TEST_F(KilnShapeRead, RootsOnlyHaveNoChildLinks)
{
   Shape s = twoDetailShape();
   // No node is named as a parent, so none may gain a child.
   s.nodes = {{0, -1}, {3, -1}, {4, -1}};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   for (const KilnShape::Node& node : shape->nodes)
      EXPECT_EQ(node.firstChild, -1);
}

TEST_F(KilnShapeRead, TranslucentMaterialSplitsTheSubtree)
{
   Shape s = squareShape();
   s.objects = {{1, 1, 0, 0}, {1, 1, 1, 0}};
   Mesh glass = s.meshes[0];
   glass.primitives[0].matIndex = Strip | 1;
   s.meshes.push_back(glass);
   // The 4 added to the default flags is what sets this material apart. The second object reaches
   // it through mesh 1 and slot 1.
   s.materials = {{"skin"}, {"glass", 3 | 4}};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   // Object 0 is opaque, so the translucent part of the subtree starts at object 1.
   EXPECT_EQ(shape->subtreeFirstTranslucentObject[0], 1);
   EXPECT_TRUE(shape->flags & KilnShape::HasTranslucency);
}

TEST_F(KilnShapeRead, SetWithMoreThanSixWordsFails)
{
   Shape s = squareShape();
   Sequence seq;
   // Seven zero words hold no members, so the refusal rests on the word count alone and not on a
   // member out of range.
   seq.vis.words.assign(7, 0);
   s.sequences = {seq};
   EXPECT_FALSE(readBytes(writeShape(s)));
}

TEST_F(KilnShapeRead, SequenceRecordAndDirtyFlags)
{
   Shape s = twoDetailShape();
   Sequence seq;
   seq.nameIndex = 1;
   seq.flags = 16 | 32;
   seq.numKeyframes = 2;
   seq.duration = 0.5f;
   seq.priority = 3;
   seq.rotation = {1};
   seq.vis = {0};
   // One animated node over two keyframes takes two rotations.
   s.nodeRotations.resize(2);
   // State 0 is the object's default. The sequence's two keyframes follow it, which is why
   // baseObjectState is 1.
   s.objectStates = {{1.0f, 0, 0}, {1.0f, 0, 0}, {0.0f, 0, 0}};
   seq.baseObjectState = 1;
   s.sequences = {seq};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->sequences.size(), 1u);
   const KilnShape::Sequence& read = shape->sequences[0];
   EXPECT_EQ(read.numKeyframes, 2);
   EXPECT_FLOAT_EQ(read.duration, 0.5f);
   EXPECT_EQ(read.priority, 3);
   EXPECT_TRUE(read.rotationMatters.test(1));
   EXPECT_FALSE(read.rotationMatters.test(0));
   // Only rotation and visibility have members, and one bit is expected for each.
   EXPECT_EQ(read.dirtyFlags, 1u | 2u);
   EXPECT_EQ(shape->findSequence("box"), 0);
}
