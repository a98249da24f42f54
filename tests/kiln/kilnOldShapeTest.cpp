// Shape files older than version 19, built byte by byte: the old reader turns
// them into the current parts, after which the normal assembly builds them.
#include <gtest/gtest.h>

#include <memory>

#include "core/memStream.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnMesh.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeBytes.h"
#include "support/consoleFixture.h"

namespace
{
using namespace kilnfile;

struct OldFile
{
   uint32_t version;
   Bytes out;

   explicit OldFile(uint32_t v) : version(v) { put32(out, v); }
   void w(uint32_t v) { put32(out, v); }
   void f(float v) { putF(out, v); }
   void half(int16_t v)
   {
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(uint16_t(v) >> 8));
   }
   void set(std::initializer_list<int> members)
   {
      writeSet(out, IntSet(members));
   }
};

// One square mesh, in the old body layout of the file's version.
void oldSquareMesh(OldFile& file)
{
   file.w(0); // standard
   file.w(1);
   file.w(1);
   file.w(4);
   for (float v : {-1.f, 0.f, -1.f, 1.f, 0.f, -1.f, -1.f, 0.f, 1.f, 1.f, 0.f, 1.f})
      file.f(v);
   file.w(4);
   for (float v : {0.f, 1.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f})
      file.f(v);
   file.w(4);
   for (int i = 0; i < 4; i++) {
      file.f(0);
      file.f(-1);
      file.f(0);
   }
   file.w(1);
   if (file.version < 18) {
      file.w(0);
      file.w(4);
      file.w(Strip);
   } else {
      file.half(0);
      file.half(4);
      file.w(Strip);
   }
   file.w(4);
   for (int i = 0; i < 4; i++) {
      if (file.version < 18)
         file.w(uint32_t(i));
      else
         file.half(int16_t(i));
   }
   file.w(4); // verts per frame
   file.w(0); // flags
}

struct Options
{
   uint32_t numNodes = 12;
   std::vector<int32_t> subtreeFirstNodes{0, 4, 9};
   std::vector<float> detailSizes{200.0f, 50.0f, -1.0f};
   // Keyframe rotations after the rest pose, and the sequence over them.
   std::vector<float> keyframeX;
   uint32_t animatedNodes = 0;
   uint32_t keyframes = 0;
   bool cyclic = false;
   // Below version 17 a sequence names its first and end keyframe: a range
   // to write in place of 0 and `keyframes`, when set.
   int32_t keyframeFirst = 0, keyframeEnd = 0;
   // Below version 16: the mesh index table (one body per entry not negative).
   std::vector<int32_t> meshTable{0};
};

