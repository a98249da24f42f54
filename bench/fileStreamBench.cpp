// Small transfers through FileStream should cost a buffer copy, not a system
// call: compare byte-wise reads and writes with block-sized ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/fileStream.h"

namespace
{
// The process id in the name keeps two runs at the same time from writing to one file.
std::string benchFile()
{
   static std::string path = "/tmp/quessa-filestream-bench-" + std::to_string(::getpid());
   return path;
}

constexpr U32 kFileSize = 1 << 20;

void ensureFile()
{
   FileStream s;
   s.open(benchFile().c_str(), File::Write);
   std::string block(kFileSize, 'q');
   s.write(kFileSize, block.data());
   s.close();
}
}

static void BM_ReadBytes(benchmark::State& state)
{
   ensureFile();
   const U32 chunk = U32(state.range(0));
   std::string buf(chunk, '\0');
   for (auto _ : state)
   {
      FileStream s;
      s.open(benchFile().c_str(), File::Read);
      // The chunk sizes passed in all divide the 1 MiB file evenly: 65536 takes 16 reads and 1
      // takes 1048576. A size that does not divide it would make the last read run past the end.
      for (U32 done = 0; done < kFileSize; done += chunk)
         s.read(chunk, buf.data());
      benchmark::DoNotOptimize(buf.data());
   }
   state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}
BENCHMARK(BM_ReadBytes)->Arg(1)->Arg(4)->Arg(64)->Arg(8192)->Arg(65536);

static void BM_WriteBytes(benchmark::State& state)
{
   const U32 chunk = U32(state.range(0));
   std::string buf(chunk, 'w');
   for (auto _ : state)
   {
      FileStream s;
      s.open(benchFile().c_str(), File::Write);
      for (U32 done = 0; done < kFileSize; done += chunk)
         s.write(chunk, buf.data());
      // Closing inside the timed loop charges each pass for writing out whatever the stream still
      // holds in its buffer.
      s.close();
   }
   state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
   // BM_ReadBytes does not depend on this file surviving, since it writes its own through
   // ensureFile.
   std::remove(benchFile().c_str());
}
BENCHMARK(BM_WriteBytes)->Arg(1)->Arg(4)->Arg(64)->Arg(8192)->Arg(65536);

BENCHMARK_MAIN();
