#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platformFile.h"
#include "support/tempDir.h"

TEST(File, ShortReadGivesEOSAndRefusesFurtherReads)
{
   TempDir dir;
   dir.put("four.bin", "abcd");
   File f;
   EXPECT_EQ(f.getStatus(), File::Closed);
   ASSERT_EQ(f.open((dir / "four.bin").c_str(), File::Read), File::Ok);

   char buf[10] = {};
   U32 got = 99;
   EXPECT_EQ(f.read(10, buf, &got), File::EOS);
   EXPECT_EQ(got, 4u);
   EXPECT_EQ(std::string(buf, 4), "abcd");
   // Sticky: a file in EOS refuses reads but still accepts a seek back.
   EXPECT_EQ(f.read(1, buf, &got), File::EOS);
   EXPECT_EQ(got, 0u);
   EXPECT_EQ(f.setPosition(1), File::Ok);
   EXPECT_EQ(f.read(3, buf, &got), File::Ok);
   EXPECT_EQ(std::string(buf, 3), "bcd");
   EXPECT_EQ(f.close(), File::Closed);
   EXPECT_EQ(f.getSize(), 0u);
   EXPECT_FALSE(f.hasCapability(File::FileRead));
}

TEST(File, OpenModesCreateTruncateAndKeep)
{
   struct Case
   {
      File::AccessMode mode;
      bool exists;
      File::Status status;
      U32 caps;
      const char* contentAfter;   // nullptr: no file afterwards
   } cases[] = {
      {File::Read, false, File::IOError, 0, nullptr},
      {File::Read, true, File::Ok, File::FileRead, "old"},
      {File::Write, true, File::Ok, File::FileWrite, ""},
      {File::ReadWrite, true, File::Ok, File::FileRead | File::FileWrite, "old"},
      {File::ReadWrite, false, File::Ok, File::FileRead | File::FileWrite, ""},
      {File::WriteAppend, true, File::Ok, File::FileWrite, "old"},
      {File::WriteAppend, false, File::Ok, File::FileWrite, ""},
   };
   for (const Case& c : cases)
   {
      TempDir dir;
      if (c.exists)
         dir.put("f.txt", "old");
      File f;
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " exists " << c.exists);
      EXPECT_EQ(f.open((dir / "f.txt").c_str(), c.mode), c.status);
      EXPECT_EQ(f.hasCapability(File::FileRead), (c.caps & File::FileRead) != 0);
      EXPECT_EQ(f.hasCapability(File::FileWrite), (c.caps & File::FileWrite) != 0);
      if (c.status == File::Ok)
      {
         EXPECT_EQ(f.getPosition(), 0u);
      }
      f.close();
      EXPECT_EQ(Platform::isFile((dir / "f.txt").c_str()), c.contentAfter != nullptr);
      if (c.contentAfter)
      {
         EXPECT_EQ(dir.get("f.txt"), c.contentAfter);
      }
   }
}

TEST(File, AppendsAddToTheFileAsItStandsWhenCommitted)
{
   TempDir dir;
   dir.put("log.txt", "head");
   const std::string path = dir / "log.txt";
   File a, b, c;
   ASSERT_EQ(a.open(path.c_str(), File::WriteAppend), File::Ok);
   ASSERT_EQ(b.open(path.c_str(), File::WriteAppend), File::Ok);
   EXPECT_EQ(a.write(4, "a1\r\n"), File::Ok);
   EXPECT_EQ(b.write(4, "b1\r\n"), File::Ok);
   // Committed after a last line without its end: on a line of its own.
   EXPECT_TRUE(a.keepAppended());
   EXPECT_EQ(dir.get("log.txt"), "head\r\na1\r\n");
   // Positions count what the File was given; what it committed is written
   // again, unchanged, by a buffered writer and passed over.
   EXPECT_EQ(a.getSize(), 4u);
   EXPECT_EQ(a.setPosition(0), File::Ok);
   EXPECT_EQ(a.write(2, "a1"), File::Ok);
   EXPECT_EQ(a.write(6, "\r\na2\r\n"), File::Ok);
   EXPECT_EQ(a.getPosition(), 8u);
   EXPECT_EQ(a.read(1, nullptr), File::IllegalCall);
   // Written anew meanwhile: each append goes to the end of the new file.
   dir.put("log.txt", "new\n");
   EXPECT_EQ(b.close(), File::Closed);
   EXPECT_EQ(a.close(), File::Closed);
   EXPECT_EQ(dir.get("log.txt"), "new\nb1\r\na2\r\n");
   // Nothing of a discarded append is added.
   ASSERT_EQ(c.open(path.c_str(), File::WriteAppend), File::Ok);
   EXPECT_EQ(c.write(5, "lost\n"), File::Ok);
   c.discard();
   EXPECT_EQ(dir.get("log.txt"), "new\nb1\r\na2\r\n");
}

