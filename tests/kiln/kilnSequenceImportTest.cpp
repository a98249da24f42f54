// Sequence files appended to loaded shapes, directly and through the shape
// constructor datablock, and the all-or-nothing rule for failed imports.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "core/bitStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeConstructor.h"
#include "kiln/kilnShapeBytes.h"
#include "kiln/kilnShapeInstance.h"
#include "kiln/kilnThread.h"
#include "support/simFixture.h"
#include "support/tempDir.h"

namespace
{
using namespace kilnfile;

// Runs one import straight from memory and hands back the importer's own verdict. The bytes come
// in by value so that a temporary or a const buffer can be passed while the stream still gets a
// writable pointer, and the copy outlives the stream that reads it.
bool import(KilnShape& shape, Bytes bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return shape.importSequences(stream);
}

// Root, and two nodes both named "hand" (left and right).
Shape handsShape()
{
   Shape s = squareShape();
   // Each node is a name index and a parent index. Both children carry name 3, "hand", under root
   // node 0, so the name alone can't tell them apart and the importer has to go by order: node 1
   // first, then node 2.
   s.nodes = {{0, -1}, {3, 0}, {3, 0}};
   s.names = {"root", "square", "detail64", "hand"};
   return s;
}

// One sequence animating the file's node 0 ("HAND", found ignoring case).
SequenceFile waveFile()
{
   SequenceFile f;
   f.nodeNames = {"HAND"};
   // Two entries in each array, because one animated node times two keyframes needs two. Raising
   // the keyframe count without growing these makes the file invalid, which the damaged-file test
   // uses.
   f.rotations = {{}, {}};
   f.translations = {{0, 0, 0}, {0, 1, 0}};
   Sequence wave;
   wave.numKeyframes = 2;
   wave.rotation = {0};
   wave.translation = {0};
   wave.numTriggers = 1;
   wave.flags = 32;
   f.sequences = {wave};
   f.sequenceNames = {"wave"};
   f.triggers = {{1u | (1u << 31), 0.5f}};
   return f;
}

// Sizes of the arrays an import may grow, taken before and after a failed import. Equal counts
// show that nothing was left behind; they don't compare contents.
struct Counts
{
   U32 sequences, rotations, translations, triggers, names;
   bool operator==(const Counts&) const = default;
};
Counts counts(const KilnShape& shape)
{
   return {shape.sequences.size(), shape.nodeRotations.size(), shape.nodeTranslations.size(),
           shape.triggers.size(), shape.names.size()};
}

// Adds nothing to its base, whose console capture lets the failure tests check the printed reason
// with wasPrinted.
class KilnSequenceImport : public ConsoleTest
{
};
}

TEST_F(KilnSequenceImport, AppendsMappedSequences)
{
   auto shape = readBytes(writeShape(handsShape()));
   ASSERT_TRUE(shape);
   ASSERT_TRUE(import(*shape, writeSequenceFile(waveFile())));
   ASSERT_EQ(shape->sequences.size(), 1u);
   const KilnShape::Sequence& wave = shape->sequences[0];
   EXPECT_STREQ(shape->getName(wave.nameIndex), "wave");
   EXPECT_TRUE(wave.rotationMatters.test(1)); // file node 0 is the first "hand"
   EXPECT_FALSE(wave.rotationMatters.test(0));
   EXPECT_EQ(shape->triggers.size(), 1u);

   // Importing again appends again, with the offsets of what is there now.
   ASSERT_TRUE(import(*shape, writeSequenceFile(waveFile())));
   ASSERT_EQ(shape->sequences.size(), 2u);
   // The first import put in two translations and one trigger, so the second sequence starts at
   // translation 2 and trigger 1. The name is found again rather than added twice, hence the
   // shared index.
   EXPECT_EQ(shape->sequences[1].baseTranslation, 2);
   EXPECT_EQ(shape->sequences[1].firstTrigger, 1);
   EXPECT_EQ(shape->sequences[1].nameIndex, wave.nameIndex);
}

TEST_F(KilnSequenceImport, SecondUseOfANameMapsToTheSecondNode)
{
   auto shape = readBytes(writeShape(handsShape()));
   SequenceFile f = waveFile();
   f.nodeNames = {"hand", "hand"};
   // Moves the animation to file node 1, the second "hand", which must land on shape node 2 rather
   // than on node 1 again.
   f.sequences[0].rotation = {1};
   f.sequences[0].translation = {1};
   ASSERT_TRUE(import(*shape, writeSequenceFile(f)));
   EXPECT_TRUE(shape->sequences[0].rotationMatters.test(2));

   f.nodeNames = {"hand", "hand", "hand"};
   // Taken after the import that worked, so the failed one has to fall back to a shape that
   // already holds a sequence, not to an empty one. Three uses of "hand" can't be matched by two
   // nodes.
   const Counts before = counts(*shape);
   EXPECT_FALSE(import(*shape, writeSequenceFile(f)));
   EXPECT_TRUE(wasPrinted("Sequence import failed: sequence node \"hand\" duplicated more in sequence than in shape."));
   EXPECT_TRUE(counts(*shape) == before);
}

