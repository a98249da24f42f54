/*
 * Drives FileObject through its script methods on real files and compares the lines read, or the
 * exact bytes written, with what is expected. Each test works in a scratch folder below the
 * current directory, named after the process id and emptied before and after. One FileObject
 * serves the whole test, so every open call also has to replace whatever the object had open
 * before.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "sim/fileObject.h"
#include "core/resManager.h"
#include "support/simFixture.h"

namespace fs = std::filesystem;

namespace
{
class FileObjectTest : public SimTest
{
protected:
   std::string dir;
   FileObject* file = nullptr;

   // The resource manager has to exist before the FileObject is used, and TearDown undoes the
   // steps in reverse order.
   void SetUp() override
   {
      SimTest::SetUp();
      ResourceManager::create();
      dir = "fotest" + std::to_string(getpid());
      fs::remove_all(dir);
      fs::create_directories(dir);
      file = make<FileObject>();
   }
   void TearDown() override
   {
      file->deleteObject();
      ResourceManager::destroy();
      fs::remove_all(dir);
      SimTest::TearDown();
   }
   std::string path(const char* name) { return dir + "/" + name; }
   // Binary mode keeps the \r\n endings visible to the comparison.
   std::string contents(const char* name)
   {
      std::ifstream in(path(name), std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   }
   // A failed open gives the marker "<failed>", which differs from the empty list an empty file
   // would give.
   std::vector<std::string> readAll(const char* name)
   {
      std::vector<std::string> out;
      if (call(file, {"openForRead", path(name).c_str()}) != "1")
         return {"<failed>"};
      while (call(file, {"isEOF"}) != "1")
         out.push_back(call(file, {"readLine"}));
      return out;
   }
};
}

TEST_F(FileObjectTest, ReadsEveryLineEnding)
{
   std::ofstream(path("a.txt"), std::ios::binary) << "a\r\nb\nc";
   // A lone \r ends a line too, so two in a row enclose an empty one. The final \n adds no extra
   // line.
   std::ofstream(path("b.txt"), std::ios::binary) << "a\r\rb\n";
   EXPECT_EQ(readAll("a.txt"), (std::vector<std::string>{"a", "b", "c"}));
   EXPECT_EQ(call(file, {"readLine"}), "");
   EXPECT_EQ(readAll("b.txt"), (std::vector<std::string>{"a", "", "b"}));
   EXPECT_EQ(readAll("missing.txt"), (std::vector<std::string>{"<failed>"}));
   // After a failed open the end is reported at once, so a loop that reads until isEOF stops.
   EXPECT_EQ(call(file, {"isEOF"}), "1");
}

TEST_F(FileObjectTest, WritesAppendsAndRefusesOutsideTheGameFolder)
{
   std::string name = path("w.txt");
   EXPECT_EQ(call(file, {"openForAppend", name.c_str()}), "1");
   call(file, {"writeLine", "one"});
   // Opened again without a close: the first line must already be in the file for the second to
   // follow it.
   EXPECT_EQ(call(file, {"openForAppend", name.c_str()}), "1");
   call(file, {"writeLine", "two"});
   call(file, {"close"});
   EXPECT_EQ(contents("w.txt"), "one\r\ntwo\r\n");

   // Opened for reading: writes go nowhere.
   call(file, {"openForRead", name.c_str()});
   call(file, {"writeLine", "three"});
   EXPECT_EQ(call(file, {"openForWrite", name.c_str()}), "1");
   call(file, {"writeLine", "fresh"});
   // An unknown object prints an error and adds nothing to the file.
   call(file, {"writeObject", "NoSuchObjectHere"});
   call(file, {"close"});
   EXPECT_EQ(contents("w.txt"), "fresh\r\n");
   EXPECT_EQ(lines().back(), "FileObject::writeObject - Invalid Object!");

   std::string outside = "../" + dir + "_out.txt";
   EXPECT_EQ(call(file, {"openForWrite", outside.c_str()}), "0");
   EXPECT_EQ(call(file, {"openForWrite", "/tmp/fo_abs.txt"}), "0");
   EXPECT_FALSE(fs::exists(outside));
   // Files are written inside a folder, never loose at the top of the game.
   std::string bare = dir + "_bare.txt";
   EXPECT_EQ(call(file, {"openForWrite", bare.c_str()}), "0");
   EXPECT_FALSE(fs::exists(bare));
}