TEST(File, WriteSeekAndSize)
{
   TempDir dir;
   File f;
   ASSERT_EQ(f.open((dir / "w.bin").c_str(), File::ReadWrite), File::Ok);
   U32 put = 0;
   EXPECT_EQ(f.write(6, "abcdef", &put), File::Ok);
   EXPECT_EQ(put, 6u);
   EXPECT_EQ(f.getSize(), 6u);
   EXPECT_EQ(f.setPosition(6), File::EOS);   // at the end
   EXPECT_EQ(f.write(1, "g"), File::Ok);     // writing is allowed in EOS
   EXPECT_EQ(f.setPosition(-3, false), File::Ok);
   EXPECT_EQ(f.getPosition(), 4u);
   char buf[3];
   EXPECT_EQ(f.read(3, buf), File::Ok);
   EXPECT_EQ(std::string(buf, 3), "efg");
   EXPECT_EQ(f.flush(), File::Ok);
   // A failed seek is sticky until the file is reopened.
   EXPECT_NE(f.setPosition(-100, false), File::Ok);
   EXPECT_NE(f.write(1, "x"), File::Ok);
   EXPECT_EQ(f.open((dir / "w.bin").c_str(), File::Read), File::Ok);
   EXPECT_EQ(f.getSize(), 7u);
}

TEST(File, DirectoriesAndOverlongPathsAreRefused)
{
   TempDir dir;
   File f;
   EXPECT_NE(f.open(dir.path().c_str(), File::Read), File::Ok);
   EXPECT_NE(f.open(dir.path().c_str(), File::Write), File::Ok);
   std::string longPath = dir.path() + "/" + std::string(3000, 'x');
   EXPECT_EQ(f.open(longPath.c_str(), File::Write), File::UnknownError);
   EXPECT_EQ(f.open(nullptr, File::Read), File::UnknownError);
}

TEST(File, PathsResolveWithoutCaseAndWithBackslashes)
{
   TempDir dir;
   dir.put("Data/Sub/File.TXT", "hello");
   File f;
   std::string mixed = dir.path() + "\\data\\SUB\\file.txt";
   ASSERT_EQ(f.open(mixed.c_str(), File::Read), File::Ok);
   char buf[5];
   EXPECT_EQ(f.read(5, buf), File::Ok);
   EXPECT_EQ(std::string(buf, 5), "hello");

   // A new file lands in the existing directory, not in a new "DATA".
   ASSERT_EQ(f.open((dir / "DATA/sub/New.txt").c_str(), File::Write), File::Ok);
   f.close();
   EXPECT_TRUE(Platform::isFile((dir / "Data/Sub/New.txt").c_str()));
   EXPECT_FALSE(std::filesystem::exists(dir / "DATA"));

   // An entry made behind our back is still found through the cached directory.
   dir.put("Data/Sub/Late.bin", "x");
   EXPECT_EQ(Platform::getFileSize((dir / "data/sub/LATE.BIN").c_str()), 1);
   std::filesystem::remove(dir / "Data/Sub/Late.bin");
   EXPECT_EQ(Platform::getFileSize((dir / "data/sub/LATE.BIN").c_str()), -1);
}

