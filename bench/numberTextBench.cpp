// Number texts: the engine's formats ("%d", "%f", "%g" and the collision
// callback's "%f %f") written by Str::format against snprintf, over values
// a game's frame passes (positions, normals, collision times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "base/str.h"

namespace
{
// The fixed seed gives every benchmark the same values, from -800 to just under 800 in steps of a
// thousandth. The first seed becomes 3554416254, whose remainder 816254 gives 816.254 - 800 =
// 16.254. Passing through float rounds it to single precision.
std::vector<double> gameValues()
{
   std::vector<double> values;
   unsigned seed = 12345;
   for (int i = 0; i < 1024; i++) {
      seed = seed * 1103515245u + 12345u;
      values.push_back(double(float(double(seed % 1600000) / 1000.0 - 800.0)));
   }
   return values;
}

template <typename Write>
void run(benchmark::State& state, Write write)
{
   const std::vector<double> values = gameValues();
   // The callers' lambdas see only a pointer and pass 64 themselves, so that number must change
   // together with this size.
   char text[64];
   size_t i = 0;
   for (auto _ : state) {
      write(text, values[i], values[(i + 1) & 1023]);
      benchmark::DoNotOptimize(text);
      // Moves on by a whole pair, so 1022 is followed by 0. The mask works because gameValues
      // returns 1024 values, a power of two; another count needs another mask.
      i = (i + 2) & 1023;
   }
}
}

static void BM_FixedPairEngine(benchmark::State& state)
{
   run(state, [](char* t, double a, double b) { Str::format(t, 64, "%f %f", a, b); });
}
BENCHMARK(BM_FixedPairEngine);

static void BM_FixedPairPrintf(benchmark::State& state)
{
   run(state, [](char* t, double a, double b) { std::snprintf(t, 64, "%f %f", a, b); });
}
BENCHMARK(BM_FixedPairPrintf);

static void BM_GeneralEngine(benchmark::State& state)
{
   run(state, [](char* t, double a, double) { Str::format(t, 64, "%g", a); });
}
BENCHMARK(BM_GeneralEngine);

static void BM_GeneralPrintf(benchmark::State& state)
{
   run(state, [](char* t, double a, double) { std::snprintf(t, 64, "%g", a); });
}
BENCHMARK(BM_GeneralPrintf);

static void BM_WholeEngine(benchmark::State& state)
{
   // The cast drops the fraction, leaving whole numbers of up to six digits, many of them
   // negative.
   run(state, [](char* t, double a, double) { Str::format(t, 64, "%d", int(a * 1000)); });
}
BENCHMARK(BM_WholeEngine);

static void BM_WholePrintf(benchmark::State& state)
{
   run(state, [](char* t, double a, double) { std::snprintf(t, 64, "%d", int(a * 1000)); });
}
BENCHMARK(BM_WholePrintf);

BENCHMARK_MAIN();