TEST_F(KilnSequenceImport, MissingNodeFailsAndTakesItsNameBack)
{
   auto shape = readBytes(writeShape(handsShape()));
   SequenceFile f = waveFile();
   f.nodeNames = {"tail"};
   const Counts before = counts(*shape);
   EXPECT_FALSE(import(*shape, writeSequenceFile(f)));
   EXPECT_TRUE(wasPrinted("Sequence import failed:  sequence node \"tail\" not found in base shape."));
   EXPECT_TRUE(counts(*shape) == before);
   // Equal counts alone would also fit a table where "tail" had replaced another name; the lookup
   // shows that it is really gone.
   EXPECT_EQ(shape->findName("tail"), -1);
}

TEST_F(KilnSequenceImport, NewerVersionFails)
{
   auto shape = readBytes(writeShape(handsShape()));
   // 25 is written as the file's version and is above what the importer accepts. The rest of the
   // file is the valid one, so the version alone causes the refusal.
   EXPECT_FALSE(import(*shape, writeSequenceFile(waveFile(), 25)));
   EXPECT_TRUE(wasPrinted("Sequence import failed:  shape exporter newer than running executable."));
}

TEST_F(KilnSequenceImport, NoSequencesStillAppendsKeyframes)
{
   auto shape = readBytes(writeShape(handsShape()));
   SequenceFile f = waveFile();
   // The node names and keyframe arrays stay in the file. With no sequence to refer to them, the
   // two translations are still appended to a shape that had none.
   f.sequences.clear();
   f.triggers.clear();
   ASSERT_TRUE(import(*shape, writeSequenceFile(f)));
   EXPECT_TRUE(shape->sequences.empty());
   EXPECT_EQ(shape->nodeTranslations.size(), 2u);
}

TEST_F(KilnSequenceImport, DamagedFilesLeaveTheShapeAsItWas)
{
   auto shape = readBytes(writeShape(handsShape()));
   const Counts before = counts(*shape);
   const Bytes whole = writeSequenceFile(waveFile());
   // Tries each proper prefix, from no bytes at all to one byte short. The same shape is used
   // throughout and compared with the first counts, so a leftover from one cut would also fail the
   // cuts after it.
   for (size_t length = 0; length < whole.size(); length++) {
      Bytes cut(whole.begin(), whole.begin() + long(length));
      EXPECT_FALSE(import(*shape, cut)) << "cut at " << length;
      EXPECT_TRUE(counts(*shape) == before) << "cut at " << length;
   }
   // Keyframes a sequence would read beyond the file's arrays.
   SequenceFile f = waveFile();
   // One animated node with three keyframes needs three rotations and three translations, but the
   // file holds two of each. This file is complete in length, so only a range check can catch it.
   f.sequences[0].numKeyframes = 3;
   EXPECT_FALSE(import(*shape, writeSequenceFile(f)));
   EXPECT_TRUE(counts(*shape) == before);
}

// ---------------------------------------------------------------------------
// The shape constructor datablock
// ---------------------------------------------------------------------------
namespace
{
// Works in a temporary directory holding a shape, a sequence that fits it and one that names a
// node it lacks. Datablocks and shape lookups use paths relative to that directory, so the change
// of directory comes before the files are used.
class KilnShapeConstructorTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      KilnShape::registerResourceType();
      put("shapes/hands.kln", writeShape(handsShape()));
      put("shapes/wave.dsq", writeSequenceFile(waveFile()));
      SequenceFile bad = waveFile();
      bad.nodeNames = {"tail"};
      put("shapes/bad.dsq", writeSequenceFile(bad));
   }
   void TearDown() override
   {
      mBlocks.clear(); // their shape handles go before the resource manager
      ResourceManager::destroy();
      // Goes back to the starting directory so that later tests in the same process don't run from
      // this test's temporary one.
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      SimTest::TearDown();
   }
   void put(const std::string& name, const Bytes& bytes) { mDir.put(name, std::string(bytes.begin(), bytes.end())); }

   // Builds a datablock for the hands shape with the given sequence fields in order; a null entry
   // leaves that field empty. The fixture owns the block, so the returned pointer is good until
   // TearDown and must not be deleted by the caller. The list must not be longer than mSequences.
   KilnShapeConstructor* constructor(std::vector<const char*> sequences)
   {
      auto* block = new KilnShapeConstructor;
      block->mBaseShape = StringTable->insert("shapes/hands.kln", false);
      for (size_t i = 0; i < sequences.size(); i++)
         block->mSequences[i] = sequences[i] ? StringTable->insert(sequences[i], false) : nullptr;
      mBlocks.emplace_back(block);
      return block;
   }
   // Looks the shape up by path through the resource manager, so the tests see the same object
   // that preload changed and not a fresh copy.
   KilnShape* shape() { return ResourceHandle("shapes/hands.kln").get<KilnShape>(); }

   TempDir mDir;
   std::string mOldCwd;
   std::vector<std::unique_ptr<KilnShapeConstructor>> mBlocks;
};
}

