/*
 * Checks how trees of chunk objects are written to a file and read back, mostly through the script
 * calls loadChunkFile and saveChunkFile. The helpers build a file's bytes from its parts, so a
 * test can compare a saved file byte for byte or hand the loader one with a chosen defect. They
 * write their counts with ChunkFile::writeCount, which the first test therefore pins down to
 * single bits. The fixture runs each of its tests in a temporary folder with a resource manager of
 * its own. Outcomes are read from the returned id, the objects behind it and the lines printed to
 * the console.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/bitStream.h"
#include "sim/chunkFile.h"
#include "core/crc.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "support/simFixture.h"
#include "support/tempDir.h"

namespace
{
// Four bytes, lowest first, whatever the byte order of the machine: 2 becomes 02 00 00 00.
std::string u32(U32 v)
{
   return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

/// One chunk record as the engine writes it.
std::string record(U32 version, const std::string& code, const std::string& data, U32 children, U32 crc)
{
   // The field order is the format: version, data size, four-letter code, child count, then 32
   // bits of CRC. The counts vary in width, so the header has no fixed size.
   InfiniteBitStream header;
   ChunkFile::writeCount(header, version);
   ChunkFile::writeCount(header, U32(data.size()));
   header.writeString(code.c_str(), 4);
   ChunkFile::writeCount(header, children);
   header.writeInt(S32(crc), 32);
   const U32 length = header.getPosition();
   // One byte in front gives the header's length in bytes, so a header must stay below 256 bytes.
   // The data starts on the next whole byte after it.
   return std::string(1, char(length)) + std::string(reinterpret_cast<char*>(header.getBuffer()), length) + data;
}

// The usual record, with a CRC that matches. The CRC covers the data alone, not the header or the
// children; a test that needs a wrong or zero CRC calls the overload above.
std::string record(U32 version, const std::string& code, const std::string& data, U32 children = 0)
{
   return record(version, code, data, children, calculateCRC(data.data(), data.size()));
}

// Records follow each other without separators; nesting comes only from each record's child count.
// Version 2 is the one the loader accepts.
std::string fileOf(const std::string& records, U32 version = 2)
{
   return "QCHK" + u32(version) + records;
}

// The data of a version 2 TEXT chunk holds the length twice, then the characters without a closing
// zero: "hello" gives 5, 5 and five letters, 13 bytes in all.
std::string textData(const std::string& text)
{
   return u32(U32(text.size())) + u32(U32(text.size())) + text;
}

// Tests name files relative to the working directory, so it is moved into mDir, where put() and
// get() also look. TearDown undoes the steps in reverse and leaves the folder before mDir is
// destroyed.
class ChunkFileTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      char cwd[4096];
      mOldCwd = getcwd(cwd, sizeof(cwd));
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      // Prints the mapping lines that MappingsAreAnnouncedAndUnknownCodesWarn looks for, so they
      // are already there when a test body starts.
      initChunkMappings();
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      SimTest::TearDown();
   }

   // Gives the id of the loaded root, or 0 on failure, since atoi also turns text without a number
   // into 0.
   S32 loadFile(const std::string& path) { return atoi(callFn({"loadChunkFile", path.c_str()}).c_str()); }
   bool saveFile(const std::string& chunk, const std::string& path)
   {
      return callFn({"saveChunkFile", chunk.c_str(), path.c_str()}) == "1";
   }
   // Null both when no object has the id and when the object is of another class, so one ASSERT_NE
   // covers a failed load and a wrong type.
   template <class T>
   T* loaded(S32 id)
   {
      return dynamic_cast<T*>(Sim::findObject(SimObjectId(id)));
   }

   TempDir mDir;
   std::string mOldCwd;
};
}

TEST(ChunkCount, EncodesWidthsWithLeadingFlags)
{
   struct Case
   {
      U32 value;
      U32 bits;
   };
   // 1 flag for zero; otherwise 1 + n flags then the value's width.
   const Case cases[] = {{0, 1},        {1, 6},          {15, 6},          {16, 11},        {255, 11},
                         {256, 20},     {300, 20},       {65535, 20},      {65536, 29},     {0xFFFFFF, 29},
                         {0x1000000, 36}, {0x7FFFFFFF, 36}};
   // The width grows in steps: 15 takes 2 flags and 4 bits, 16 takes 3 and 8, 256 takes 4 and 16,
   // 65536 takes 5 and 24. Above 0xFFFFFF there are 5 flags and 31 bits, so 0x7FFFFFFF is the
   // largest value tried. Reading must stop at the same bit as writing, or the fields after a
   // count would be misread.
   for (const Case& c : cases) {
      U8 buffer[16] = {};
      BitStream out(buffer, sizeof(buffer));
      ChunkFile::writeCount(out, c.value);
      EXPECT_EQ(out.getBitPosition(), c.bits) << c.value;
      BitStream in(buffer, sizeof(buffer));
      EXPECT_EQ(ChunkFile::readCount(in), c.value);
      EXPECT_EQ(in.getBitPosition(), c.bits);
   }
   // The exact bits: 15 is 0, 1, then 1111; 300 is 0, 0, 0, 1 then 16 bits.
   U8 buffer[8] = {};
   BitStream out(buffer, sizeof(buffer));
   ChunkFile::writeCount(out, 15);
   // Bits fill each byte from the lowest up: 0, 1, 1, 1, 1, 1 is binary 111110, which is 0x3E.
   EXPECT_EQ(buffer[0], 0x3E);
   out.setPosition(0);
   std::memset(buffer, 0, sizeof(buffer));
   ChunkFile::writeCount(out, 300);
   EXPECT_EQ(buffer[0] & 0x0F, 0x08);
   // The value starts at bit 4 and so straddles three bytes. 300 is 0x12C: C sits in the high half
   // of byte 0, 0x12 in byte 1, and 0 in the low half of byte 2.
   EXPECT_EQ((buffer[0] >> 4) | (buffer[1] << 4) | ((buffer[2] & 0x0F) << 12), 300);
}

TEST_F(ChunkFileTest, MappingsAreAnnouncedAndUnknownCodesWarn)
{
   EXPECT_TRUE(wasPrinted("Initializing chunk mappings..."));
   EXPECT_TRUE(wasPrinted("   o 'TEXT' maps to TextChunk"));
   EXPECT_TRUE(wasPrinted("   o 'SCHK' maps to SimChunk"));
   EXPECT_FALSE(wasPrinted("   o 'SCHK' maps to UnknownChunk"));
   SimChunk* plain = SimChunk::createChunkFromFourCC(makeFourCC('S', 'C', 'H', 'K'));
   EXPECT_EQ(plain->getClassRep(), SimChunk::getStaticClassRep());
   delete plain;
   // The first letter is the lowest byte. The warning below spells the code from the highest byte
   // down, which is why 'ABCD' appears there as 'DCBA'.
   EXPECT_EQ(makeFourCC('S', 'C', 'H', 'K'), U32('S' + 'C' * 256 + 'H' * 65536 + 'K' * 16777216u));

   SimChunk* text = SimChunk::createChunkFromFourCC(makeFourCC('T', 'E', 'X', 'T'));
   EXPECT_NE(dynamic_cast<TextChunk*>(text), nullptr);
   delete text;
   SimChunk* unknown = SimChunk::createChunkFromFourCC(makeFourCC('A', 'B', 'C', 'D'));
   EXPECT_NE(dynamic_cast<UnknownChunk*>(unknown), nullptr);
   EXPECT_TRUE(wasPrinted("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'DCBA'"));
   delete unknown;
}

// Records come out parent first, then each child with everything below it. "nested" is created
// last but is written before "secondText", because the order follows the tree and not the time of
// creation.
TEST_F(ChunkFileTest, TextTreeSavesExactBytesAndLoadsBack)
{
   TextChunk* root = make<TextChunk>("Root");
   root->mText = StringTable->insert("hello");
   SimChunk* plain = make<SimChunk>(nullptr, root);
   TextChunk* second = make<TextChunk>(nullptr, root);
   second->mText = StringTable->insert("secondText");
   make<TextChunk>(nullptr, plain)->mText = StringTable->insert("nested");

   ASSERT_TRUE(saveFile("Root", "out/tree.chunk"));
   const std::string expected = fileOf(record(2, "TEXT", textData("hello"), 2) + record(1, "SCHK", "", 1) +
                                       record(2, "TEXT", textData("nested")) + record(2, "TEXT", textData("secondText")));
   EXPECT_EQ(mDir.get("out/tree.chunk"), expected);

   const S32 id = loadFile("out/tree.chunk");
   TextChunk* back = loaded<TextChunk>(id);
   ASSERT_NE(back, nullptr);
   // The original tree still exists, so a different object shows that the load built its tree from
   // the file.
   EXPECT_NE(back, root);
   EXPECT_EQ(back->getGroup(), Sim::getRootGroup());
   EXPECT_STREQ(back->mText, "hello");
   ASSERT_EQ(back->size(), 2u);
   SimChunk* backPlain = dynamic_cast<SimChunk*>(back->at(0));
   ASSERT_NE(backPlain, nullptr);
   ASSERT_EQ(backPlain->size(), 1u);
   EXPECT_STREQ(static_cast<TextChunk*>(backPlain->at(0))->mText, "nested");
   EXPECT_STREQ(static_cast<TextChunk*>(back->at(1))->mText, "secondText");
   EXPECT_STREQ(back->getDataField(StringTable->insert("textData"), nullptr), "hello");

   // The file stays cached: a second load gives the same tree.
   EXPECT_EQ(loadFile("out/tree.chunk"), id);
}

// The record's version selects the layout of the data: version 1 has a bit stream string in place
// of the two lengths and plain characters.
TEST_F(ChunkFileTest, VersionOneTextIsABitStreamString)
{
   U8 buffer[64] = {};
   BitStream bits(buffer, sizeof(buffer));
   bits.writeString("old text");
   const std::string data(reinterpret_cast<char*>(buffer), bits.getPosition());
   mDir.put("v1.chunk", fileOf(record(1, "TEXT", data)));
   TextChunk* chunk = loaded<TextChunk>(loadFile("v1.chunk"));
   ASSERT_NE(chunk, nullptr);
   EXPECT_STREQ(chunk->mText, "old text");
}

TEST_F(ChunkFileTest, FileHeaderErrors)
{
   struct Case
   {
      std::string bytes;
      const char* error;
   };
   // Each file has valid records and one fault in its header, so nothing but the header can cause
   // the failure. Only version 2 passes: 0 and 1 count as past, 3 as future.
   const Case cases[] = {
      {"QCHX" + u32(2) + record(2, "TEXT", textData("a")), "ChunkFile::load - unexpected header value!"},
      {fileOf(record(2, "TEXT", textData("a")), 1), "ChunkFile::load - encountered file header version from the past!"},
      {fileOf(record(2, "TEXT", textData("a")), 0), "ChunkFile::load - encountered file header version from the past!"},
      {fileOf(record(2, "TEXT", textData("a")), 3),
       "ChunkFile::load - encountered file header version from the future!"},
   };
   int n = 0;
   for (const Case& c : cases) {
      const std::string path = "bad" + std::to_string(n++) + ".chunk";
      mDir.put(path, c.bytes);
      // Versions 1 and 0 give the same message, so a line left from the case before would
      // otherwise satisfy the check.
      printed().clear();
      EXPECT_EQ(loadFile(path), 0) << c.error;
      EXPECT_TRUE(wasPrinted(c.error)) << c.error;
      EXPECT_TRUE(wasPrinted("loadChunkFile - failed to open '" + path + "'"));
   }
   EXPECT_EQ(loadFile("missing.chunk"), 0);
   EXPECT_TRUE(wasPrinted("loadChunkFile - failed to open 'missing.chunk'"));
}

// Chunks this engine cannot read are kept as raw bytes and written back with
// their own code, version and CRC, so a load and save changes nothing.
TEST_F(ChunkFileTest, UnknownChunksSurviveALoadAndSave)
{
   // The root is a known code with too high a version, the first child an unknown code, and the
   // second an ordinary text. The CRC 0x12345678 is made up, so the final comparison holds only if
   // the stored value is written back and not a new one calculated.
   const std::string original =
      fileOf(record(3, "TEXT", "future text layout", 2) + record(7, "ABCD", std::string("\0\1\2raw", 6), 0, 0x12345678) +
             record(2, "TEXT", textData("known")));
   mDir.put("in/unknown.chunk", original);

   const S32 id = loadFile("in/unknown.chunk");
   UnknownChunk* root = loaded<UnknownChunk>(id);
   ASSERT_NE(root, nullptr);
   EXPECT_TRUE(wasPrinted("ChunkFile::loadInner - found a 'TEXT' chunk with version 3; highest supported version "
                          "is 2. Treating as unknown chunk..."));
   EXPECT_TRUE(wasPrinted("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'DCBA'"));
   EXPECT_EQ(root->getDataLength(), 18u);
   ASSERT_EQ(root->size(), 2u);
   EXPECT_NE(dynamic_cast<UnknownChunk*>(root->at(0)), nullptr);
   // The child count is in the header, so children of an unreadable chunk are still loaded, each
   // as its own class where that is known.
   EXPECT_NE(dynamic_cast<TextChunk*>(root->at(1)), nullptr);

   ASSERT_TRUE(saveFile(std::to_string(id), "out/again.chunk"));
   EXPECT_EQ(mDir.get("out/again.chunk"), original);
}

// The cached file must not hand out the id of a root that has since been deleted; the second load
// builds the whole tree anew, child included.
TEST_F(ChunkFileTest, DeletedCachedRootIsLoadedAgain)
{
   mDir.put("d.chunk", fileOf(record(2, "TEXT", textData("leftAlone"), 1) + record(1, "SCHK", "")));
   const S32 first = loadFile("d.chunk");
   ASSERT_NE(first, 0);
   loaded<SimObject>(first)->deleteObject();

   const S32 second = loadFile("d.chunk");
   ASSERT_NE(second, 0);
   EXPECT_NE(second, first);
   TextChunk* chunk = loaded<TextChunk>(second);
   ASSERT_NE(chunk, nullptr);
   EXPECT_STREQ(chunk->mText, "leftAlone");
   EXPECT_EQ(chunk->size(), 1u);
}

// Damaged files fail cleanly: nothing is left registered and nothing reads
// outside the file's bytes.
TEST_F(ChunkFileTest, DamagedRecordsAreRejected)
{
   std::string deep;
   for (int i = 0; i < 300; i++)
      deep += record(1, "SCHK", "", 1);
   deep += record(1, "SCHK", "");

   const std::string whole = fileOf(record(2, "TEXT", textData("abc"), 1) + record(1, "SCHK", ""));
   // Built by hand because record() takes the size from the data it is given. This header promises
   // 0x7FFFFFF0 bytes and two follow.
   InfiniteBitStream hugeLength;
   ChunkFile::writeCount(hugeLength, 1);
   ChunkFile::writeCount(hugeLength, 0x7FFFFFF0);
   hugeLength.writeString("SCHK", 4);
   ChunkFile::writeCount(hugeLength, 0);
   hugeLength.writeInt(0, 32);
   const std::string hugeRecord =
      std::string(1, char(hugeLength.getPosition())) +
      std::string(reinterpret_cast<char*>(hugeLength.getBuffer()), hugeLength.getPosition()) + "xy";

   const std::string cases[] = {
      whole.substr(0, whole.size() - 3),                       // last child cut short
      fileOf(record(2, "TEXT", textData("abc"), 5)),           // children missing
      fileOf(hugeRecord),                                      // data longer than the file
      fileOf(std::string(1, char(40)) + "short"),              // header cut short
      fileOf(std::string(1, char(0))),                         // empty header
      fileOf(deep),                                            // nested too deep
      "QCHK",                                                  // no version
   };
   int n = 0;
   for (const std::string& bytes : cases) {
      const std::string path = "damaged" + std::to_string(n) + ".chunk";
      mDir.put(path, bytes);
      // An equal member count after the load shows that no part of a half-read tree stayed behind
      // in the root group.
      const U32 members = Sim::getRootGroup()->size();
      EXPECT_EQ(loadFile(path), 0) << n;
      EXPECT_EQ(Sim::getRootGroup()->size(), members) << n;
      n++;
   }
}

TEST_F(ChunkFileTest, TextLengthIsCappedByTheChunkBytes)
{
   // Outer length far beyond the data, inner length matching the bytes left.
   // Texts are interned, so the name is one no other test spells otherwise.
   mDir.put("cap.chunk", fileOf(record(2, "TEXT", u32(0xFFFFFFF0) + u32(3) + "qzj")));
   TextChunk* chunk = loaded<TextChunk>(loadFile("cap.chunk"));
   ASSERT_NE(chunk, nullptr);
   EXPECT_STREQ(chunk->mText, "qzj");

   // An inner length beyond the cap leaves the text empty.
   mDir.put("cap2.chunk", fileOf(record(2, "TEXT", u32(0xFFFFFFF0) + u32(0xFFFFFF00) + "abc")));
   chunk = loaded<TextChunk>(loadFile("cap2.chunk"));
   ASSERT_NE(chunk, nullptr);
   EXPECT_STREQ(chunk->mText, "");
}

// A root must exist and be a chunk; both failures give the same message. "Top" is a valid root,
// but its file name has no folder part and cannot be opened for writing, though such names can be
// loaded.
TEST_F(ChunkFileTest, SaveErrors)
{
   make<SimObject>("NotAChunk");
   EXPECT_FALSE(saveFile("NotAChunk", "out/x.chunk"));
   EXPECT_TRUE(wasPrinted("writeChunkFile - Unable to locate root chunk 'NotAChunk'"));
   EXPECT_FALSE(saveFile("Nobody", "out/x.chunk"));
   EXPECT_TRUE(wasPrinted("writeChunkFile - Unable to locate root chunk 'Nobody'"));

   make<SimChunk>("Top");
   EXPECT_FALSE(saveFile("Top", "nodir.chunk"));
   EXPECT_TRUE(wasPrinted("ChunkFile::save - cannot open 'nodir.chunk' for write."));
   EXPECT_TRUE(wasPrinted("writeChunkFile - Failed to save 'Top' to 'nodir.chunk'"));
}

TEST_F(ChunkFileTest, FilesOutsideTheGameFolderAreNeitherWrittenNorRead)
{
   namespace fs = std::filesystem;
   // Relative names now start in the game folder, so "../out.chunk" means the out.chunk directly
   // in mDir.
   InsideDir game(mDir.path() + "/game");
   make<TextChunk>("Kept")->mText = StringTable->insert("confined text");
   ASSERT_TRUE(saveFile("Kept", "in/kept.chunk"));
   EXPECT_NE(loadFile("in/kept.chunk"), 0);

   // Readable chunk files, each reachable only by a refused name.
   const std::string outside = mDir / "out.chunk";
   // On a POSIX system "c:" is an ordinary folder name, so the file below it does exist and the
   // load can fail only because of how the name is written.
   fs::create_directories("c:");
   fs::copy_file("in/kept.chunk", outside);
   fs::copy_file("in/kept.chunk", "c:/kept.chunk");
   for (const std::string& name : {std::string("../out.chunk"), outside, std::string("c:/kept.chunk")}) {
      printed().clear();
      EXPECT_EQ(loadFile(name), 0) << name;
      EXPECT_TRUE(wasPrinted("loadChunkFile - failed to open '" + name + "'")) << name;
   }

   const std::string absolute = mDir / "abs.chunk";
   // Each name has a folder part, so the refusal is not the one "nodir.chunk" meets in SaveErrors.
   // The first and the last both lead to new.chunk in mDir, so one check afterwards covers the
   // two.
   for (const std::string& name : {std::string("../new.chunk"), absolute, std::string("c:/new.chunk"),
                                   std::string("in/../../new.chunk")}) {
      printed().clear();
      EXPECT_FALSE(saveFile("Kept", name)) << name;
      EXPECT_TRUE(wasPrinted("ChunkFile::save - cannot open '" + name + "' for write.")) << name;
      EXPECT_TRUE(wasPrinted("writeChunkFile - Failed to save 'Kept' to '" + name + "'")) << name;
   }
   EXPECT_FALSE(fs::exists(mDir / "new.chunk"));
   EXPECT_FALSE(fs::exists(absolute));
   EXPECT_FALSE(fs::exists("c:/new.chunk"));
}

// The parent's header counts all its members, so one that is not a chunk still needs a record:
// version 0, empty code, no data, CRC 0. Without it the parent would promise two children and have
// one. On loading, the placeholder becomes an UnknownChunk and "after" keeps its place as the
// second child.
TEST_F(ChunkFileTest, NonChunkMemberWritesAPlaceholderRecord)
{
   SimChunk* top = make<SimChunk>("Top");
   SimObject* stray = make<SimObject>(nullptr, top);
   make<TextChunk>(nullptr, top)->mText = StringTable->insert("after");
   ASSERT_TRUE(saveFile("Top", "out/p.chunk"));
   EXPECT_TRUE(wasPrinted("ChunkFile::saveInner - got unexpected class 'SimObject' as child of object " +
                          std::to_string(top->getId()) + "!"));
   EXPECT_EQ(mDir.get("out/p.chunk"), fileOf(record(1, "SCHK", "", 2) + record(0, "", "", 0, 0) +
                                             record(2, "TEXT", textData("after"))));
   (void)stray;

   SimChunk* back = loaded<SimChunk>(loadFile("out/p.chunk"));
   ASSERT_NE(back, nullptr);
   ASSERT_EQ(back->size(), 2u);
   EXPECT_NE(dynamic_cast<UnknownChunk*>(back->at(0)), nullptr);
   EXPECT_STREQ(static_cast<TextChunk*>(back->at(1))->mText, "after");
}