// A name asked in another case finds the entry the folder holds at that
// moment, whoever changed the folder and however: each step changes it,
// then reads names in other cases (content nullptr: nothing is found).
TEST(File, CaseFoldedNamesFollowEveryChange)
{
   TempDir dir;
   auto write = [&](const char* rel, const char* text) {
      File f;
      ASSERT_EQ(f.open((dir / rel).c_str(), File::Write), File::Ok) << rel;
      EXPECT_EQ(f.write(U32(std::strlen(text)), text), File::Ok);
   };
   auto rename = [&](const char* from, const char* to) {
      EXPECT_TRUE(Platform::renameFile((dir / from).c_str(), (dir / to).c_str())) << from;
   };
   auto remove = [&](const char* rel) { EXPECT_TRUE(Platform::deleteFile((dir / rel).c_str())) << rel; };
   struct Step
   {
      const char* what;
      std::function<void()> change;
      std::vector<std::pair<const char*, const char*>> reads;
   } steps[] = {
      {"made outside", [&] { dir.put("box/Keep.txt", "Keep"); }, {{"BOX/keep.TXT", "Keep"}}},
      {"made by the engine", [&] { write("box/Made.txt", "Made"); }, {{"box/made.TXT", "Made"}}},
      // Written again, not beside itself: the exact name shows the new text.
      {"written in another case", [&] { write("BOX/MADE.TXT", "again"); }, {{"box/Made.txt", "again"}}},
      {"removed by the engine", [&] { remove("box/made.txt"); }, {{"box/Made.txt", nullptr}, {"box/MADE.txt", nullptr}}},
      {"renamed by the engine", [&] { rename("box/KEEP.txt", "box/Moved.txt"); },
       {{"box/keep.txt", nullptr}, {"box/MOVED.TXT", "Keep"}}},
      {"renamed over a file",
       [&] {
          write("box/Over.txt", "Over");
          rename("box/moved.txt", "box/OVER.txt");
       },
       {{"box/over.txt", "Keep"}, {"box/MOVED.txt", nullptr}}},
      {"removed outside", [&] { std::filesystem::remove(dir / "box/Over.txt"); }, {{"box/OVER.TXT", nullptr}}},
      // Told as each name gone and each made, in an order that ends with
      // one of them gone if taken literally.
      {"two names swapped outside",
       [&] {
          dir.put("box/A.txt", "A");
          dir.put("box/B.txt", "B");
          ASSERT_EQ(::renameat2(AT_FDCWD, (dir / "box/A.txt").c_str(), AT_FDCWD, (dir / "box/B.txt").c_str(),
                                RENAME_EXCHANGE), 0);
       },
       {{"box/a.txt", "B"}, {"box/b.txt", "A"}}},
      // Of two names folding alike the smaller one is found; once it is
      // gone, the other.
      {"a name folding like another",
       [&] {
          dir.put("box/twin.txt", "twin");
          dir.put("box/Twin.txt", "Twin");
       },
       {{"box/TWIN.TXT", "Twin"}}},
      {"the name found removed", [&] { remove("box/Twin.txt"); }, {{"box/TWIN.TXT", "twin"}}},
      {"the folder replaced outside",
       [&] {
          std::filesystem::rename(dir / "box", dir / "old");
          dir.put("box/Fresh.txt", "Fresh");
       },
       {{"box/FRESH.txt", "Fresh"}, {"box/a.txt", nullptr}, {"OLD/A.TXT", "B"}}},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.what);
      step.change();
      for (const auto& [rel, text] : step.reads)
      {
         File f;
         const bool found = f.open((dir / rel).c_str(), File::Read) == File::Ok;
         EXPECT_EQ(found, text != nullptr) << rel;
         if (found && text)
         {
            char buf[16] = {};
            U32 got = 0;
            f.read(sizeof(buf), buf, &got);
            EXPECT_EQ(std::string(buf, got), text) << rel;
         }
      }
   }
}

