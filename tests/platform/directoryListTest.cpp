/*
 * Builds small trees in a temporary folder and compares the platform's recursive listings with
 * literal expectations. Files are flattened to strings and sorted first, while directories are
 * compared in the order they come. Excluded names are process-wide state: the file listing uses
 * what the caller has added, whereas the directory listing takes them from the script preference
 * and leaves none behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/stringTable.h"
#include "base/tVector.h"
#include "platform/platformFile.h"
#include "support/tempDir.h"
#include "excludedDirectories.h"

namespace
{
// Gives each entry as directory|name|size with the base cut off, so the temporary path drops out:
// sub/b.txt holding 345 becomes /sub|b.txt|3. The base must be a prefix of each directory, as
// substr throws when it starts past the end.
std::vector<std::string> files(const Vector<Platform::FileInfo>& list, const std::string& base)
{
   std::vector<std::string> out;
   for (const Platform::FileInfo& f : list)
      out.push_back(std::string(f.directory).substr(base.size()) + "|" + f.name + "|" + std::to_string(f.size));
   return out;
}

std::vector<std::string> texts(const Vector<InternedString>& list)
{
   std::vector<std::string> out;
   for (InternedString s : list)
      out.push_back(s);
   return out;
}
}

TEST(PlatformDirectory, DumpPathDepths)
{
   TempDir dir;
   dir.put("a.txt", "12");
   dir.put("sub/b.txt", "345");
   dir.put("sub/deeper/c.txt", "");
   dir.put("sub/CVS/d.txt", "");
   struct Case
   {
      // 0 lists the root alone, 1 adds the level below it, and -1 reaches every level of this
      // tree.
      S32 depth;
      std::vector<std::string> expected;
   } cases[] = {
      {0, {"|a.txt|2"}},
      {1, {"/sub|b.txt|3", "|a.txt|2"}},
      {-1, {"/sub/CVS|d.txt|0", "/sub/deeper|c.txt|0", "/sub|b.txt|3", "|a.txt|2"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.depth);
      Vector<Platform::FileInfo> list;
      EXPECT_TRUE(Platform::dumpPath(dir.path().c_str(), list, c.depth));
      std::vector<std::string> got = files(list, dir.path());
      // Sorting makes the check independent of listing order. A slash sorts before a bar, so
      // /sub/CVS comes ahead of /sub|b.txt in the expected lists.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, c.expected);
   }
   // The caller's excluded names are honoured; the listing does not load them.
   Platform::addExcludedDirectory("CVS");
   Vector<Platform::FileInfo> list;
   EXPECT_TRUE(Platform::dumpPath((dir.path() + "/").c_str(), list, -1));
   Platform::clearExcludedDirectories();
   EXPECT_EQ(list.size(), 3u);
   // The slash added to the root is not carried into the reported directory.
   EXPECT_EQ(std::string(list[0].directory), dir.path());

   Vector<Platform::FileInfo> none;
   EXPECT_FALSE(Platform::dumpPath((dir / "missing").c_str(), none, -1));
   EXPECT_TRUE(none.empty());
}

TEST(PlatformDirectory, DumpDirectories)
{
   setExcludedDirectoriesPreference(".svn;CVS");
   TempDir dir;
   dir.put("game/art/tiles/t.png", "");
   dir.put("game/art/CVS/Entries", "");
   dir.put("game/data/x.cs", "");
   dir.put("game/.svn/entries", "");
   std::string base = dir / "game";
   struct Case
   {
      std::string path;
      S32 depth;
      // Cuts exactly the given path off each entry and leaves out the base itself, so art comes
      // back as /art when the base has no trailing slash and as art when it has one.
      bool noBase;
      std::vector<std::string> expected;
   } cases[] = {
      {base, 0, false, {base, base + "/art", base + "/data"}},
      {base, -1, false, {base, base + "/art", base + "/art/tiles", base + "/data"}},
      {base, 0, true, {"/art", "/data"}},
      {base + "/", 0, true, {"art", "data"}},
      {base + "/", 1, true, {"art", "art/tiles", "data"}},
      {base + "/", 0, false, {base + "/", base + "/art", base + "/data"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.path + " " + std::to_string(c.depth) + (c.noBase ? " noBase" : ""));
      Vector<InternedString> list;
      Platform::dumpDirectories(c.path.c_str(), list, c.depth, c.noBase);
      // Unsorted on purpose: a parent must come before its children, and siblings by name.
      EXPECT_EQ(texts(list), c.expected);
   }
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
   Vector<InternedString> none;
   EXPECT_FALSE(Platform::dumpDirectories((dir / "missing").c_str(), none, -1, false));
   EXPECT_TRUE(none.empty());
}

TEST(PlatformDirectory, WorkingDirectoryAndExecutable)
{
   char cwd[2048];
   ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
   InternedString wd = Platform::getWorkingDirectory();
   EXPECT_STREQ(wd, cwd);
   EXPECT_EQ(Platform::getWorkingDirectory(), wd);   // read once, same pointer
   // The bare file name without its directory, so renaming the test program breaks this check.
   EXPECT_STREQ(Platform::getExecutableName(), "test_platform");
}
