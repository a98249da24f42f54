/*
 * Drives the global profiler through small nested functions and checks the reports it prints.
 * Switching it on or off and asking for a report take effect when the outermost block closes, so a
 * test makes its request, runs one frame and then reads the captured lines. Report parses those
 * lines into a flat block list and an indented tree. The profiler is shared by all tests in the
 * process, so the fixture turns it on before each of its tests and off afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/conCapture.h"
#include "platform/profiler.h"
#include "support/tempDir.h"

namespace
{
using Lines = std::vector<std::string>;

void spin()
{
   // Volatile keeps the loop from being optimised away, so the calling block takes measurable
   // time.
   volatile U32 sink = 0;
   for (U32 i = 0; i < 20000; ++i)
      sink = sink + i;
}

// One frame: the outermost block of a test pass.
void frame(void (*body)())
{
   PROFILE_SCOPE(ProfTestFrame);
   body();
}

void inner()
{
   PROFILE_SCOPE(ProfTestInner);
   spin();
}

void outer()
{
   // The start and end macros have to pair up, so nothing may return between them. The spin here
   // gives the block time of its own besides that of its callees.
   PROFILE_START(ProfTestOuter);
   spin();
   inner();
   inner();
   PROFILE_END();
}

// Opens depth + 1 nested blocks: recurse(2) runs at depths 2, 1 and 0.
void recurse(int depth)
{
   PROFILE_SCOPE(ProfTestRecurse);
   spin();
   if (depth > 0)
      recurse(depth - 1);
}

void memoryAlloc()
{
   // Shares the ProfMem prefix with the block in memoryFree, so one wildcard pattern switches
   // both.
   PROFILE_SCOPE(ProfMemAlloc);
   spin();
}

void memoryFree()
{
   PROFILE_SCOPE(ProfMemFree);
   spin();
}

struct Row
{
   // The two percentages in printed order: own time then total in the block list, total then own
   // time in the tree.
   double a = 0, b = 0;
   int invocations = -1;
   std::string name; // indent included for tree rows
};

bool parse(const std::string& line, Row& row)
{
   // Set by %n, which does not add to sscanf's result; that is why three matches are expected from
   // four conversions.
   int afterCount = 0;
   if (std::sscanf(line.c_str(), "%lf %lf %d%n", &row.a, &row.b, &row.invocations, &afterCount) != 3)
      return false;
   // One space follows the count, then the indent and the name.
   row.name = line.substr(size_t(afterCount) + 1);
   char again[1100];
   // Printing the parsed values again and comparing the whole line also checks column widths and
   // spacing, which sscanf ignores.
   std::snprintf(again, sizeof(again), "%7.3f %7.3f %8d %s", row.a, row.b, row.invocations, row.name.c_str());
   return line == again;
}

// Block list and tree of one report, split at the second header.
struct Report
{
   Lines header;
   std::vector<Row> blocks;
   std::vector<Row> tree;

   explicit Report(const Lines& lines)
   {
      bool inTree = false;
      for (const std::string& l : lines) {
         Row row;
         if (parse(l, row))
            (inTree ? tree : blocks).push_back(row);
         else {
            header.push_back(l);
            if (l == "Ordered by stack trace total time -")
               inTree = true;
         }
      }
   }
   const Row* block(const std::string& name) const { return find(blocks, name); }
   // The name must include its indent of two spaces per level: none for ROOT, two for
   // ProfTestFrame, four for what the frame calls.
   const Row* node(const std::string& indentedName) const { return find(tree, indentedName); }
   // Gives the first match or null. The pointer refers into the report's own vector and is valid
   // only as long as that Report.
   static const Row* find(const std::vector<Row>& rows, const std::string& name)
   {
      for (const Row& r : rows)
         if (r.name == name)
            return &r;
      return nullptr;
   }
};

Lines dumpAfter(void (*body)())
{
   ConCapture con;
   // Only requests the report. It is printed as the following frame ends, and so includes what
   // body does.
   gProfiler->dump();
   frame(body);
   return con.take();
}

class ProfilerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_NE(gProfiler, nullptr);
      gProfiler->enable(true);
      // An empty frame is enough to make the request take effect.
      frame([] {});
      ASSERT_TRUE(gProfiler->isEnabled());
   }
   void TearDown() override
   {
      // Marker settings outlive a test, so those one test switched off are restored for the
      // others.
      gProfiler->enableMarker("ProfMem*", true);
      gProfiler->enable(false);
      frame([] {});
   }
};
}

TEST_F(ProfilerTest, ReportHasTheFixedLinesAndATree)
{
   frame(outer); // figures from a frame before the one that dumps
   const Report r(dumpAfter(outer));
   EXPECT_EQ(r.header, (Lines{"Profiler Data Dump:", "Ordered by non-sub total time -", "%NSTime  % Time  Invoke #  Name",
                              "", "Ordered by stack trace total time -", "% Time  % NSTime  Invoke #  Name"}));
   ASSERT_TRUE(r.block("ProfTestOuter"));
   // One call from the earlier frame and one from the dumping frame; outer calls inner twice,
   // which makes four.
   EXPECT_EQ(r.block("ProfTestOuter")->invocations, 2);
   EXPECT_EQ(r.block("ProfTestInner")->invocations, 4);
   // Self times of all blocks make up the whole.
   double selfSum = 0;
   for (const Row& b : r.blocks)
      selfSum += b.a;
   // Figures are printed with three decimals, so rounding can be off by 0.0005 a row; the
   // tolerance covers twenty rows.
   EXPECT_NEAR(selfSum, 100.0, 0.01);
   // A block's total includes its callees.
   EXPECT_GT(r.block("ProfTestOuter")->b, r.block("ProfTestOuter")->a);

   ASSERT_FALSE(r.tree.empty());
   EXPECT_EQ(r.tree[0].name, "ROOT");
   ASSERT_TRUE(r.node("  ProfTestFrame"));
   ASSERT_TRUE(r.node("    ProfTestOuter"));
   EXPECT_EQ(r.node("    ProfTestOuter")->invocations, 2);
   EXPECT_EQ(r.node("      ProfTestInner")->invocations, 4);
   // Children are listed under their parent: Inner right after Outer.
   size_t outerAt = r.node("    ProfTestOuter") - r.tree.data();
   EXPECT_EQ(r.tree[outerAt + 1].name, "      ProfTestInner");

   // The report reset the figures: the next one shows the uncalled blocks at
   // zero and leaves them out of the tree.
   const Report next(dumpAfter([] {}));
   EXPECT_EQ(next.block("ProfTestInner")->a, 0.0);
   EXPECT_EQ(next.block("ProfTestInner")->b, 0.0);
   EXPECT_EQ(next.block("ProfTestInner")->invocations, 0);
   EXPECT_FALSE(next.node("      ProfTestInner"));
}

TEST_F(ProfilerTest, RecursionNestsNodes)
{
   const Report r(dumpAfter([] { recurse(2); }));
   // The block list adds up all three calls under one name, while the tree keeps a node for each
   // depth.
   EXPECT_EQ(r.block("ProfTestRecurse")->invocations, 3);
   for (const char* name : {"    ProfTestRecurse", "      ProfTestRecurse", "        ProfTestRecurse"}) {
      ASSERT_TRUE(r.node(name)) << name;
      EXPECT_EQ(r.node(name)->invocations, 1);
   }
}

TEST_F(ProfilerTest, DisabledMarkersLeaveTheTree)
{
   // Blocks exist once their site has run.
   frame([] {
      memoryAlloc();
      memoryFree();
   });
   callConsoleFunction("profilerMarkerEnable", {"ProfMem*", "false"});
   const Report r(dumpAfter([] {
      PROFILE_SCOPE(ProfTestCaller);
      memoryAlloc();
      memoryFree();
   }));
   EXPECT_FALSE(r.node("      ProfMemAlloc"));
   EXPECT_FALSE(r.node("      ProfMemFree"));
   EXPECT_EQ(r.block("ProfMemAlloc")->invocations, 0);
   // Their time is counted in the caller, which has no timed children left.
   ASSERT_TRUE(r.node("    ProfTestCaller"));
   EXPECT_EQ(r.node("    ProfTestCaller")->a, r.node("    ProfTestCaller")->b);

   // Enabling by the exact name affects one marker; the other stays off from the wildcard call.
   callConsoleFunction("profilerMarkerEnable", {"ProfMemAlloc", "true"});
   const Report again(dumpAfter([] {
      PROFILE_SCOPE(ProfTestCaller2);
      memoryAlloc();
      memoryFree();
   }));
   EXPECT_TRUE(again.node("      ProfMemAlloc"));
   EXPECT_FALSE(again.node("      ProfMemFree"));
}

TEST_F(ProfilerTest, ZeroTotalPrintsZeroPercentages)
{
   // Enabling and dumping in one frame: an empty report, figures afterwards.
   gProfiler->enable(false);
   frame([] {});
   gProfiler->enable(true);
   const Lines lines = dumpAfter(outer);
   const Report r(lines);
   // With no time recorded the total is zero, and dividing by it would print "nan".
   for (const std::string& l : lines)
      EXPECT_EQ(l.find("nan"), std::string::npos) << l;
   EXPECT_EQ(r.block("ProfTestOuter")->a, 0.0);
   EXPECT_EQ(r.block("ProfTestOuter")->invocations, 0);
   const Report later(dumpAfter(outer));
   // One and not two: the frame that switched the profiler on was not recorded.
   EXPECT_EQ(later.block("ProfTestOuter")->invocations, 1);
}

TEST_F(ProfilerTest, OtherThreadsAreNotRecorded)
{
   // Joining inside the body makes the other thread run its blocks while the frame is open and
   // recording.
   const Report r(dumpAfter([] { std::thread([] { outer(); }).join(); }));
   EXPECT_EQ(r.block("ProfTestOuter")->invocations, 0);
}

TEST_F(ProfilerTest, FileReportHoldsTheConsoleLines)
{
   TempDir dir;
   InsideDir game(dir / "game");
   ConCapture con;
   gProfiler->dump();
   // Both requests are pending for the same frame, so one set of figures goes to the console and
   // to the file.
   callConsoleFunction("profilerDumpToFile", {"prof.txt"});
   frame(outer);
   std::string expected;
   const Lines lines = con.take();
   for (const std::string& l : lines)
      expected += l + "\n";
   EXPECT_EQ(dir.get("game/prof.txt"), expected);
   EXPECT_TRUE(Report(lines).node("    ProfTestOuter"));

   // A file report alone prints nothing.
   callConsoleFunction("profilerDumpToFile", {"prof.txt"});
   frame(outer);
   EXPECT_TRUE(con.take().empty());
   EXPECT_EQ(dir.get("game/prof.txt").rfind("Profiler Data Dump:\n", 0), 0u);
}

TEST_F(ProfilerTest, FileReportsStayInsideTheGameFolder)
{
   TempDir dir;
   InsideDir game(dir / "game");
   // The drive-like folder exists, so only the refusal keeps it empty.
   std::filesystem::create_directories("c:");
   const std::string absolute = dir / "abs.txt";
   // Three ways out of the folder: a parent step, an absolute path and a drive prefix.
   for (const char* name : {"../up.txt", absolute.c_str(), "c:/drive.txt"}) {
      ConCapture con;
      callConsoleFunction("profilerDumpToFile", {name});
      frame(outer);
      const Lines lines = con.take();
      // The refusal is the single line, so the frame's end printed no report.
      ASSERT_EQ(lines.size(), 1u) << name;
      EXPECT_EQ(lines[0], std::string("profilerDumpToFile - refused '") + name +
                             "': files stay inside the game's folders");
   }
   EXPECT_FALSE(std::filesystem::exists(dir / "up.txt"));
   EXPECT_FALSE(std::filesystem::exists(absolute));
   EXPECT_TRUE(std::filesystem::is_empty("c:"));
}

TEST(Profiler, CycleCountsKeepAllSixtyFourBits)
{
   // 2^36 is 16 times 2^32, so a difference cut to 32 bits would lose it entirely. Unsigned
   // wrap-around keeps the subtraction valid even if the counter is still smaller.
   const U64 longAgo = readCycleCounter() - (U64(1) << 36);
   EXPECT_GE(cyclesSince(longAgo), U64(1) << 36);
}

TEST(Profiler, OverlongReportFileNamesAreRefused)
{
   ConCapture con;
   const std::string name(256, 'x');
   gProfiler->dumpToFile(name.c_str());
   const Lines lines = con.take();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_NE(lines[0].find("too long"), std::string::npos);
   // Nothing was requested: a frame end reports nothing.
   frame([] {});
   EXPECT_TRUE(con.take().empty());
}

TEST_F(ProfilerTest, HeapCallsInsideAFrameAreProfiled)
{
#ifndef QUESSA_ENGINE_HEAP
   GTEST_SKIP() << "the engine heap is off";
#else
   const Report r(dumpAfter([] {
      // The volatile pointer keeps the compiler from removing the unused new and delete pair.
      char* volatile block = new char[48];
      delete[] block;
   }));
   ASSERT_TRUE(r.block("MemoryAlloc"));
   EXPECT_GE(r.block("MemoryAlloc")->invocations, 1);
   EXPECT_GE(r.block("MemoryFree")->invocations, 1);
   // Outside a frame the heap opens no block, so no frame ends on its own.
   char* volatile outside = new char[48];
   delete[] outside;
#endif
}