TEST_F(KilnShapeConstructorTest, PreloadImportsAndRenames)
{
   char error[256] = "";
   // The field holds a path, then blanks, then an optional new name. The file calls its sequence
   // "wave", and the run of three spaces must not end up in "Sprint".
   KilnShapeConstructor* block = constructor({"shapes/wave.dsq   Sprint"});
   ASSERT_TRUE(block->preload(true, error)) << error;
   KilnShape* hands = shape();
   ASSERT_TRUE(hands);
   ASSERT_EQ(hands->sequences.size(), 1u);
   EXPECT_STREQ(hands->getName(hands->sequences[0].nameIndex), "Sprint");
   EXPECT_TRUE(hands->sequencesConstructed);

   // A second datablock for the same shape finds the work done.
   ASSERT_TRUE(constructor({"shapes/wave.dsq"})->preload(true, error));
   // A second import would have made this 2; sequencesConstructed, set by the first preload, is
   // what marks the shape as done.
   EXPECT_EQ(hands->sequences.size(), 1u);
}

TEST_F(KilnShapeConstructorTest, WalkStopsAtTheFirstEmptyField)
{
   char error[256] = "";
   // The empty first field ends the walk, so the file named in the second is not imported. That
   // counts as success with nothing to add, not as an error.
   ASSERT_TRUE(constructor({nullptr, "shapes/wave.dsq"})->preload(true, error));
   EXPECT_TRUE(shape()->sequences.empty());
}

TEST_F(KilnShapeConstructorTest, FailedPreloadTakesEverythingBack)
{
   char error[256] = "";
   // The good file comes first in both failing lists, so its sequence has to be undone when the
   // second entry fails: here because the file doesn't exist, below because its node "tail" is not
   // in the shape.
   EXPECT_FALSE(constructor({"shapes/wave.dsq", "shapes/gone.dsq"})->preload(true, error));
   EXPECT_STREQ(error, "Missing sequence shapes/gone.dsq for shapes/hands.kln");
   EXPECT_TRUE(shape()->sequences.empty());
   // The flag must stay false after a failure, otherwise the later retry would be skipped and the
   // shape would stay without sequences.
   EXPECT_FALSE(shape()->sequencesConstructed);

   EXPECT_FALSE(constructor({"shapes/wave.dsq", "shapes/bad.dsq"})->preload(true, error));
   EXPECT_STREQ(error, "Load sequence shapes/bad.dsq failed for shapes/hands.kln");
   EXPECT_TRUE(shape()->sequences.empty());
   EXPECT_TRUE(shape()->triggers.empty());
   EXPECT_EQ(shape()->findName("wave"), -1);

   // Nothing doubled when a later datablock tries again.
   ASSERT_TRUE(constructor({"shapes/wave.dsq"})->preload(true, error));
   EXPECT_EQ(shape()->sequences.size(), 1u);
}

TEST_F(KilnShapeConstructorTest, MissingShapeFails)
{
   char error[256] = "";
   KilnShapeConstructor* block = constructor({});
   // Replaces the path the helper filled in, as the helper points each block at the hands shape.
   block->mBaseShape = StringTable->insert("shapes/none.kln", false);
   EXPECT_FALSE(block->preload(true, error));
}

TEST_F(KilnShapeConstructorTest, PackingClosesGaps)
{
   // Fields 0 and 5 are set with four empty ones between them; they must arrive as fields 0 and 1.
   // This matters because preload stops at the first empty field and would not reach a name behind
   // a gap.
   KilnShapeConstructor* block = constructor({"a.dsq", nullptr, nullptr, nullptr, nullptr, "b.dsq run"});
   U8 buffer[1024] = {};
   BitStream out(buffer, sizeof(buffer));
   block->packData(&out);
   // A second stream over the same buffer starts reading at its beginning, independent of where
   // the writer stopped.
   BitStream in(buffer, sizeof(buffer));
   KilnShapeConstructor* copy = constructor({});
   copy->unpackData(&in);
   EXPECT_STREQ(copy->mBaseShape, "shapes/hands.kln");
   EXPECT_STREQ(copy->mSequences[0], "a.dsq");
   EXPECT_STREQ(copy->mSequences[1], "b.dsq run");
   EXPECT_EQ(copy->mSequences[2], nullptr);
}

