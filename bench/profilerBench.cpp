#include <benchmark/benchmark.h>

#include "platform/profiler.h"

// The heap marks every allocation with a block, so a block must cost next to
// nothing while profiling is off, and little while it is on.
static void markedRegion()
{
   PROFILE_SCOPE(BenchMarkedRegion);
   benchmark::ClobberMemory();
}

static void BM_BlockDisabled(benchmark::State& state)
{
   for (auto _ : state)
      markedRegion();
}
BENCHMARK(BM_BlockDisabled);

static void BM_BlockEnabled(benchmark::State& state)
{
   gProfiler->enable(true);
   {
      PROFILE_SCOPE(BenchFrame);
   }
   for (auto _ : state) {
      PROFILE_SCOPE(BenchOuter);
      markedRegion();
   }
   gProfiler->enable(false);
   {
      PROFILE_SCOPE(BenchFrameEnd);
   }
}
BENCHMARK(BM_BlockEnabled);

BENCHMARK_MAIN();
