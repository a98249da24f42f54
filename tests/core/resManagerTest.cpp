/*
 * Drives the resource manager against real folders and zip archives built in a temporary
 * directory. The fixture makes that directory the working folder, creates the manager and
 * registers a text loader, so tests can mount mod paths and compare loaded contents as strings.
 * Mounting scans folders and archives into a list of entries; load then makes an instance under a
 * lock, unlock leaves it cached and a purge frees it. Later tests cover searches, CRCs, file times
 * and the gate that confines file access to the registered roots.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/consoleFixture.h"
#include "core/crc.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/zipCryptRStream.h"
#include "platform/platformFile.h"
#include "script/console.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/str.h"
#include "support/tempDir.h"
#include "support/zipTestArchive.h"

using namespace zipfixture;

namespace
{
/// An instance holding the bytes it was built from; counts live instances.
struct TextInstance : ResourceInstance
{
   // Goes up and down with construction and destruction; the tests read it to tell a cached
   // instance from a freed one, and TearDown requires it to be back at zero.
   static int live;
   std::string text;
   TextInstance() { live++; }
   ~TextInstance() override { live--; }
};
int TextInstance::live = 0;

// Keeps a byte only if its read succeeded and the status is still Ok. An empty stream gives an
// instance with empty text, never null, so a failed load comes from the manager and not from here.
ResourceInstance* createText(Stream& stream)
{
   TextInstance* t = new TextInstance;
   char c;
   while (stream.read(1, &c) && stream.getStatus() == Stream::Ok)
      t->text += c;
   return t;
}

class ResManagerTest : public ConsoleTest
{
protected:
   // The working folder is changed before the manager is created and any path is mounted, as the
   // tests name their files relative to the temporary directory. The .txt and .kln names share one
   // loader, which lets readAll cast what it loads to TextInstance.
   void SetUp() override
   {
      ConsoleTest::SetUp();
      char cwd[4096];
      mOldCwd = getcwd(cwd, sizeof(cwd));
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      ResourceManager->registerExtension("x.txt", &createText);
      ResourceManager->registerExtension("x.kln", &createText);
   }
   // Destroying the manager has to free the instances it still caches, so the live count is
   // checked right after it. The old working folder is restored before mDir itself goes away.
   void TearDown() override
   {
      ResourceManager::destroy();
      EXPECT_EQ(TextInstance::live, 0);
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      ConsoleTest::TearDown();
   }
   // Returns the marker "<null>" for a path that is missing or fails to load. The text is copied
   // while load's lock is held, because after the unlock a purge may delete the instance. The
   // instance stays cached after the call.
   std::string readAll(const char* path)
   {
      ResourceObject* e = ResourceManager->load(path);
      if (!e)
         return "<null>";
      std::string text = static_cast<TextInstance*>(e->instance)->text;
      ResourceManager->unlock(e);
      return text;
   }
   // Puts the list between quotes in a script call, so it must not hold quotes or backslashes
   // itself. Each accepted call scans again, which is how tests pick up files changed or deleted
   // since the last mount.
   void mount(const char* paths)
   {
      Con::evaluate(("setModPaths(\"" + std::string(paths) + "\");").c_str(), false, nullptr);
   }

   TempDir mDir;
   std::string mOldCwd;
};
}

TEST_F(ResManagerTest, ModPathsAcceptDirectoriesAndArchives)
{
   mDir.put("game/a.txt", "A");
   mDir.put("game/CVS/hidden.txt", "H");
   Archive pack;
   pack.entries.push_back({"p.txt", "from pack"});
   mDir.put("pack.zip", pack.build());
   // Only an archive in the game's folder itself stands for a mod path.
   mDir.put("deep/missing.zip", pack.build());

   // 'game' is a folder, 'missing' has an archive only under deep/, the empty piece adds nothing,
   // 'pack' resolves to pack.zip and 'CVS' is turned down, which leaves game;pack.
   mount("game;missing;;pack;CVS");
   EXPECT_TRUE(wasPrinted("setModPaths: invalid mod path directory name: 'missing'"));
   for (const PrintedLine& line : printed())
      EXPECT_EQ(line.text.find("Error opening zip"), std::string::npos) << line.text;
   EXPECT_TRUE(wasPrinted("setModPaths: invalid mod path directory name: 'CVS'"));
   EXPECT_STREQ(ResourceManager->getModPathString(), "game;pack");
   EXPECT_EQ(readAll("game/a.txt"), "A");
   EXPECT_EQ(readAll("pack/p.txt"), "from pack");
   EXPECT_EQ(ResourceManager->getSize("game/a.txt"), 1u);
   EXPECT_STREQ(ResourceManager->getModPathOf("pack/p.txt"), "pack");

   // The excluded folder was never scanned.
   const char* full = nullptr;
   EXPECT_EQ(ResourceManager->findMatch("*hidden*", &full), nullptr);
   EXPECT_NE(ResourceManager->findMatch("game/*.TXT", &full), nullptr);
   EXPECT_STREQ(full, "game/a.txt");

   // No accepted path keeps the old list.
   mount("nothere");
   EXPECT_STREQ(ResourceManager->getModPathString(), "game;pack");
}

TEST_F(ResManagerTest, AnEntryWithoutItsLocalHeaderNamesItsArchive)
{
   Archive pack;
   pack.entries.push_back({"p.txt", "from pack"});
   std::string bytes = pack.build();
   bytes[0] = 'X'; // the local header's signature
   // The central directory is left intact, so mounting still lists p.txt and the damage shows only
   // when the entry is opened. The same bytes are mounted once as a mod path and once as an
   // archive inside a mod folder, where the entries appear under game/inner/.
   mDir.put("pack.zip", bytes);
   mDir.put("game/inner.zip", bytes);

   mount("pack;game");
   EXPECT_EQ(readAll("pack/p.txt"), "<null>");
   EXPECT_TRUE(wasPrinted("ResourceManager::loadStream: 'p.txt' Not in the zip! (pack.zip)"));
   EXPECT_EQ(readAll("game/inner/p.txt"), "<null>");
   EXPECT_TRUE(wasPrinted("ResourceManager::loadStream: 'p.txt' Not in the zip! (game/inner.zip)"));
}

namespace
{
/// The full paths of repeated searches from `after`, as the script
/// functions walk them.
std::vector<std::string> searched(const char* pattern, bool multi, ResourceObject* after = nullptr)
{
   std::vector<std::string> found;
   const char* full = nullptr;
   while ((after = multi ? ResourceManager->findMatchMultiExprs(pattern, &full, after)
                         : ResourceManager->findMatch(pattern, &full, after)))
      found.push_back(full);
   return found;
}

/// The same, walking every entry the manager knows in its list's order.
std::vector<std::string> walked(const char* pattern, bool multi, ResourceObject* after = nullptr)
{
   std::vector<std::string> found;
   // Begins behind the given entry, as the searches do, so both helpers leave the starting entry
   // out. Each entry is tested once against its full path, which makes this the slow but plain
   // reference for searched.
   for (ResourceObject* e = after ? after->nextResource : ResourceManager->firstResource(); e; e = e->nextResource) {
      const char* full = ResourceManager::buildPath(e->path, e->name);
      if (multi ? FindMatch::isMatchMultiExprs(pattern, full) : FindMatch::isMatch(pattern, full))
         found.push_back(full);
   }
   return found;
}
}

TEST_F(ResManagerTest, SearchesFindWhatAWalkOfEveryEntryFindsInItsOrder)
{
   // Folders that share the start of their names, names that look like
   // folders, letters of either case, entries at the top of the game.
   Archive pack;
   for (const char* name : {"d1/f1.txt", "d1/F2.TXT", "d10/f1.txt", "d2/sub/f3.txt", "d1x.txt", "top.txt", "D1/f4.txt"})
      pack.entries.push_back({name, "x"});
   mDir.put("pack.zip", pack.build());
   mDir.put("game/a.txt", "A");
   mDir.put("game/d1/b.txt", "B");
   mDir.put("game/gone.txt", "G");
   mount("game;pack");
   ResourceManager->noteWritten("top.cs");

   struct Case
   {
      const char* pattern;
      bool multi;
   };
   const Case cases[] = {
      {"pack/*", false},          {"PACK/D1/*", false},   {"pack/d1*", false},     {"pack/d?/*", false},
      {"*", false},               {"*.txt", false},       {"pack/d1/f1.txt", false}, {"game/*", false},
      {"pack/d10/*", false},      {"", false},            {"pack", false},         {"pack/", false},
      {"top*", false},            {"?ack/d1/*", false},   {"pack/d2/sub/*", false},
      {"pack/d1/* game/*.txt", true}, {" pack/d2/*\tgame/d1/* ", true}, {"pack/d1/* PACK/D1/*", true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.pattern);
      EXPECT_EQ(searched(c.pattern, c.multi), walked(c.pattern, c.multi));
   }

   // A search goes on from any entry, also from one another search found;
   // entries made or freed meanwhile are seen as a walk sees them.
   const char* full = nullptr;
   ResourceObject* second = ResourceManager->findMatch("pack/*", &full, ResourceManager->findMatch("pack/*", &full));
   ASSERT_NE(second, nullptr);
   ResourceManager->noteWritten("pack/d1/late.txt");
   EXPECT_EQ(searched("pack/*", false, second), walked("pack/*", false, second));
   ResourceObject* other = ResourceManager->findMatch("game/*", &full);
   EXPECT_EQ(searched("pack/*", false, other), walked("pack/*", false, other));
   // The entry of the deleted file must be gone after the new mount. second is an archive entry
   // that is still there, and its old pointer is used again below, so a rescan has to keep such
   // entries at their address.
   std::remove((mDir / "game/gone.txt").c_str());
   mount("game;pack");
   EXPECT_EQ(ResourceManager->find("game/gone.txt"), nullptr);
   EXPECT_EQ(searched("*", false, second), walked("*", false, second));
   EXPECT_EQ(searched("game/*", false), walked("game/*", false));
}

TEST_F(ResManagerTest, ExcludedFoldersFollowTheScriptPreference)
{
   mDir.put("game/a.txt", "A");
   mDir.put("game/CVS/cvs.txt", "C");
   mDir.put("game/skip/skipped.txt", "S");
   mDir.put("skip/top.txt", "T");
   EXPECT_STREQ(Con::getVariable("$Pref::ResourceManager::excludedDirectories"), ".svn;CVS");

   // Set before the mount, since the scan applies it. The new value replaces the default list, so
   // the CVS folder is scanned now. The skip folder does exist at the top, so its refusal comes
   // from the preference and not from a missing folder.
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", "skip");
   mount("game;skip");
   EXPECT_TRUE(wasPrinted("setModPaths: invalid mod path directory name: 'skip'"));
   const char* full = nullptr;
   EXPECT_EQ(ResourceManager->findMatch("*skipped*", &full), nullptr);
   EXPECT_NE(ResourceManager->findMatch("*cvs.txt", &full), nullptr);
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", ".svn;CVS");
}

TEST_F(ResManagerTest, LooseFilesWinOverArchiveEntries)
{
   Archive a;
   a.entries.push_back({"both.txt", "zipped"});
   a.entries.push_back({"deflated.txt", sampleText(9000), 8});
   // The archive lies at game/data.zip, so its entries appear under game/data/. Method 8 is
   // deflate and 0 is stored. The archive password opens secret.txt, and the other one makes the
   // load of wrongpw.txt fail.
   Entry enc{"secret.txt", "encrypted text", 8, true, Zip::getArchivePassword()};
   a.entries.push_back(enc);
   Entry wrong{"wrongpw.txt", "nope", 0, true, "otherpass1"};
   a.entries.push_back(wrong);
   mDir.put("game/data.zip", a.build());
   mDir.put("game/data/both.txt", "loose");

   mount("game");
   EXPECT_EQ(readAll("game/data/both.txt"), "loose");
   EXPECT_EQ(readAll("game/data/deflated.txt"), sampleText(9000));
   EXPECT_EQ(readAll("game/data/secret.txt"), "encrypted text");
   EXPECT_EQ(readAll("game/data/wrongpw.txt"), "<null>");

   // Deleting the loose file and rescanning falls back to the archive entry.
   std::remove((mDir / "game/data/both.txt").c_str());
   // readAll left the loose text cached, so the purge drops it before the scan decides where
   // both.txt now comes from.
   ResourceManager->purge();
   mount("game");
   EXPECT_EQ(readAll("game/data/both.txt"), "zipped");
}

TEST_F(ResManagerTest, LocksCachingAndPurge)
{
   mDir.put("game/a.txt", "A");
   mount("game");
   ResourceObject* e1 = ResourceManager->load("game/a.txt");
   // Both loads give the same entry and one instance but take two locks, so one unlock and a purge
   // must not free it.
   ResourceObject* e2 = ResourceManager->load("game/a.txt");
   ASSERT_EQ(e1, e2);
   ResourceManager->unlock(e1);
   ResourceManager->purge();
   EXPECT_EQ(TextInstance::live, 1);
   ResourceManager->unlock(e2);
   EXPECT_EQ(TextInstance::live, 1); // cached until a purge
   Con::evaluate("purgeResources();", false, nullptr);
   EXPECT_EQ(TextInstance::live, 0);
   // The purge frees the instance, while the entry stays at the same address and e1 can still be
   // used.
   EXPECT_EQ(ResourceManager->find("game/a.txt"), e1);

   {
      // Each of the two handles holds a lock of its own, the copy included, so the count is 2, and
      // leaving the block brings it back to 0.
      ResourceHandle h("game/a.txt");
      ResourceHandle copy = h;
      ASSERT_TRUE(copy.get<TextInstance>());
      EXPECT_EQ(e1->lockCount, 2);
   }
   EXPECT_EQ(e1->lockCount, 0);

   // add: a path that already has an instance is refused.
   // A refused instance stays the caller's.
   ResourceManager->load("game/a.txt");
   // A local instance works here only because a refused add takes no ownership; otherwise the
   // manager would later delete an object on the stack.
   TextInstance refused;
   EXPECT_FALSE(ResourceManager->add("game/a.txt", &refused));
   EXPECT_EQ(refused.sourceResource, nullptr);
   ResourceManager->unlock(e1);
}

TEST_F(ResManagerTest, AddedInstancesAndMissingFiles)
{
   TextInstance* kept = new TextInstance;
   EXPECT_TRUE(ResourceManager->add("mem/kept.txt", kept, true));
   // Without the last argument nothing holds the instance: the purge deletes it and, unlike for
   // game/a.txt above, drops its entry too. The kept one outlives the purge and has to be freed
   // when the manager is destroyed.
   EXPECT_TRUE(ResourceManager->add("mem/loose.txt", new TextInstance));
   ResourceManager->purge();
   EXPECT_EQ(TextInstance::live, 1);
   EXPECT_EQ(ResourceManager->find("mem/loose.txt"), nullptr);

   ResourceManager->setMissingFileLogging(true);
   EXPECT_EQ(ResourceManager->find("no/such.txt"), nullptr);
   ResourceManager->find("no/other.txt");
   Vector<char*> list;
   // The list starts with a name the manager has also recorded. It must not be added twice, so
   // only no/other.txt joins it and the size becomes 2. The strings in the list belong to the
   // caller, who releases them at the end.
   list.push_back(Str::duplicate("no/such.txt"));
   EXPECT_TRUE(ResourceManager->getMissingFileList(list));
   ASSERT_EQ(list.size(), 2u);
   EXPECT_STREQ(list[1], "no/other.txt");
   EXPECT_FALSE(ResourceManager->getMissingFileList(list));
   for (char* p : list)
      Memory::release(p);
}

TEST_F(ResManagerTest, CrcsAreStreamedAndDeclaredSizesChecked)
{
   const std::string big = sampleText(20000);
   Archive a;
   a.entries.push_back({"big.txt", big, 8});
   a.entries.push_back({"liar.txt", "short"});
   std::string bytes = a.build();
   // Make the stored entry claim 100 MB in its directory record.
   size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
   // rfind lands on the last central directory record, that of liar.txt. Its compressed and
   // uncompressed sizes stand at offsets 20 and 24, and a stored entry has them equal, so both
   // change. The bytes 00 00 40 06 are little endian for 0x06400000 = 104857600; the explicit
   // length 4 keeps the zero bytes in the string.
   ASSERT_NE(central, std::string::npos);
   for (int i = 0; i < 2; i++)
      bytes.replace(central + 20 + 4 * i, 4, std::string("\x00\x00\x40\x06", 4));
   mDir.put("game/z.zip", bytes);
   mDir.put("game/shape.kln", "shape");
   mount("game");

   U32 crc = 0;
   ASSERT_TRUE(ResourceManager->getCrc("game/z/big.txt", crc));
   EXPECT_EQ(crc, calculateCRC(big.data(), big.size()));
   // The archive cannot supply the declared size, so both the CRC and the load are refused.
   EXPECT_FALSE(ResourceManager->getCrc("game/z/liar.txt", crc));
   EXPECT_EQ(readAll("game/z/liar.txt"), "<null>");

   // Shapes always get a CRC; other files only on request.
   ResourceObject* shape = ResourceManager->load("game/shape.kln");
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->crc, calculateCRC("shape", 5));
   EXPECT_FALSE(ResourceManager->getCrc("game/shape.kln", crc)); // locked
   ResourceManager->unlock(shape);
}

TEST_F(ResManagerTest, TraceWritesAndFileTimes)
{
   mDir.put("game/a.txt", "A");
   mDir.put("root.txt", "R");
   mount("game");
   ResourceManager->setFileNameEcho(true);
   readAll("game/a.txt");
   EXPECT_TRUE(wasPrinted("FILE ACCESS: game/a.txt"));
   ResourceManager->setFileNameEcho(false);

   FileStream out;
   // A bare file name is refused. With a folder in the path the missing folders are created, and
   // the written file is known to the manager without another mount.
   EXPECT_FALSE(ResourceManager->openFileForWrite(out, "bare.txt", File::Write));
   ASSERT_TRUE(ResourceManager->openFileForWrite(out, "game/new/dir/out.txt", File::Write));
   out.close();
   EXPECT_NE(ResourceManager->find("game/new/dir/out.txt"), nullptr);

   FileTime c = 0, m = 0;
   // root.txt lies in the working folder, outside the mounted game path, and must be found with
   // and without the leading ./ too.
   for (const char* path : {"root.txt", "./root.txt", "game/a.txt"})
   {
      ResourceObject* e = ResourceManager->find(path);
      ASSERT_TRUE(e) << path;
      EXPECT_TRUE(e->getFileTimes(&c, &m)) << path;
   }
}

// A compiled script is trusted only while it is newer than its source: an
// archive entry is as new as its archive, so a new release of the archive is
// compiled again instead of running what the old one left behind.
TEST_F(ResManagerTest, AnArchiveEntryIsAsNewAsItsArchive)
{
   auto release = [this](int version) {
      Archive a;
      a.entries.push_back({"version.cs", "$Release::version = " + std::to_string(version) + ";", 8});
      mDir.put("game/patch.zip", a.build());
   };
   release(1);
   mount("game");
   ResourceObject* entry = ResourceManager->find("game/patch/version.cs");
   ASSERT_TRUE(entry);
   FileTime entryTime = 0, archiveTime = 0;
   ASSERT_TRUE(entry->getFileTimes(nullptr, &entryTime));
   ASSERT_TRUE(Platform::getFileTimes("game/patch.zip", nullptr, &archiveTime));
   EXPECT_EQ(entryTime, archiveTime);

   Con::evaluate("exec(\"game/patch/version.cs\");", false, nullptr);
   EXPECT_STREQ(Con::getVariable("$Release::version"), "1");
   // The new release lands after the old one was compiled.
   release(2);
   // Ten seconds ahead makes the archive clearly newer than the script compiled a moment ago, even
   // where file times are coarse. With equal times the old compiled version could still count as
   // current.
   std::filesystem::last_write_time(mDir / "game/patch.zip",
                                    std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10));
   mount("game");
   Con::evaluate("exec(\"game/patch/version.cs\");", false, nullptr);
   EXPECT_STREQ(Con::getVariable("$Release::version"), "2");
}

// The one gate every write (and every script read) passes: the game folder
// and the data folder are the roots; links are followed to where they lead.
TEST_F(ResManagerTest, FileGateConfinesToTheRootsWhereverLinksLead)
{
   TempDir outside;
   outside.put("secret.txt", "x");
   mDir.put("game/saves/keep.txt", "x");
   mDir.put("data/quessa/prefs.cs", "x");
   ASSERT_EQ(symlink(outside.path().c_str(), (mDir / "game/outLink").c_str()), 0);
   ASSERT_EQ(symlink((mDir / "game/saves").c_str(), (mDir / "game/inLink").c_str()), 0);
   ASSERT_EQ(symlink(outside.path().c_str(), (mDir / "data/quessa/away").c_str()), 0);
   // Out through one link and back in through another; two links naming
   // each other.
   ASSERT_EQ(symlink((mDir / "game/saves").c_str(), (outside / "back").c_str()), 0);
   ASSERT_EQ(symlink((outside / "back").c_str(), (mDir / "game/outAndBack").c_str()), 0);
   ASSERT_EQ(symlink("loopB", (mDir / "game/loopA").c_str()), 0);
   ASSERT_EQ(symlink("loopA", (mDir / "game/loopB").c_str()), 0);
   // From here on relative paths start in the game folder, which becomes the first root. The
   // folder data/ above the other roots is not a root itself, so data/other.cs counts as outside.
   ASSERT_EQ(chdir((mDir / "game").c_str()), 0);
   Platform::addFileRoot(".");
   Platform::addFileRoot((mDir / "data/quessa").c_str());
   // A root that does not exist yet: made by the first write into it.
   Platform::addFileRoot((mDir / "data/later").c_str());

   struct Case
   {
      std::string path;
      bool inside;   // Platform::isInsideFileRoots and isReadablePath
      bool writable; // isWritablePath: a bare name is refused too
   };
   // Links are followed before .. is applied: outLink/../saves/keep.txt looks as if it stayed in
   // the game folder but goes to the parent of the outside folder. What counts is where a path
   // ends, so outAndBack is accepted although it passes through the outside. A path into
   // data/later is accepted before that folder exists, and loopA leads nowhere and is refused.
   const Case cases[] = {
      {"saves/keep.txt", true, true},
      {"saves/new/deeper/file.txt", true, true},
      {"./saves/keep.txt", true, true},
      {"keep.txt", true, false},
      {"saves/../saves/keep.txt", true, true},
      {"../outside.txt", false, false},
      {"saves/../../outside.txt", false, false},
      {"outLink/secret.txt", false, false},
      {"outLink/new.txt", false, false},
      {"outLink/../saves/keep.txt", false, false},
      {"inLink/keep.txt", true, true},
      {outside / "secret.txt", false, false},
      {"/etc/passwd", false, false},
      {mDir / "game/saves/keep.txt", true, true},
      {mDir / "data/quessa/prefs.cs", true, true},
      {mDir / "data/quessa/away/secret.txt", false, false},
      {mDir / "data/other.cs", false, false},
      {mDir / "data/later/prefs.cs", true, true},
      {mDir / "data/later/../other.cs", false, false},
      {"outAndBack/keep.txt", true, true},
      {"loopA/x.txt", false, false},
      {"", false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      EXPECT_EQ(Platform::isInsideFileRoots(c.path.c_str()), c.inside);
      EXPECT_EQ(ResourceManager->isReadablePath(c.path.c_str()), c.inside);
      EXPECT_EQ(ResourceManager->isWritablePath(c.path.c_str()), c.writable);
   }
   EXPECT_FALSE(ResourceManager->isWritablePath(nullptr));
   EXPECT_FALSE(ResourceManager->isReadablePath(nullptr));
   FileStream later;
   EXPECT_TRUE(ResourceManager->openFileForWrite(later, (mDir / "data/later/deeper/prefs.cs").c_str(), File::Write));
   later.close();
   EXPECT_TRUE(std::filesystem::is_regular_file(mDir / "data/later/deeper/prefs.cs"));

   // Copies read and write through the gate, every file and folder of a tree
   // on its own: nothing outside is copied in, and a link already standing in
   // the target cannot carry the copy out.
   outside.put("hidden/deep.txt", "x");
   mDir.put("game/mixed/own.txt", "mine");
   ASSERT_EQ(symlink(outside.path().c_str(), (mDir / "game/mixed/away").c_str()), 0);
   // Each link in game/into stands for one way a copy could write outside: secret.txt to overwrite
   // a file, away to create one in a linked folder and dangling.txt to create the target of a link
   // that has none yet.
   mDir.put("game/overwrite/secret.txt", "from the game");
   mDir.put("game/create/away/made.txt", "from the game");
   mDir.put("game/into/own.txt", "mine");
   ASSERT_EQ(symlink((outside / "secret.txt").c_str(), (mDir / "game/into/secret.txt").c_str()), 0);
   ASSERT_EQ(symlink(outside.path().c_str(), (mDir / "game/into/away").c_str()), 0);
   ASSERT_EQ(symlink((outside / "new.txt").c_str(), (mDir / "game/into/dangling.txt").c_str()), 0);
   struct CopyCase
   {
      const char* from;
      const char* to;
      bool noOverwrite;
      bool copies;
      const char* arrives; // relative to the game folder; null for none
      const char* staysAway;
   };
   // mixed still counts as copied although its away link is left behind, while a source that
   // itself leads outside fails. Rows with neither arrives nor staysAway aim at links leading out;
   // the listing of the outside folder further down is what checks them.
   const CopyCase copies[] = {
      {"saves", "copies/saves", true, true, "copies/saves/keep.txt", nullptr},
      {"saves/keep.txt", "copies/keep.txt", true, true, "copies/keep.txt", nullptr},
      {"outLink", "copies/fromLink", true, false, nullptr, "copies/fromLink/secret.txt"},
      {"outLink/secret.txt", "copies/secret.txt", true, false, nullptr, "copies/secret.txt"},
      {"mixed", "copies/mixed", true, true, "copies/mixed/own.txt", "copies/mixed/away/secret.txt"},
      {"saves/keep.txt", "outLink/keep.txt", true, false, nullptr, nullptr},
      {"saves/keep.txt", "into/secret.txt", false, false, nullptr, nullptr},
      {"saves/keep.txt", "into/dangling.txt", false, false, nullptr, nullptr},
      {"overwrite", "into", false, false, nullptr, nullptr},
      {"create", "into", false, false, nullptr, nullptr},
   };
   for (const CopyCase& c : copies) {
      SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
      EXPECT_EQ(Platform::pathCopy(c.from, c.to, c.noOverwrite), c.copies);
      if (c.arrives) {
         EXPECT_TRUE(std::filesystem::is_regular_file(mDir / ("game/" + std::string(c.arrives))));
      }
      if (c.staysAway) {
         EXPECT_FALSE(std::filesystem::exists(mDir / ("game/" + std::string(c.staysAway))));
      }
   }

   // Listings show only folders inside: not what ".." or a link leads to,
   // and not the link's name either.
   mDir.put("game/shown/a/b/file.txt", "x");
   ASSERT_EQ(symlink((mDir / "game/saves").c_str(), (mDir / "game/shown/inside").c_str()), 0);
   ASSERT_EQ(symlink(outside.path().c_str(), (mDir / "game/shown/away").c_str()), 0);
   struct ListCase
   {
      const char* path;
      S32 depth;
      const char* names;
   };
   // Depth -1 goes all the way down and 0 stops at the first level. The inside link is listed
   // since it leads to game/saves, and away is not. Names are relative to the listed folder, and
   // their order counts because they are joined into one string.
   const ListCase listings[] = {
      {"shown/", -1, "a a/b inside"},
      {"shown/", 0, "a inside"},
      {"shown/away/", 0, ""},
      {"outLink/", -1, ""},
      {"../", 0, ""},
      {"shown/../../", 0, ""},
      {"../../../", 0, ""},
   };
   for (const ListCase& c : listings) {
      SCOPED_TRACE(c.path);
      Vector<InternedString> dirs;
      Platform::dumpDirectories(c.path, dirs, c.depth, true);
      std::string names;
      for (InternedString dir : dirs)
         names += (names.empty() ? "" : " ") + std::string(dir);
      EXPECT_EQ(names, c.names);
   }

   // The log file is a write like any other: a console.log that is a link
   // leading out is refused once, with the gate's own warning.
   mDir.put("game/saves/log.txt", "");
   struct LogCase
   {
      std::string linkTo; // console.log is this link; empty for a plain file
      S32 mode;
      const char* receives;
   };
   const LogCase logs[] = {
      {"", 2, "console.log"},
      {"saves/log.txt", 1, "saves/log.txt"},
      {"../outside.log", 2, nullptr},
      {outside / "secret.txt", 1, nullptr},
      {outside / "secret.txt", 2, nullptr},
      {outside / "fresh.log", 1, nullptr},
   };
   for (const LogCase& c : logs) {
      SCOPED_TRACE(c.linkTo.empty() ? "a plain file" : c.linkTo);
      // symlink fails if the name exists, so the previous round's file or link goes first; remove
      // takes the link and not its target.
      std::filesystem::remove("console.log");
      if (!c.linkTo.empty()) {
         ASSERT_EQ(symlink(c.linkTo.c_str(), "console.log"), 0);
      }
      // Cleared so that only this round's warnings are counted. Two lines are logged to show that
      // the refusal is reported once and not per line.
      printed().clear();
      Con::setLogMode(c.mode);
      Con::printf("logged");
      Con::printf("twice");
      Con::setLogMode(0);
      if (c.receives) {
         EXPECT_NE(mDir.get("game/" + std::string(c.receives)).find("logged\r\ntwice\r\n"), std::string::npos);
         EXPECT_FALSE(wasPrinted("Refused to write './console.log': it leads outside the game's folders."));
      }
      else {
         U32 warnings = 0;
         for (const PrintedLine& line : printed())
            warnings += line.text == "Refused to write './console.log': it leads outside the game's folders.";
         EXPECT_EQ(warnings, 1u);
      }
   }
   std::filesystem::remove("console.log");
   EXPECT_FALSE(std::filesystem::exists(mDir / "outside.log"));

   // Whatever was tried, the outside folder holds what it held.
   std::vector<std::string> outsideFiles;
   // The iterator does not descend into linked folders, so back is not followed into the game. Its
   // order is unspecified, hence the sort. The files expected are the ones the test itself put
   // there.
   for (const auto& entry : std::filesystem::recursive_directory_iterator(outside.path()))
      if (entry.is_regular_file())
         outsideFiles.push_back(std::filesystem::relative(entry.path(), outside.path()).string());
   std::sort(outsideFiles.begin(), outsideFiles.end());
   EXPECT_EQ(outsideFiles, (std::vector<std::string>{"hidden/deep.txt", "secret.txt"}));
   EXPECT_EQ(outside.get("secret.txt"), "x");

   // "!" is expanded before the gate: to the data folder, never beside it.
   const char* oldData = getenv("XDG_DATA_HOME");
   // Copied into a string because the pointer from getenv may not outlive the setenv below.
   const std::string savedData = oldData ? oldData : "";
   setenv("XDG_DATA_HOME", (mDir / "data").c_str(), 1);
   char expanded[1024];
   ASSERT_TRUE(Con::expandScriptFilename(expanded, sizeof(expanded), "!/prefs.cs"));
   EXPECT_TRUE(ResourceManager->isWritablePath(expanded)) << expanded;
   // Refusing the name is fine too; if it is expanded, the suffix must not be glued to the data
   // folder's name, which would give a sibling folder.
   if (Con::expandScriptFilename(expanded, sizeof(expanded), "!_other/x.cs")) {
      EXPECT_EQ(std::string(expanded).find("quessa_other"), std::string::npos) << expanded;
   }
   if (oldData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
   else
      unsetenv("XDG_DATA_HOME");
   // The roots are kept by Platform and not by the fixture, so they would outlast this test.
   Platform::clearFileRoots();
}
