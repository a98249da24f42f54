#include <benchmark/benchmark.h>

#include <vector>

#include "plx/content/plxImageMapPacker.h"

// Packing the frames of an image map onto pages: the page-size search tries
// many candidates and each candidate packs every frame left, so the cost grows
// with the number of frames. Mixed frame sizes, padded, onto 1024 pages.
namespace
{
std::vector<ImageMapInputFrame> mixedFrames(int count)
{
   std::vector<ImageMapInputFrame> frames;
   for (int i = 0; i < count; i++) {
      ImageMapInputFrame f;
      f.frameIndex = i;
      f.width = 8 + (i * 37) % 57;
      f.height = 8 + (i * 53) % 41;
      f.paddedWidth = f.width + 2;
      f.paddedHeight = f.height + 2;
      frames.push_back(f);
   }
   return frames;
}

void BM_PackFrames(benchmark::State& state)
{
   const std::vector<ImageMapInputFrame> source = mixedFrames(int(state.range(0)));
   const bool preferPerf = state.range(1) != 0;
   U32 pages = 0;
   for (auto _ : state) {
      std::vector<ImageMapInputFrame> inputs = source;
      std::vector<ImageMapFrame> frames;
      std::vector<ImageMapTexturePage> records;
      plxImageMapPacker packer;
      packer.packFrames(inputs, 1024, preferPerf, true, frames, records);
      pages = U32(records.size());
      benchmark::DoNotOptimize(frames.data());
   }
   state.counters["pages"] = pages;
}
BENCHMARK(BM_PackFrames)->ArgsProduct({{64, 256, 1024}, {1, 0}})->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