// ---------------------------------------------------------------------------
// Frame lists of animated materials, read from beside the shape
// ---------------------------------------------------------------------------
TEST_F(KilnShapeConstructorTest, IflFrameListsAddTheirFrames)
{
   Shape s = squareShape();
   s.names.push_back("frames.ifl");
   s.names.push_back("gone.ifl");
   s.materials = {{"skin"}, {"frames.ifl", 1u << 27}, {"gone.ifl", 1u << 27}};
   // Each pair is a name index and a material slot: name 3, "frames.ifl", belongs to slot 1 and
   // name 4, "gone.ifl", to slot 2. The second file is deliberately not written.
   s.ifls = {{3, 1}, {4, 2}};
   put("shapes/flag.kln", writeShape(s));
   // Covers the forms a line can take: a name with a duration, a name after tab and spaces without
   // one, a blank line, and a duration of 0. The blank line adds no frame, and both the absent and
   // the zero duration count as 1.
   mDir.put("shapes/frames.ifl", "frame.png 3\n\t  other\n\nthird.png 0\n");
   KilnShape* shape = ResourceHandle("shapes/flag.kln").get<KilnShape>();
   ASSERT_TRUE(shape);
   // The placeholders have no texture of their own.
   EXPECT_EQ(shape->materialList->getMaterialName(1), nullptr);

   shape->initIflMaterials("shapes");
   const KilnShape::IflMaterial& frames = shape->iflMaterials[0];
   // The shape has materials 0 to 2, so the three frames are appended as 3 to 5. Their names lose
   // the extension.
   EXPECT_EQ(frames.firstFrame, 3);
   EXPECT_EQ(frames.numFrames, 3);
   ASSERT_EQ(shape->materialList->size(), 6u);
   EXPECT_STREQ(shape->materialList->getMaterialName(3), "frame");
   EXPECT_STREQ(shape->materialList->getMaterialName(4), "other");
   EXPECT_STREQ(shape->materialList->getMaterialName(5), "third");
   ASSERT_EQ(shape->iflFrameOffTimes.size(), 3u);
   // End times add up in thirtieths of a second: durations 3, 1 and 1 give 3/30, 4/30 and 5/30.
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[0], 3.0f / 30.0f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[1], 4.0f / 30.0f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[2], 5.0f / 30.0f);
   // Without its list a material shows its placeholder.
   EXPECT_EQ(shape->iflMaterials[1].firstFrame, 2);
   // The first frame stays at the material's own slot, 2, and a count of 0 marks that there is no
   // list to step through.
   EXPECT_EQ(shape->iflMaterials[1].numFrames, 0);

   // Once per shape.
   shape->initIflMaterials("shapes");
   EXPECT_EQ(shape->materialList->size(), 6u);
}

TEST_F(KilnShapeConstructorTest, SequencesStepThroughIflFrames)
{
   Shape s = squareShape();
   s.names.push_back("frames.ifl");
   s.materials = {{"skin"}, {"frames.ifl", 1u << 27}};
   s.ifls = {{3, 1}};
   Sequence flap;
   flap.ifl = {0};
   flap.numKeyframes = 2;
   // With a duration of one second, the positions from 0 to 1 set below are also times in seconds.
   flap.duration = 1.0f;
   s.sequences = {flap};
   put("shapes/flag.kln", writeShape(s));
   mDir.put("shapes/frames.ifl", "a 3\nb\nc\n"); // frames end at 0.1, 0.133 and 0.167 s
   KilnShape* shape = ResourceHandle("shapes/flag.kln").get<KilnShape>();
   ASSERT_TRUE(shape);
   shape->initIflMaterials("shapes");

   KilnShapeInstance instance(shape, true);
   ASSERT_EQ(instance.getIflMaterials().size(), 1u);
   KilnThread* thread = instance.addThread();
   struct Case
   {
      F32 pos;
      S32 frame;
   };
   // Past the list's length the time wraps: 0.25 s shows the first frame again.
   for (const Case& c : {Case{0.05f, 0}, Case{0.12f, 1}, Case{0.15f, 2}, Case{0.25f, 0}}) {
      // Setting the position alone doesn't give the frame; animate works it out from the thread.
      // For 0.25, taking off the list's 0.167 s leaves about 0.083, which is before the first end
      // time of 0.1, so frame 0.
      instance.setSequence(thread, 0, c.pos);
      instance.animate();
      // The frame counts from 0 within the list and is not a material slot; the list's own
      // materials start at slot 2 here.
      EXPECT_EQ(instance.getIflMaterials()[0].frame, c.frame) << c.pos;
   }
}