TEST(PlatformFile, EntryQueries)
{
   TempDir dir;
   dir.put("a.txt", "12345");
   dir.put("sub/b.txt", "");
   ::mkfifo((dir / "pipe").c_str(), 0600);
   struct Case
   {
      std::string path;
      bool file, directory;
      S32 size;
   } cases[] = {
      {dir / "a.txt", true, false, 5},
      {dir / "A.TXT", true, false, 5},
      {dir / "sub/b.txt", true, false, 0},
      {dir / "sub", false, true, -1},
      {dir / "missing", false, false, -1},
      {dir / "pipe", false, false, -1},
      {"", false, false, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.path);
      EXPECT_EQ(Platform::isFile(c.path.c_str()), c.file);
      EXPECT_EQ(Platform::isDirectory(c.path.c_str()), c.directory);
      EXPECT_EQ(Platform::getFileSize(c.path.c_str()), c.size);
   }
   EXPECT_FALSE(Platform::isFile(nullptr));

   EXPECT_TRUE(Platform::isSubDirectory(dir.path().c_str(), "sub"));
   EXPECT_FALSE(Platform::isSubDirectory(dir.path().c_str(), "SUB"));   // exact name
   EXPECT_FALSE(Platform::isSubDirectory(dir.path().c_str(), "a.txt"));
   EXPECT_FALSE(Platform::isSubDirectory(dir.path().c_str(), "nope"));
}

TEST(PlatformFile, CreatePathAndDeleteFile)
{
   TempDir dir;
   EXPECT_TRUE(Platform::createPath((dir / "a/b/c.txt").c_str()));
   EXPECT_TRUE(Platform::isDirectory((dir / "a/b").c_str()));
   EXPECT_FALSE(Platform::isFile((dir / "a/b/c.txt").c_str()));
   EXPECT_FALSE(Platform::isDirectory((dir / "a/b/c.txt").c_str()));
   // Existing directories, in another case, are reused.
   EXPECT_TRUE(Platform::createPath((dir / "A/B/d/").c_str()));
   EXPECT_TRUE(Platform::isDirectory((dir / "a/b/d").c_str()));
   EXPECT_FALSE(std::filesystem::exists(dir / "A"));

   dir.put("a/gone.txt", "x");
   EXPECT_TRUE(Platform::deleteFile((dir / "a/GONE.txt").c_str()));
   EXPECT_FALSE(Platform::isFile((dir / "a/gone.txt").c_str()));
   EXPECT_FALSE(Platform::deleteFile((dir / "a/gone.txt").c_str()));
   EXPECT_FALSE(Platform::deleteFile((dir / "a/b").c_str()));
   EXPECT_FALSE(Platform::deleteFile(nullptr));

   // 260 characters or more is refused without touching the disk.
   std::string rel = "x";
   while ((dir / rel).size() < 300)
      rel = "y/" + rel;
   dir.put(rel, "keep");
   EXPECT_FALSE(Platform::deleteFile((dir / rel).c_str()));
   EXPECT_EQ(dir.get(rel), "keep");
}

TEST(PlatformFile, FileTimesSeeSubSecondEdits)
{
   TempDir dir;
   dir.put("t.txt", "x");
   std::string path = dir / "t.txt";
   struct timespec times[2] = {{1000000000, 100000000}, {1000000000, 100000000}};
   ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
   FileTime created = 0, first = 0, second = 0;
   ASSERT_TRUE(Platform::getFileTimes(path.c_str(), &created, &first));
   // 2001-09-09 01:46:40.1 UTC in 100 ns units since 1601.
   EXPECT_EQ(first, (1000000000ULL + 11644473600ULL) * 10000000ULL + 1000000ULL);
   EXPECT_NE(created, 0u);

   times[1].tv_nsec = 600000000;   // half a second later, same second
   ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
   ASSERT_TRUE(Platform::getFileTimes(path.c_str(), nullptr, &second));
   EXPECT_EQ(Platform::compareFileTimes(first, second), -1);
   EXPECT_EQ(Platform::compareFileTimes(second, first), 1);
   EXPECT_EQ(Platform::compareFileTimes(second, second), 0);
   // The high half decides before the low half, both unsigned.
   EXPECT_EQ(Platform::compareFileTimes(0x00000001'00000000ULL, 0x00000000'FFFFFFFFULL), 1);

   EXPECT_FALSE(Platform::getFileTimes((dir / "missing").c_str(), &created, &first));
}
