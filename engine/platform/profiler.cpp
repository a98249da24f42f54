/*
 * Builds a tree of timed nodes as marked blocks open and close, then prints it as two tables.
 * While profiling is on, entering a block moves the current node down to a child, and popping it
 * charges the elapsed cycles to the node, its parent and their blocks. The end of the outermost
 * block is the point where pending reports run and the enabled state changes. Blocks hold sums
 * over all their nodes, so the flat table reads blocks and the stack trace walks nodes. Printing a
 * figure also clears it, so a later report starts afresh.
 */
#include "platform/profiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/log.h"
#include "base/platformAssert.h"
#include "base/stringTable.h"
#include "platform/platformFile.h"

// Nodes come from the system heap: the engine heap itself is profiled, and a
// node allocated through it would re-enter the profiler.
struct ProfilerNode
{
   // Must stay a power of two, because the lookup masks the hash with BucketCount - 1: hash 77
   // lands in bucket 13.
   static constexpr U32 BucketCount = 32;

   // Null only in the root, which reports print as "ROOT".
   ProfilerBlock* block = nullptr;
   ProfilerNode* nextForBlock = nullptr;
   ProfilerNode* nextNode = nullptr;
   ProfilerNode* nextInBucket = nullptr;
   ProfilerNode* parent = nullptr;
   ProfilerNode* nextSibling = nullptr;
   ProfilerNode* firstChild = nullptr;
   ProfilerNode* buckets[BucketCount] = {};
   // The child entered last, tried before the buckets, so a block repeated in a loop skips the
   // hash lookup.
   ProfilerNode* lastSeenChild = nullptr;
   U32 hash = 0;
   // Disabled blocks now open directly under this node; their pops are matched against this count.
   U32 disabledDepth = 0;
   U32 invokeCount = 0;
   U64 startTime = 0;
   // Cycles including nested nodes; subTime is the share of direct children. A total of 100 with
   // children of 30 and 20 leaves 50 of its own.
   F64 totalTime = 0.0;
   F64 subTime = 0.0;
};

ProfilerBlock* ProfilerBlock::sFirst = nullptr;
Profiler* gProfiler = nullptr;

namespace
{
Profiler gProfilerInstance;

// Placement new on malloc memory: release a node with an explicit destructor call and free, never
// with delete.
ProfilerNode* newNode()
{
   void* memory = std::malloc(sizeof(ProfilerNode));
   return new (memory) ProfilerNode();
}

}

// The block keeps the name pointer and is never unlinked, so both must last as long as the list is
// used.
ProfilerBlock::ProfilerBlock(const char* blockName) : name(blockName), hash(StringTable::hashString(blockName)), nextBlock(sFirst)
{
   for (ProfilerBlock* b = sFirst; b; b = b->nextBlock)
      // Two sites under one name would share figures. Only a debugger is
      // told: a block may be registered from inside the heap, where
      // printing is not possible.
      if (std::strcmp(b->name, blockName) == 0 && Platform::isDebuggerAttached())
         Platform::debugBreak();
   sFirst = this;
}

// The thread that constructs the profiler counts as the main thread from then on.
Profiler::Profiler() : mMainThread(std::this_thread::get_id())
{
   mRoot = newNode();
   mRoot->startTime = readCycleCounter();
   mCurrent = mRoot;
   mNodeList = mRoot;
   gProfiler = this;
}

Profiler::~Profiler()
{
   // Cleared first, so scopes that close later find no profiler and do nothing.
   gProfiler = nullptr;
   for (ProfilerBlock* b = ProfilerBlock::sFirst; b; b = b->nextBlock)
      b->firstNode = nullptr;
   for (ProfilerNode* n = mNodeList; n;) {
      ProfilerNode* next = n->nextNode;
      n->~ProfilerNode();
      std::free(n);
      n = next;
   }
}