Bytes oldShape(uint32_t version, const Options& o)
{
   OldFile file(version);
   file.f(1);
   file.f(1);
   for (int i = 0; i < 3; i++)
      file.f(0);
   for (float v : {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f})
      file.f(v);
   file.w(o.numNodes);
   for (uint32_t i = 0; i < o.numNodes; i++) {
      file.w(0);
      file.w(uint32_t(-1));
      if (version < 17)
         file.out.push_back(0);
   }
   file.w(1); // one object, on node 0, one mesh
   for (uint32_t v : {0u, 1u, 0u, 0u})
      file.w(v);
   file.w(0); // decals
   file.w(0); // ifl materials
   const uint32_t subtrees = uint32_t(o.subtreeFirstNodes.size());
   file.w(subtrees);
   for (int32_t first : o.subtreeFirstNodes)
      file.w(uint32_t(first));
   file.w(0);
   for (uint32_t i = 0; i < subtrees; i++)
      file.w(i == 0 ? 0 : 1); // first objects: all in subtree 0
   file.w(0);
   for (uint32_t i = 0; i < subtrees; i++)
      file.w(0);
   if (version < 16) {
      file.w(uint32_t(o.meshTable.size()));
      for (int32_t entry : o.meshTable)
         file.w(uint32_t(entry));
   }
   if (version < 17) {
      file.w(o.keyframes); // old keyframe list: transform base of each keyframe
      for (uint32_t k = 0; k < o.keyframes; k++) {
         file.w(o.numNodes + k * o.animatedNodes);
         file.w(0);
         file.w(0);
      }
   }
   file.w(o.numNodes + uint32_t(o.keyframeX.size()));
   for (uint32_t i = 0; i < o.numNodes; i++) {
      for (int16_t v : {0, 0, 0, 32767})
         file.half(v);
      for (int k = 0; k < 3; k++)
         file.f(0);
   }
   for (float x : o.keyframeX) {
      for (int16_t v : {0, 0, 0, 32767})
         file.half(v);
      file.f(x);
      file.f(0);
      file.f(0);
   }
   file.w(1); // object states
   file.f(1);
   file.w(0);
   file.w(0);
   file.w(0); // decal states
   file.w(0); // triggers
   file.w(uint32_t(o.detailSizes.size()));
   for (size_t i = 0; i < o.detailSizes.size(); i++) {
      file.w(0);
      file.w(uint32_t(i < subtrees ? i : 0));
      file.w(0);
      file.f(o.detailSizes[i]);
   }
   file.w(o.keyframes ? 1 : 0);
   if (o.keyframes) {
      file.w(0); // name index
      if (version > 16) {
         file.w(o.keyframes);
      } else {
         file.w(uint32_t(o.keyframeFirst));
         file.w(o.keyframeFirst || o.keyframeEnd ? uint32_t(o.keyframeEnd) : o.keyframes);
      }
      file.f(1.0f);
      file.out.push_back(0);                  // blend
      file.out.push_back(o.cyclic ? 1 : 0);   // cyclic
      file.out.push_back(0);                  // make path
      file.w(0); // priority
      file.w(0); // first ground frame
      file.w(0); // ground frames
      if (version > 16) {
         file.w(o.numNodes); // transform base
         file.w(0);
         file.w(0);
      }
      file.w(0); // first trigger
      file.w(0); // triggers
      file.f(0); // tool begin
      std::vector<int> animated;
      for (uint32_t n = 0; n < o.animatedNodes; n++)
         animated.push_back(int(n));
      IntSet rotation;
      for (int n : animated)
         rotation.add(n);
      writeSet(file.out, rotation);
      if (version < 17)
         file.set({});
      file.set({}); // decals
      file.set({}); // ifl
      file.set({}); // visibility
      file.set({}); // frames
      file.set({}); // material frames
      if (version < 17)
         file.set({});
   }
   uint32_t bodies = 0;
   for (int32_t entry : o.meshTable)
      bodies += entry >= 0 ? 1 : 0;
   file.w(version < 16 ? bodies : 1);
   for (uint32_t i = 0; i < (version < 16 ? bodies : 1); i++)
      oldSquareMesh(file);
   file.w(1); // names
   file.w(4);
   for (char c : std::string("root"))
      file.out.push_back(uint8_t(c));
   file.w(1); // a material list follows
   file.out.push_back(1);
   put32(file.out, 1);
   file.out.push_back(4);
   for (char c : std::string("skin"))
      file.out.push_back(uint8_t(c));
   file.w(4); // translucent, not tiled
   file.w(0);
   file.w(uint32_t(-1));
   file.w(uint32_t(-1));
   file.f(1.0f); // detail scale (version 12 on)
   file.w(0);    // skins
   return file.out;
}

class KilnOldShape : public ConsoleTest
{
};
}

