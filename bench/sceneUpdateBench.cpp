#include <benchmark/benchmark.h>

#include "game/scriptLibraries.h"
#include "plx/core/plxSceneGraph.h"
#include "script/compiledEval.h"
#include "script/console.h"
#include "sim/simBase.h"

// One scene update with many moving objects: the three passes, the physics
// step, the spatial refresh and the re-binning of every object, with and
// without mounted children; and a rectangle query over the same scene.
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

/// A scene of `count` objects spread over a 2000 x 2000 area, each moving
/// and turning; with `mounted`, every second object is a rigid child of
/// the one before it on a link point at its corner.
plxSceneGraph* buildScene(int count, bool mounted)
{
   plxSceneGraph* scene = new plxSceneGraph;
   scene->registerObject();
   plxSceneObject* previous = nullptr;
   for (int i = 0; i < count; i++) {
      plxSceneObject* o = new plxSceneObject;
      o->registerObject();
      scene->addToScene(o);
      const F32 x = F32((i * 37) % 2000) - 1000.0f;
      const F32 y = F32((i * 91) % 2000) - 1000.0f;
      o->setSizeVector(plxVector(8, 8));
      o->setPositionVector(plxVector(x, y));
      if (mounted && (i & 1))
         o->mount(previous, plxVector(1, 1), 0, true, true, true, true);
      else {
         o->getPhysics().setLinearVelocity(plxVector(F32(i % 17) * 3.0f - 24.0f, F32(i % 13) * 4.0f - 24.0f));
         o->getPhysics().setAngularVelocity(F32(i % 7) * 10.0f);
      }
      o->updateSpatialConfig(true);
      previous = o;
   }
   return scene;
}

void runUpdates(benchmark::State& state, bool mounted)
{
   plxSceneGraph* scene = buildScene(int(state.range(0)), mounted);
   scene->updateScene(1.0f / 60.0f);
   for (auto _ : state)
      scene->updateScene(1.0f / 60.0f);
   state.SetItemsProcessed(state.iterations() * state.range(0));
   scene->deleteObject();
}

void collect(plxSceneObject*, void* count)
{
   ++*static_cast<U32*>(count);
}
}

static void BM_SceneUpdate(benchmark::State& state)
{
   runUpdates(state, false);
}
BENCHMARK(BM_SceneUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_SceneUpdateWithMounts(benchmark::State& state)
{
   runUpdates(state, true);
}
BENCHMARK(BM_SceneUpdateWithMounts)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_ContainerRectQuery(benchmark::State& state)
{
   plxSceneGraph* scene = buildScene(int(state.range(0)), false);
   U32 hits = 0;
   for (auto _ : state) {
      hits = 0;
      scene->getContainer().findObjects(RectF(-200, -200, 400, 300), ~0u, ~0u, false, false, collect, &hits);
      benchmark::DoNotOptimize(hits);
   }
   state.counters["hits"] = hits;
   scene->deleteObject();
}
BENCHMARK(BM_ContainerRectQuery)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   startSim();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Sim::shutdown();
   return 0;
}