// Nodes are created on first entry and kept until destruction, so later frames reuse the same
// tree.
void Profiler::enterEnabled(ProfilerBlock* block)
{
   if (!block->enabled) {
      // The current node stays put, so a disabled block's time remains its surroundings' own. With
      // A open, disabled B raises A's count to 1; an enabled C inside B becomes A's child and
      // closes first, then B's pop takes the count back to 0.
      ++mCurrent->disabledDepth;
      return;
   }
   ProfilerNode* child = mCurrent->lastSeenChild;
   if (!child || child->block != block) {
      ProfilerNode** bucket = &mCurrent->buckets[block->hash & (ProfilerNode::BucketCount - 1)];
      for (child = *bucket; child && child->block != block; child = child->nextInBucket) {
      }
      if (!child) {
         child = newNode();
         child->block = block;
         child->hash = block->hash;
         child->parent = mCurrent;
         child->nextForBlock = block->firstNode;
         block->firstNode = child;
         child->nextNode = mNodeList;
         mNodeList = child;
         child->nextInBucket = *bucket;
         *bucket = child;
         child->nextSibling = mCurrent->firstChild;
         mCurrent->firstChild = child;
      }
   }
   ++block->invokeCount;
   ++child->invokeCount;
   // Read after the lookup, so the cost of finding or creating the node falls on the parent.
   child->startTime = readCycleCounter();
   mCurrent->lastSeenChild = child;
   mCurrent = child;
}

void Profiler::popEnabled()
{
   if (mCurrent->disabledDepth) {
      --mCurrent->disabledDepth;
      return;
   }
   // A reset in the middle of a frame makes the root current while blocks
   // are still open; their pops have nothing left to close.
   ProfilerNode* parent = mCurrent->parent;
   if (!parent)
      return;
   // If a child ran 300 of its parent's 1000 cycles, the parent gains 300 in subTime now and 1000
   // in totalTime at its own pop, leaving 700 as self time.
   const F64 elapsed = F64(cyclesSince(mCurrent->startTime));
   mCurrent->totalTime += elapsed;
   parent->subTime += elapsed;
   mCurrent->block->totalTime += elapsed;
   if (parent->block)
      parent->block->subTime += elapsed;
   mCurrent = parent;
}

void Profiler::endFrame()
{
   // Reports print and may allocate, entering (disabled) blocks again.
   if (mInFrameEnd)
      return;
   mInFrameEnd = true;
   if (mDumpToConsole || mDumpToFile) {
      report();
      mRoot->startTime = readCycleCounter();
   }
   if (!mEnabled && mNextEnable)
      mRoot->startTime = readCycleCounter();
   // Also turns profiling back on after a report, which switches it off while it prints.
   mEnabled = mNextEnable;
   mInFrameEnd = false;
}

void Profiler::dumpToFile(const char* fileName)
{
   const size_t length = std::strlen(fileName);
   if (length >= sizeof(mDumpFileName)) {
      Con::errorf("Profiler::dumpToFile - file name is too long (%u bytes)", U32(length));
      return;
   }
   // The length includes the terminator. The name is copied because the report runs later, at the
   // end of the frame.
   std::memcpy(mDumpFileName, fileName, length + 1);
   mDumpToFile = true;
}

void Profiler::reset()
{
   for (ProfilerBlock* b = ProfilerBlock::sFirst; b; b = b->nextBlock) {
      b->totalTime = 0.0;
      b->subTime = 0.0;
      b->invokeCount = 0;
   }
   for (ProfilerNode* n = mNodeList; n; n = n->nextNode) {
      n->totalTime = 0.0;
      n->subTime = 0.0;
      n->invokeCount = 0;
   }
   mCurrent = mRoot;
   mRoot->startTime = readCycleCounter();
}

void Profiler::enableMarker(const char* name, bool enabled)
{
   reset();
   const size_t length = std::strlen(name);
   // "Render*" compares six characters; "*" alone compares none and so matches every block.
   const bool prefix = length > 0 && name[length - 1] == '*';
   for (ProfilerBlock* b = ProfilerBlock::sFirst; b; b = b->nextBlock) {
      const bool match = prefix ? std::strncmp(b->name, name, length - 1) == 0 : std::strcmp(b->name, name) == 0;
      if (match)
         b->enabled = enabled;
   }
}

namespace
{
F64 percentOf(F64 part, F64 whole)
{
   // Nothing timed yet: every share is zero.
   return whole > 0.0 ? 100.0 * part / whole : 0.0;
}

F64 selfTime(const ProfilerBlock* b)
{
   return b->totalTime - b->subTime;
}
}

