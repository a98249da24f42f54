// The 4x4 multiply and the point transform, with the portable routines and
// with the SSE multiply installed.
#include <benchmark/benchmark.h>

#include "math/mMatrix.h"

namespace
{
// The seed changes only the first angle and the x position. The uneven scale means the result is
// more than a plain rotation and move.
MatrixF makeMatrix(F32 seed)
{
   MatrixF m(EulerF(0.3f * seed, -0.7f, 1.1f), Point3F(seed, 2.0f, -3.0f));
   m.scale(Point3F(1.5f, 0.5f, 2.0f));
   return m;
}

void multiply(benchmark::State& state, bool sse)
{
   // This check comes before gMath is touched, so the early return has nothing to restore.
   if (sse && !mHasSSEMatrixMultiply())
   {
      state.SkipWithError("no SSE multiply in this build");
      return;
   }
   // gMath is shared by the whole process. Saving it here and putting it back after the loop keeps
   // one benchmark's choice of routines from leaking into the next.
   const MathRoutines saved = gMath;
   mInstallStandardC();
   if (sse)
      mInstallSSEMatrixMultiply();
   MatrixF a = makeMatrix(1.0f), b = makeMatrix(2.0f), out;
   for (auto _ : state)
   {
      out.mul(a, b);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
   }
   gMath = saved;
}

void transformPoints(benchmark::State& state, bool sse)
{
   const MathRoutines saved = gMath;
   mInstallStandardC();
   if (sse && mHasSSEMatrixMultiply())
      mInstallSSEMatrixMultiply();
   // A chained transform (two multiplies) applied to a batch of points, as a
   // scene object would do per frame.
   MatrixF world = makeMatrix(1.0f), local = makeMatrix(3.0f), full;
   Point3F points[256];
   for (S32 i = 0; i < 256; ++i)
      points[i].set(F32(i), F32(i % 7), F32(-i));
   for (auto _ : state)
   {
      // Each pass makes one matrix product and then 256 point transforms; the items reported are
      // the points.
      full.mul(world, local);
      for (Point3F& p : points)
      {
         Point3F out;
         full.mulP(p, &out);
         benchmark::DoNotOptimize(out);
      }
   }
   state.SetItemsProcessed(state.iterations() * 256);
   gMath = saved;
}

// Installs no routines itself, so it runs with whatever gMath holds on entry.
void pointTransform(benchmark::State& state)
{
   MatrixF m = makeMatrix(1.0f);
   Point3F p(1.0f, 2.0f, 3.0f), out;
   for (auto _ : state)
   {
      m.mulP(p, &out);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
   }
}
}

BENCHMARK_CAPTURE(multiply, portable, false);
BENCHMARK_CAPTURE(multiply, sse, true);
BENCHMARK(pointTransform);
BENCHMARK_CAPTURE(transformPoints, portable, false);
BENCHMARK_CAPTURE(transformPoints, sse, true);

BENCHMARK_MAIN();