TEST_F(KilnOldShape, Version18Converts)
{
   auto shape = readBytes(oldShape(18, Options{}));
   ASSERT_TRUE(shape);
   EXPECT_TRUE(wasPrinted("... Shape with old version."));
   EXPECT_EQ(shape->readVersion, 18);
   ASSERT_EQ(shape->subtreeNumNodes.size(), 3u);
   EXPECT_EQ(shape->subtreeNumNodes[0], 4);
   EXPECT_EQ(shape->subtreeNumNodes[1], 5);
   EXPECT_EQ(shape->subtreeNumNodes[2], 3);
   EXPECT_EQ(shape->subtreeNumObjects[0], 1);
   EXPECT_FLOAT_EQ(shape->smallestVisibleSize, 50.0f);
   EXPECT_EQ(shape->smallestVisibleDetail, 1);
   EXPECT_FLOAT_EQ(shape->details[0].averageError, -1.0f);
   ASSERT_TRUE(shape->meshes[0]);
   // Old meshes carry no bounds: they are computed from the vertices.
   EXPECT_FLOAT_EQ(shape->meshes[0]->bounds.min.x, -1.0f);
   EXPECT_FLOAT_EQ(shape->meshes[0]->bounds.max.z, 1.0f);
   EXPECT_FLOAT_EQ(shape->meshes[0]->bounds.max.y, 0.0f);
   EXPECT_EQ(shape->meshes[0]->getNumPolys(), 2);
   ASSERT_TRUE(shape->materialList);
   // An old exporter's translucent, untiled material gets zero-border mips.
   EXPECT_EQ(shape->materialList->getFlags(0), 4u | 256u);
   EXPECT_FLOAT_EQ(shape->materialList->getReflectionAmount(0), 1.0f);
}

TEST_F(KilnOldShape, Version16ReordersKeyframesItemByItem)
{
   Options o;
   o.numNodes = 3;
   o.subtreeFirstNodes = {0};
   o.detailSizes = {64.0f};
   o.keyframes = 2;
   o.animatedNodes = 3;
   o.cyclic = true;
   o.keyframeX = {1, 2, 3, 11, 12, 13}; // k0: A0 A1 A2, k1: B0 B1 B2
   auto shape = readBytes(oldShape(16, o));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->sequences.size(), 1u);
   const KilnShape::Sequence& seq = shape->sequences[0];
   EXPECT_EQ(seq.numKeyframes, 2);
   EXPECT_TRUE(seq.testFlag(KilnShape::Sequence::Cyclic));
   EXPECT_EQ(seq.baseTranslation, 0);
   ASSERT_EQ(shape->nodeTranslations.size(), 6u);
   const float want[] = {1, 11, 2, 12, 3, 13};
   for (U32 i = 0; i < 6; i++)
      EXPECT_FLOAT_EQ(shape->nodeTranslations[i].x, want[i]) << i;
}

TEST_F(KilnOldShape, DamagedOldFilesFail)
{
   const Bytes whole = oldShape(18, Options{});
   ASSERT_TRUE(readBytes(whole));
   for (size_t length = 4; length < whole.size(); length++) {
      Bytes cut(whole.begin(), whole.begin() + long(length));
      EXPECT_FALSE(readBytes(cut)) << "cut at " << length;
   }
   Options o;
   o.subtreeFirstNodes = {0, 9, 4}; // counts would go negative
   EXPECT_FALSE(readBytes(oldShape(18, o)));

   // A keyframe range no count fits, or running backwards.
   Options keys;
   keys.numNodes = 3;
   keys.subtreeFirstNodes = {0};
   keys.detailSizes = {64.0f};
   keys.keyframes = 2;
   keys.animatedNodes = 3;
   keys.keyframeX = {1, 2, 3, 11, 12, 13};
   ASSERT_TRUE(readBytes(oldShape(16, keys)));
   for (auto [first, end] : {std::pair{-1627389952, 1699610624}, std::pair{1699610624, -1627389952}, std::pair{2, 0}}) {
      keys.keyframeFirst = first;
      keys.keyframeEnd = end;
      EXPECT_FALSE(readBytes(oldShape(16, keys))) << first << ".." << end;
   }
}

TEST_F(KilnOldShape, Version15MeshTableDecidesTheSlots)
{
   Options o;
   o.meshTable = {0, -1, 5};
   auto shape = readBytes(oldShape(15, o));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->meshes.size(), 3u);
   EXPECT_TRUE(shape->meshes[0]);
   EXPECT_FALSE(shape->meshes[1]);
   ASSERT_TRUE(shape->meshes[2]);
   EXPECT_EQ(shape->meshes[2]->getNumPolys(), 2);
   // Below version 16 a translucent material is never environment-mapped.
   EXPECT_EQ(shape->materialList->getFlags(0), 4u | 64u | 256u);
}