void Profiler::emitLine(const char* line)
{
   if (mDumpToConsole)
      Con::printf("%s", line);
   if (mReportFile) {
      // One write per line: the file is not buffered.
      char text[1100];
      const int length = std::snprintf(text, sizeof(text), "%s\n", line);
      mReportFile->write(U32(length < int(sizeof(text)) ? length : int(sizeof(text)) - 1), text);
   }
}

void Profiler::report()
{
   // Keeps blocks entered while printing from changing the tree being walked. If the file can't be
   // opened, mReportFile stays null and the file report is dropped.
   mEnabled = false;
   File file;
   if (mDumpToFile && file.open(mDumpFileName, File::Write) == File::Ok)
      mReportFile = &file;

   // Summing self times counts nested time once, where summing totals would count it again at each
   // level.
   F64 grandTotal = 0.0;
   U32 blockCount = 0;
   for (ProfilerBlock* b = ProfilerBlock::sFirst; b; b = b->nextBlock) {
      grandTotal += selfTime(b);
      ++blockCount;
   }

   // Sorted by self time, largest first; equal blocks keep their list order.
   ProfilerBlock** sorted = static_cast<ProfilerBlock**>(std::malloc(sizeof(ProfilerBlock*) * (blockCount + 1)));
   U32 count = 0;
   for (ProfilerBlock* b = ProfilerBlock::sFirst; b; b = b->nextBlock) {
      U32 i = count++;
      while (i > 0 && selfTime(sorted[i - 1]) < selfTime(b)) {
         sorted[i] = sorted[i - 1];
         --i;
      }
      sorted[i] = b;
   }

   char line[1024];
   emitLine("Profiler Data Dump:");
   emitLine("Ordered by non-sub total time -");
   emitLine("%NSTime  % Time  Invoke #  Name");
   for (U32 i = 0; i < count; ++i) {
      ProfilerBlock* b = sorted[i];
      std::snprintf(line, sizeof(line), "%7.3f %7.3f %8d %s", percentOf(selfTime(b), grandTotal),
                    percentOf(b->totalTime, grandTotal), S32(b->invokeCount), b->name);
      emitLine(line);
      b->totalTime = 0.0;
      b->subTime = 0.0;
      b->invokeCount = 0;
   }
   emitLine("");
   emitLine("Ordered by stack trace total time -");
   emitLine("% Time  % NSTime  Invoke #  Name");
   // The root is never popped, so its total is taken here.
   mRoot->totalTime = F64(cyclesSince(mRoot->startTime));
   reportNode(mRoot, 0, grandTotal);

   std::free(sorted);
   if (mReportFile) {
      file.close();
      // It points at a local File, so it must not outlive this call.
      mReportFile = nullptr;
   }
   mDumpToConsole = false;
   mDumpToFile = false;
}

void Profiler::reportNode(ProfilerNode* node, U32 indent, F64 grandTotal)
{
   static const char kSpaces[] = "                                                                "
                                 "                                                                ";
   char line[1024];
   const int shown = int(indent < sizeof(kSpaces) - 1 ? indent : sizeof(kSpaces) - 1);
   std::snprintf(line, sizeof(line), "%7.3f %7.3f %8d %.*s%s", percentOf(node->totalTime, grandTotal),
                 percentOf(node->totalTime - node->subTime, grandTotal), S32(node->invokeCount), shown, kSpaces,
                 node->block ? node->block->name : "ROOT");
   emitLine(line);
   node->totalTime = 0.0;
   node->subTime = 0.0;
   node->invokeCount = 0;

   // Re-link the children by total time, largest first, before their reset.
   ProfilerNode* sorted = nullptr;
   for (ProfilerNode* child = node->firstChild; child;) {
      ProfilerNode* next = child->nextSibling;
      // Holds the link to rewrite, so the head needs no special case. Passing equal totals keeps
      // their order: 40, 90, 40 becomes 90, 40, 40.
      ProfilerNode** at = &sorted;
      while (*at && (*at)->totalTime >= child->totalTime)
         at = &(*at)->nextSibling;
      child->nextSibling = *at;
      *at = child;
      child = next;
   }
   node->firstChild = sorted;
   for (ProfilerNode* child = node->firstChild; child; child = child->nextSibling)
      if (child->invokeCount)
         reportNode(child, indent + 2, grandTotal);
}
