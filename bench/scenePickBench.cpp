#include <benchmark/benchmark.h>

#include "game/scriptLibraries.h"
#include "plx/core/plxSceneGraph.h"
#include "script/console.h"
#include "sim/simBase.h"

// The scene's picks over many objects: a point in a crowded spot (the
// per-layer lists sorted front-most first and each shape tested), a
// rectangle and a circle (the probe's collision test per candidate), and
// a line across the scene (sorted by hit).
namespace
{
void startSim()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
}

/// `count` objects over a 400 x 400 area, spread over eight layers.
plxSceneGraph* buildScene(int count)
{
   plxSceneGraph* scene = new plxSceneGraph;
   scene->registerObject();
   for (int i = 0; i < count; i++) {
      plxSceneObject* o = new plxSceneObject;
      o->registerObject();
      scene->addToScene(o);
      o->setSizeVector(plxVector(12, 12));
      o->setPositionVector(plxVector(F32((i * 37) % 400) - 200.0f, F32((i * 91) % 400) - 200.0f));
      o->setLayer(i % 8);
      o->updateSpatialConfig(true);
   }
   return scene;
}

template <class Pick>
void runPicks(benchmark::State& state, Pick pick)
{
   plxSceneGraph* scene = buildScene(int(state.range(0)));
   U32 found = 0;
   for (auto _ : state) {
      found += pick(scene);
      scene->clearPickLists();
   }
   benchmark::DoNotOptimize(found);
   state.SetItemsProcessed(state.iterations());
   scene->deleteObject();
}
}

static void BM_PickPoint(benchmark::State& state)
{
   runPicks(state, [](plxSceneGraph* s) { return s->pickPointObjects(plxVector(3, 3), ~0u, ~0u, false, nullptr, false); });
}
BENCHMARK(BM_PickPoint)->Arg(1000)->Arg(10000);

static void BM_PickRect(benchmark::State& state)
{
   runPicks(state, [](plxSceneGraph* s) {
      return s->pickAreaObjects(plxVector(-40, -40), plxVector(40, 40), ~0u, ~0u, false, nullptr, false);
   });
}
BENCHMARK(BM_PickRect)->Arg(1000)->Arg(10000);

static void BM_PickRadius(benchmark::State& state)
{
   runPicks(state, [](plxSceneGraph* s) { return s->pickRadiusObjects(plxVector(0, 0), 40.0f, ~0u, ~0u, false, nullptr); });
}
BENCHMARK(BM_PickRadius)->Arg(1000)->Arg(10000);

static void BM_PickLine(benchmark::State& state)
{
   runPicks(state, [](plxSceneGraph* s) {
      return U32(s->pickLineObjects(plxVector(-200, -150), plxVector(200, 170), ~0u, ~0u, false, nullptr));
   });
}
BENCHMARK(BM_PickLine)->Arg(1000)->Arg(10000);

int main(int argc, char** argv)
{
   startSim();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Sim::shutdown();
   return 0;
}
