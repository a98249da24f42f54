/*
 * Exercises the excluded names, the subdirectory probe and the file and tree copy on trees built
 * in a temporary folder. Exclusions come either from names added by hand or from a script
 * preference that the probe and the copy load for themselves, so tests relying on it set it first.
 * The steps of a copy test share one tree, and later ones depend on what earlier ones left on
 * disk, so their order matters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/platformFile.h"
#include "support/tempDir.h"
#include "excludedDirectories.h"

TEST(PlatformDirectory, ExcludedNames)
{
   Platform::addExcludedDirectory("CVS");
   EXPECT_TRUE(Platform::isExcludedDirectory("CVS"));
   // Excluded names match by case and in full, unlike the path lookups below, which ignore case.
   EXPECT_FALSE(Platform::isExcludedDirectory("cvs"));
   EXPECT_FALSE(Platform::isExcludedDirectory("CVSX"));
   EXPECT_FALSE(Platform::isExcludedDirectory(nullptr));
   Platform::clearExcludedDirectories();
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
}

TEST(PlatformDirectory, HasSubDirectorySkipsExcludedNames)
{
   setExcludedDirectoriesPreference(".svn;CVS");
   TempDir dir;
   dir.put("files/a.txt", "");
   dir.put("vcs/CVS/Entries", "");
   dir.put("vcs/.svn/entries", "");
   dir.put("mixed/CVS/Entries", "");
   dir.put("mixed/art/x.png", "");
   struct Case
   {
      const char* sub;
      // vcs holds nothing but excluded directories and so counts as having none, while mixed has
      // art beside one. A missing path and a plain file answer false instead of failing.
      bool expected;
   } cases[] = {{"files", false}, {"vcs", false}, {"mixed", true}, {"missing", false}, {"files/a.txt", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.sub);
      EXPECT_EQ(Platform::hasSubDirectory((dir / c.sub).c_str()), c.expected);
      EXPECT_EQ(Platform::hasSubDirectory((dir / c.sub + "/").c_str()), c.expected);
   }
   EXPECT_TRUE(Platform::hasSubDirectory(dir.path().c_str()));
   // The names were loaded for the listing only.
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
}

TEST(PlatformDirectory, PathCopyOfAFile)
{
   TempDir dir;
   dir.put("src.txt", "new");
   dir.put("dst.txt", "old");
   // A past time with a fraction of a second: a fresh copy can only match it by taking over the
   // source's time, quarter second included.
   struct timespec times[2] = {{1500000000, 250000000}, {1500000000, 250000000}};
   ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src.txt").c_str(), times, 0), 0);

   // The last argument refuses overwriting: with true an existing target stays as it is and the
   // copy fails, with false it is replaced.
   EXPECT_FALSE(Platform::pathCopy((dir / "src.txt").c_str(), (dir / "dst.txt").c_str(), true));
   EXPECT_EQ(dir.get("dst.txt"), "old");
   EXPECT_TRUE(Platform::pathCopy((dir / "SRC.txt").c_str(), (dir / "dst.txt").c_str(), false));
   EXPECT_EQ(dir.get("dst.txt"), "new");
   // Refusing to overwrite does not matter when the target does not exist yet.
   EXPECT_TRUE(Platform::pathCopy((dir / "src.txt").c_str(), (dir / "fresh.txt").c_str(), true));
   EXPECT_EQ(dir.get("fresh.txt"), "new");
   FileTime a, b;
   ASSERT_TRUE(Platform::getFileTimes((dir / "src.txt").c_str(), nullptr, &a));
   ASSERT_TRUE(Platform::getFileTimes((dir / "fresh.txt").c_str(), nullptr, &b));
   EXPECT_EQ(Platform::compareFileTimes(a, b), 0);

   EXPECT_FALSE(Platform::pathCopy((dir / "missing").c_str(), (dir / "x").c_str(), false));
   EXPECT_FALSE(Platform::pathCopy(nullptr, (dir / "x").c_str(), false));
   // Common Linux file systems allow 255 bytes for one name, so this target cannot be created.
   std::string longName = dir / std::string(270, 'n');
   EXPECT_FALSE(Platform::pathCopy((dir / "src.txt").c_str(), longName.c_str(), false));
}

TEST(PlatformDirectory, PathCopyOfATree)
{
   setExcludedDirectoriesPreference(".svn;CVS");
   TempDir dir;
   dir.put("from/top.txt", "1");
   dir.put("from/a/b/deep.txt", "22");
   dir.put("from/a/CVS/Entries", "skip");
   dir.put("from/empty/.keep", "");
   ASSERT_TRUE(Platform::pathCopy((dir / "from").c_str(), (dir / "to").c_str(), true));
   EXPECT_EQ(dir.get("to/top.txt"), "1");
   EXPECT_EQ(dir.get("to/a/b/deep.txt"), "22");
   // A leading dot alone does not exclude an entry; just the listed names are skipped.
   EXPECT_TRUE(Platform::isFile((dir / "to/empty/.keep").c_str()));
   EXPECT_FALSE(Platform::isDirectory((dir / "to/a/CVS").c_str()));

   // Copying again must not overwrite unless allowed.
   dir.put("from/top.txt", "changed");
   EXPECT_FALSE(Platform::pathCopy((dir / "from").c_str(), (dir / "to").c_str(), true));
   EXPECT_EQ(dir.get("to/top.txt"), "1");
   // With overwriting allowed the copy merges into the existing tree, and trailing slashes on both
   // paths change nothing.
   EXPECT_TRUE(Platform::pathCopy((dir / "from/").c_str(), (dir / "to/").c_str(), false));
   EXPECT_EQ(dir.get("to/top.txt"), "changed");

   // A directory never lands on an existing file when overwriting is refused.
   dir.put("file", "x");
   EXPECT_FALSE(Platform::pathCopy((dir / "from").c_str(), (dir / "file").c_str(), true));
   EXPECT_EQ(dir.get("file"), "x");
}
