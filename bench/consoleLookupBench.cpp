/*
 * Times three console operations: finding a variable in a Dictionary, finding a method from the
 * far end of a linked namespace chain, and pushing, filling and popping one call frame. Names are
 * interned before the timed loops, so the cost of making and interning text stays out of the
 * results. main creates the string table before running anything, because the benchmarks intern
 * names through it.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/consoleInternal.h"

// The interpreter's hot paths on the console's stores: a variable by interned
// pointer, a method through a class chain, and the frame of one script call.
namespace
{
void noop(SimObject*, S32, const char**) {}

std::vector<InternedString> internAll(const char* prefix, int count)
{
   std::vector<InternedString> names;
   for (int i = 0; i < count; i++)
      names.push_back(StringTable->insert((prefix + std::to_string(i)).c_str(), false));
   return names;
}
}

static void BM_GlobalVariableLookup(benchmark::State& state)
{
   Dictionary dict(&gInterpreterState);
   std::vector<InternedString> names = internAll("$benchVar", int(state.range(0)));
   for (InternedString n : names)
      dict.setVariable(n, "1");
   size_t i = 0;
   for (auto _ : state) {
      benchmark::DoNotOptimize(dict.lookup(names[i]));
      if (++i == names.size())
         i = 0;
   }
}
BENCHMARK(BM_GlobalVariableLookup)->Arg(16)->Arg(1000);

static void BM_MethodLookupThroughChain(benchmark::State& state)
{
   Namespace::init();
   const char* classes[] = {"BenchBase", "BenchMid", "BenchLeaf", "BenchObject"};
   // The first class has nothing to link to; each later one is linked to the class before it.
   // Every class gets 50 methods of its own, such as BenchMid0 to BenchMid49.
   for (int c = 0; c < 4; c++) {
      if (c)
         Con::linkNamespaces(classes[c - 1], classes[c]);
      for (InternedString n : internAll(classes[c], 50))
         Con::lookupNamespace(classes[c])->addCommand(n, noop, "", 0, 0);
   }
   Namespace* leaf = Con::lookupNamespace("BenchObject");
   // These names were added to the first class only, yet the search starts at BenchObject, three
   // links away.
   std::vector<InternedString> names = internAll("BenchBase", 50);
   size_t i = 0;
   for (auto _ : state) {
      benchmark::DoNotOptimize(leaf->lookup(names[i]));
      if (++i == names.size())
         i = 0;
   }
}
BENCHMARK(BM_MethodLookupThroughChain);

static void BM_ScriptCallFrame(benchmark::State& state)
{
   InternedString fn = StringTable->insert("benchFn", false);
   InternedString param = StringTable->insert("%n", false);
   // The pop keeps frames from piling up, so each pass has to create %n anew in a fresh frame.
   for (auto _ : state) {
      gInterpreterState.pushFrame(fn, nullptr);
      gInterpreterState.selectVariableCreate(param);
      gInterpreterState.setStringVariable("12");
      benchmark::DoNotOptimize(gInterpreterState.getIntVariable());
      gInterpreterState.popFrame();
   }
}
BENCHMARK(BM_ScriptCallFrame);

int main(int argc, char** argv)
{
   StringTable::create();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   return 0;
}
