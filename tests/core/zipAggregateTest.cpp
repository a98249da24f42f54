#include <gtest/gtest.h>

#include <string>

#include "core/memStream.h"
#include "base/stringTable.h"
#include "core/zipAggregate.h"
#include "support/tempDir.h"
#include "support/zipTestArchive.h"

using namespace zipfixture;

TEST(ZipAggregate, RecordsBecomePathsUnderTheArchiveName)
{
   TempDir dir;
   Archive a;
   a.entries.push_back({"images/a.png", "PNGDATA"});
   a.entries.push_back({"b.txt", sampleText(5000), 8});
   a.entries.push_back({"sub\\win.txt", "backslashes"});
   a.entries.push_back({"dir/", ""});               // directory record
   a.entries.push_back({"m12.bin", "xx", 12});      // unsupported method
   Entry commented{"notes.txt", "n"};
   commented.fileComment = "a file comment";
   a.entries.push_back(commented);
   a.entries.push_back({"ok..name.txt", "dots inside a name are fine"});
   for (const char* unsafe : {"../evil.txt", "a/../../evil.txt", "/abs.txt", "c:/win.txt", "..\\back.txt"})
      a.entries.push_back({unsafe, "no"});
   a.entries.push_back({std::string(1024, 'n'), "too long"});
   a.entries.push_back({std::string(1023, 'k'), "longest kept"});
   a.entries.push_back({"last.txt", "after the odd ones"});
   dir.put("game/data.zip", a.build());

   std::string path = dir / "game/data.zip";
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(path.c_str()));
   EXPECT_STREQ(zip.getPath(), path.c_str());

   std::string base = dir / "game/data";
   struct Expect
   {
      const char* name;
      std::string dir;
      U32 size;
      U32 flags;
   } expected[] = {
      {"a.png", base + "/images", 7, ZipAggregate::FileEntry::Uncompressed},
      {"b.txt", base, 5000, ZipAggregate::FileEntry::Compressed},
      {"win.txt", base + "/sub", 11, ZipAggregate::FileEntry::Uncompressed},
      {"notes.txt", base, 1, ZipAggregate::FileEntry::Uncompressed},
      {"ok..name.txt", base, 27, ZipAggregate::FileEntry::Uncompressed},
      {"last.txt", base, 18, ZipAggregate::FileEntry::Uncompressed},
   };
   ASSERT_EQ(zip.entries().size(), 7u);
   for (const Expect& x : expected)
   {
      const ZipAggregate::FileEntry* e = findEntry(zip, x.name);
      ASSERT_NE(e, nullptr) << x.name;
      EXPECT_EQ(e->path, StringTable->insert(x.dir.c_str())) << x.name;
      EXPECT_EQ(e->fileName, StringTable->insert(x.name)) << x.name;
      EXPECT_EQ(e->fileSize, x.size) << x.name;
      EXPECT_EQ(e->flags, x.flags) << x.name;
   }
   EXPECT_NE(findEntry(zip, std::string(1023, 'k').c_str()), nullptr);
   // Interned without regard to case.
   EXPECT_EQ(findEntry(zip, "b.txt")->fileName, StringTable->insert("B.TXT"));
   EXPECT_LT(findEntry(zip, "b.txt")->compressedFileSize, 5000u);

   // Opening again replaces the contents; closing empties it.
   ASSERT_TRUE(zip.openAggregate(path.c_str()));
   EXPECT_EQ(zip.entries().size(), 7u);
   zip.closeAggregate();
   EXPECT_EQ(zip.entries().size(), 0u);
   EXPECT_EQ(zip.getPath(), nullptr);
}

TEST(ZipAggregate, RefusesArchivesItCannotRead)
{
   TempDir dir;
   auto one = [] {
      Archive a;
      a.entries.push_back({"a.txt", "alpha"});
      a.entries.push_back({"b.txt", "beta"});
      return a;
   };
   struct Case
   {
      const char* what;
      std::string bytes;
   };
   std::vector<Case> cases;
   {
      Archive a = one();
      a.archiveComment = "an archive comment";
      cases.push_back({"archive comment", a.build()});
   }
   {
      Archive a = one();
      a.badSignature = true;
      cases.push_back({"end signature", a.build()});
   }
   {
      Archive a = one();
      a.diskMismatch = true;
      cases.push_back({"disk mismatch", a.build()});
   }
   {
      Archive a = one();
      a.countMismatch = true;
      cases.push_back({"count mismatch", a.build()});
   }
   {
      Archive a = one();
      a.extraRecordsClaimed = 3;
      cases.push_back({"more records claimed than present", a.build()});
   }
   {
      std::string b = one().build();
      // Central directory offset (end record offset 16) pointing past the file.
      b[b.size() - 6] = char(0xF0);
      b[b.size() - 5] = char(0xFF);
      cases.push_back({"directory offset beyond the end", b});
   }
   {
      std::string b = one().build();
      // First record's name length made huge: runs off the end of the file.
      size_t dirAt = b.find("PK\x01\x02");
      b[dirAt + 28] = char(0xFF);
      b[dirAt + 29] = char(0x7F);
      cases.push_back({"name length beyond the end", b});
   }
   cases.push_back({"shorter than an end record", std::string("PK\x05\x06", 4)});
   cases.push_back({"empty file", ""});

   for (const Case& c : cases)
   {
      dir.put("bad.zip", c.bytes);
      ZipAggregate zip;
      EXPECT_FALSE(zip.openAggregate((dir / "bad.zip").c_str())) << c.what;
      EXPECT_EQ(zip.entries().size(), 0u) << c.what;
      EXPECT_EQ(zip.getPath(), nullptr) << c.what;
   }
   ZipAggregate zip;
   EXPECT_FALSE(zip.openAggregate((dir / "missing.zip").c_str()));
}

TEST(ZipAggregate, HeaderReadersRestoreThePositionOnFailure)
{
   Archive a;
   a.entries.push_back({"x.txt", "data"});
   std::string bytes = a.build();
   MemStream mem(U32(bytes.size()), bytes.data());

   ZipDirFileHeader dirHeader;
   mem.setPosition(3);
   EXPECT_FALSE(dirHeader.readFromStream(mem)); // no signature there
   EXPECT_EQ(mem.getPosition(), 3u);

   ZipLocalFileHeader local;
   mem.setPosition(0);
   ASSERT_TRUE(local.readFromStream(mem));
   EXPECT_STREQ(local.fileName, "x.txt");
   EXPECT_EQ(mem.getPosition(), 30u + 5 + 4); // after name and extra field
   EXPECT_EQ(local.getCryptCheckByte(), U8(local.crc32 >> 24));

   // Cut inside the name: no half-read record.
   MemStream cut(32, bytes.data());
   EXPECT_FALSE(local.readFromStream(cut));
   EXPECT_EQ(cut.getPosition(), 0u);
}
