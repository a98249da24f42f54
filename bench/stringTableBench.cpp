// Interning speed: the compiler and the interpreter intern every identifier
// they meet, nearly always one that is already stored.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/stringTable.h"

namespace
{
// The multiples of 7919 give distinct names with a long common start: Player::onCollision0, then
// 7919, then 15838.
std::vector<std::string> makeNames(size_t count)
{
   std::vector<std::string> names;
   for (size_t i = 0; i < count; i++)
      names.push_back("Player::onCollision" + std::to_string(i * 7919));
   return names;
}
}

static void BM_InsertExisting(benchmark::State& state)
{
   // The word class is needed because StringTable is also the name of a global object.
   class StringTable table;
   std::vector<std::string> names = makeNames(size_t(state.range(0)));
   for (const std::string& name : names)
      table.insert(name.c_str());
   size_t i = 0;
   for (auto _ : state)
   {
      // The names are all stored before timing starts, so each insert here is a lookup of a known
      // string; i wraps to walk them in turn.
      benchmark::DoNotOptimize(table.insert(names[i].c_str()));
      if (++i == names.size())
         i = 0;
   }
}
BENCHMARK(BM_InsertExisting)->Arg(100)->Arg(10000);

static void BM_InsertNew(benchmark::State& state)
{
   std::vector<std::string> names = makeNames(10000);
   for (auto _ : state)
   {
      // A fresh table per iteration keeps every insert a first one; making and destroying the
      // table is timed as well.
      class StringTable table;
      for (const std::string& name : names)
         benchmark::DoNotOptimize(table.insert(name.c_str()));
   }
   state.SetItemsProcessed(state.iterations() * S64(names.size()));
}
BENCHMARK(BM_InsertNew);

BENCHMARK_MAIN();
