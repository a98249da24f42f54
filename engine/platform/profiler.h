#pragma once
// Instrumenting profiler of the main thread. Code marks regions with named
// blocks; while profiling is enabled every entry finds or creates the node of
// that block under the current node, so the profiler holds the call tree of
// a whole frame, timed in processor cycles. A frame ends when the outermost
// block pops; requested reports and changes of the enabled state happen then.
// Disabled, a block costs a thread check and a counter update: the heap marks
// every allocation with one.
#include <thread>

#include "base/types.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

/// The processor's 64-bit cycle counter.
inline U64 readCycleCounter()
{
#if defined(__x86_64__) || defined(__i386__)
   return __rdtsc();
#else
   return U64(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

/// Cycles since a stored reading, kept at 64 bits: 32 bits wrap within
/// seconds on current processors.
inline U64 cyclesSince(U64 start)
{
   return readCycleCounter() - start;
}

struct ProfilerNode;
class File;

/// One per marked code site, registered the first time the site runs.
struct ProfilerBlock
{
   const char* name;
   U32 hash;
   ProfilerBlock* nextBlock;
   ProfilerNode* firstNode = nullptr;
   F64 totalTime = 0.0;
   F64 subTime = 0.0;
   U32 invokeCount = 0;
   bool enabled = true;

   explicit ProfilerBlock(const char* name);

   /// Every registered block, newest first.
   static ProfilerBlock* sFirst;
};

class Profiler
{
public:
   Profiler();
   ~Profiler();

   void enterBlock(ProfilerBlock* block)
   {
      if (!onMainThread())
         return;
      ++mStackDepth;
      if (mEnabled)
         enterEnabled(block);
   }
   void popBlock()
   {
      if (!onMainThread())
         return;
      --mStackDepth;
      if (mEnabled)
         popEnabled();
      if (mStackDepth == 0)
         endFrame();
   }

   /// Opens the block only inside a frame that is already running on the main
   /// thread, so work that may happen anywhere (heap calls) never starts or
   /// ends a frame of its own. True when the block was opened.
   bool enterNestedBlock(ProfilerBlock* block)
   {
      if (!onMainThread() || mStackDepth <= 0)
         return false;
      ++mStackDepth;
      if (mEnabled)
         enterEnabled(block);
      return true;
   }

   /// Takes effect at the end of the current frame.
   void enable(bool enabled) { mNextEnable = enabled; }
   bool isEnabled() const { return mEnabled; }
   /// Requests a console report at the end of the current frame.
   void dump() { mDumpToConsole = true; }
   /// Requests a file report; names of 256 bytes or more are refused.
   void dumpToFile(const char* fileName);
   /// Zeroes every block's and node's figures and makes the root current.
   void reset();
   /// Resets, then enables or disables every block named `name`; a name
   /// ending in "*" matches every block whose name begins with the rest.
   void enableMarker(const char* name, bool enabled);

private:
   bool onMainThread() const { return std::this_thread::get_id() == mMainThread; }
   void enterEnabled(ProfilerBlock* block);
   void popEnabled();
   void endFrame();
   void report();
   void reportNode(ProfilerNode* node, U32 indent, F64 grandTotal);
   void emitLine(const char* line);

   ProfilerNode* mRoot;
   ProfilerNode* mCurrent;
   ProfilerNode* mNodeList;
   bool mEnabled = false;
   bool mNextEnable = false;
   bool mInFrameEnd = false;
   S32 mStackDepth = 0;
   bool mDumpToConsole = false;
   bool mDumpToFile = false;
   char mDumpFileName[256] = {};
   /// The file being written while a file report runs.
   File* mReportFile = nullptr;
   std::thread::id mMainThread;
};

/// Exists from static construction to static destruction.
extern Profiler* gProfiler;

namespace ProfilerDetail
{
struct Scope
{
   explicit Scope(ProfilerBlock* block)
   {
      if (gProfiler)
         gProfiler->enterBlock(block);
   }
   ~Scope()
   {
      if (gProfiler)
         gProfiler->popBlock();
   }
};

struct NestedScope
{
   explicit NestedScope(ProfilerBlock* block) : open(gProfiler && gProfiler->enterNestedBlock(block)) {}
   ~NestedScope()
   {
      if (open)
         gProfiler->popBlock();
   }
   bool open;
};
}

// PROFILE_START(name) ... PROFILE_END() mark a region inside one scope;
// PROFILE_SCOPE(name) marks the rest of the enclosing scope.
#define PROFILE_START(name)                                  \
   static ProfilerBlock pdata##name##obj(#name);             \
   do {                                                      \
      if (gProfiler)                                         \
         gProfiler->enterBlock(&pdata##name##obj);           \
   } while (0)

#define PROFILE_END()          \
   do {                        \
      if (gProfiler)           \
         gProfiler->popBlock(); \
   } while (0)

// PROFILE_NESTED_SCOPE(name): as PROFILE_SCOPE, but only inside a running frame.
#define PROFILE_NESTED_SCOPE(name)               \
   static ProfilerBlock pdata##name##obj(#name); \
   ProfilerDetail::NestedScope pscope##name##obj(&pdata##name##obj)

#define PROFILE_SCOPE(name)                      \
   static ProfilerBlock pdata##name##obj(#name); \
   ProfilerDetail::Scope pscope##name##obj(&pdata##name##obj)
