#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim/consoleLogger.h"
#include "support/simFixture.h"
#include "support/tempDir.h"

namespace
{
class ConsoleLoggerTest : public SimTest
{
protected:
   /// Created as a script creates it: the arguments after the object name.
   ConsoleLogger* makeLogger(std::vector<const char*> args, const char* level = nullptr)
   {
      ConsoleLogger* logger = new ConsoleLogger;
      if (!logger->processArguments(S32(args.size()), args.data()) || !logger->registerObject()) {
         delete logger;
         return nullptr;
      }
      if (level)
         logger->setDataField(StringTable->insert("level"), nullptr, level);
      return logger;
   }
   /// Loggers name their files as scripts do: relative to the game folder.
   std::string path(const char* name) { return name; }

   TempDir mDir;
   InsideDir mInside{mDir.path() + "/game"};
};
}

TEST_F(ConsoleLoggerTest, LevelsFilterLinesIntoEachFile)
{
   const std::string all = path("all.log"), warn = path("warn.log"), err = path("err.log");
   ConsoleLogger* a = makeLogger({all.c_str()});
   ConsoleLogger* w = makeLogger({warn.c_str()}, "warning");
   ConsoleLogger* e = makeLogger({err.c_str()}, "error");
   ASSERT_TRUE(a && w && e);
   EXPECT_EQ(w->getLevel(), 1);
   EXPECT_STREQ(w->getDataField(StringTable->insert("level"), nullptr), "warning");

   Con::printf("plain");
   Con::warnf("careful");
   Con::errorf("broken");
   Con::printf("two\nlines");
   EXPECT_EQ(mDir.get("game/all.log"), "plain\r\ncareful\r\nbroken\r\ntwo\nlines\r\n");
   EXPECT_EQ(mDir.get("game/warn.log"), "careful\r\nbroken\r\n");
   EXPECT_EQ(mDir.get("game/err.log"), "broken\r\n");

   // Deleting a logger detaches it; the others go on.
   w->deleteObject();
   Con::warnf("later");
   EXPECT_EQ(mDir.get("game/warn.log"), "careful\r\nbroken\r\n");
   EXPECT_EQ(mDir.get("game/all.log"), "plain\r\ncareful\r\nbroken\r\ntwo\nlines\r\nlater\r\n");
   a->deleteObject();
   e->deleteObject();
}

TEST_F(ConsoleLoggerTest, AttachAndDetachResults)
{
   const std::string file = path("ad.log");
   ConsoleLogger* logger = makeLogger({file.c_str()});
   ASSERT_NE(logger, nullptr);
   EXPECT_EQ(call(logger, {"attach"}), "0");
   Con::printf("one");
   EXPECT_EQ(call(logger, {"detach"}), "1");
   EXPECT_EQ(call(logger, {"detach"}), "0");
   Con::printf("unseen");
   EXPECT_EQ(mDir.get("game/ad.log"), "one\r\n");

   // Attaching again starts the file anew, as the logger does not append.
   EXPECT_EQ(call(logger, {"attach"}), "1");
   Con::printf("two");
   EXPECT_EQ(mDir.get("game/ad.log"), "two\r\n");
   logger->deleteObject();
}

TEST_F(ConsoleLoggerTest, AppendKeepsEarlierContent)
{
   mDir.put("game/keep.log", "old\r\n");
   mDir.put("game/fresh.log", "old\r\n");
   const std::string keep = path("keep.log"), fresh = path("fresh.log");
   ConsoleLogger* appending = makeLogger({keep.c_str(), "true"});
   ConsoleLogger* replacing = makeLogger({fresh.c_str()});
   ASSERT_TRUE(appending && replacing);
   Con::printf("new");
   EXPECT_EQ(mDir.get("game/keep.log"), "old\r\nnew\r\n");
   EXPECT_EQ(mDir.get("game/fresh.log"), "new\r\n");
   appending->deleteObject();
   replacing->deleteObject();
}

TEST_F(ConsoleLoggerTest, CreationArguments)
{
   EXPECT_EQ(makeLogger({}), nullptr);

   ConsoleLogger* unnamed = makeLogger({""});
   ASSERT_NE(unnamed, nullptr);
   EXPECT_FALSE(unnamed->isAttached());
   EXPECT_TRUE(wasPrinted("ConsoleLogger failed to attach: no filename supplied."));
   unnamed->deleteObject();

   // A file that cannot be opened still attaches; its lines are lost quietly.
   const std::string bad = path("missing/dir/x.log");
   ConsoleLogger* lost = makeLogger({bad.c_str()});
   ASSERT_NE(lost, nullptr);
   EXPECT_TRUE(lost->isAttached());
   Con::printf("nowhere");
   lost->deleteObject();

   EXPECT_NE(AbstractClassRep::findClassRep("ConsoleLogger"), nullptr);
}

TEST_F(ConsoleLoggerTest, NamesOutsideTheGameFolderAreNeverOpened)
{
   // Refused like a file that cannot be opened: the logger attaches and its
   // lines are lost, with one warning saying why. The drive-like folder
   // exists, so only the refusal keeps it empty.
   std::filesystem::create_directories("c:");
   std::filesystem::create_directories("logs");
   const std::string absolute = mDir / "abs.log";
   for (const char* name : {"../up.log", absolute.c_str(), "c:/drive.log", "logs/../../up.log"}) {
      ConsoleLogger* logger = makeLogger({name, "true"});
      ASSERT_NE(logger, nullptr) << name;
      EXPECT_TRUE(logger->isAttached());
      EXPECT_TRUE(wasPrinted(std::string("ConsoleLogger - refused '") + name +
                             "': files stay inside the game's folders"));
      Con::printf("secret");
      logger->deleteObject();
   }
   EXPECT_FALSE(std::filesystem::exists(mDir / "up.log"));
   EXPECT_FALSE(std::filesystem::exists(absolute));
   EXPECT_TRUE(std::filesystem::is_empty("c:"));
}

TEST_F(ConsoleLoggerTest, ScriptsCreateAttachAndDeleteLoggers)
{
   const std::string file = path("script.log");
   const std::string script = "new ConsoleLogger(Logger, \"" + file +
                              "\", true);\n"
                              "Logger.level = \"warning\";\n"
                              "warn(\"from script\");\n"
                              "echo(\"not logged\");\n"
                              "Logger.detach();\n"
                              "warn(\"after detach\");\n"
                              "Logger.attach();\n"
                              "error(\"attached again\");\n"
                              "Logger.delete();\n"
                              "error(\"after delete\");\n";
   Con::evaluate(script.c_str());
   // A deleted logger writes nothing more although the script call that
   // deleted it is still running.
   EXPECT_EQ(mDir.get("game/script.log"), "from script\r\nattached again\r\n");
   EXPECT_EQ(Sim::findObject("Logger"), nullptr);
}
