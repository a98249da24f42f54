// The engine heap against the C library allocator on the load the engine puts
// on it: many small objects of mixed sizes, allocated and freed interleaved,
// by one thread and by two and four at once (the main, audio stream and video
// threads all allocate). Each line's time is wall time per step of one thread:
// compare the two allocators at the same thread count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "base/memory.h"

namespace
{
struct EngineAllocator
{
   static void* alloc(dsize_t n) { return Memory::allocate(n); }
   static void release(void* p) { Memory::release(p); }
};

struct SystemAllocator
{
   static void* alloc(dsize_t n) { return std::malloc(n); }
   static void release(void* p) { std::free(p); }
};

constexpr U32 kSlots = 4096;
constexpr U32 kSteps = 1 << 16;

struct Workload
{
   std::vector<U32> sizes;
   std::vector<U32> slots;

   explicit Workload(U32 seed)
   {
      std::mt19937 rng(seed);
      std::uniform_int_distribution<U32> size(8, 512);
      std::uniform_int_distribution<U32> slot(0, kSlots - 1);
      for (U32 i = 0; i < kSteps; ++i) {
         sizes.push_back(size(rng));
         slots.push_back(slot(rng));
      }
   }
};

// Each step frees whatever holds a random slot and puts a new random-size
// block there, so about kSlots blocks stay live and frees interleave with
// allocations in random order.
template <typename A>
void BM_MixedChurn(benchmark::State& state)
{
   Workload work(1234 + state.thread_index());
   std::vector<void*> live(kSlots, nullptr);
   U32 step = 0;
   for (auto _ : state) {
      U32 slot = work.slots[step];
      A::release(live[slot]);
      live[slot] = A::alloc(work.sizes[step]);
      static_cast<char*>(live[slot])[0] = 1;
      step = (step + 1) & (kSteps - 1);
   }
   for (void* p : live)
      A::release(p);
   state.SetItemsProcessed(state.iterations());
}

// A burst of allocations freed in random order, as a frame's temporaries.
template <typename A>
void BM_BurstThenFree(benchmark::State& state)
{
   Workload work(99 + state.thread_index());
   const U32 burst = U32(state.range(0));
   std::vector<void*> blocks(burst);
   for (auto _ : state) {
      for (U32 i = 0; i < burst; ++i)
         blocks[i] = A::alloc(work.sizes[i]);
      benchmark::DoNotOptimize(blocks.data());
      for (U32 i = 0; i < burst; ++i)
         A::release(blocks[work.slots[i] % burst]), blocks[work.slots[i] % burst] = nullptr;
      for (U32 i = 0; i < burst; ++i)
         A::release(blocks[i]);
   }
   state.SetItemsProcessed(state.iterations() * burst);
}
}

BENCHMARK_TEMPLATE(BM_MixedChurn, EngineAllocator)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MixedChurn, SystemAllocator)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_BurstThenFree, EngineAllocator)->Arg(1000)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_BurstThenFree, SystemAllocator)->Arg(1000)->ThreadRange(1, 4)->UseRealTime();

BENCHMARK_MAIN();
