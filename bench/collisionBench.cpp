#include <benchmark/benchmark.h>

#include "game/scriptLibraries.h"
#include "plx/core/plxSceneGraph.h"
#include "script/console.h"
#include "sim/simBase.h"

// One scene update of many objects that keep running into each other inside
// a bouncing world limit: the container's candidate search, the swept tests,
// the responses and the wall tests of every object, per tick.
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

/// `count` objects of size 2 on a grid filling a square about three times
/// their total area, each moving in its own direction at 10 to 40 units a
/// second, sending and receiving collisions.
plxSceneGraph* buildScene(int count, plxCollisionDetectionMode mode, plxCollisionResponseMode response)
{
   plxSceneGraph* scene = new plxSceneGraph;
   scene->registerObject();
   int side = 1;
   while (side * side < count)
      side++;
   const F32 spacing = 3.0f;
   const F32 half = F32(side) * spacing * 0.5f;
   for (int i = 0; i < count; i++) {
      plxSceneObject* o = new plxSceneObject;
      o->registerObject();
      scene->addToScene(o);
      o->setSizeVector(plxVector(2, 2));
      o->setPositionVector(plxVector(F32(i % side) * spacing - half + 1.5f, F32(i / side) * spacing - half + 1.5f));
      o->getPhysics().setCollisionCircleSuperscribed(false);
      o->getPhysics().setCollisionDetection(mode);
      o->getPhysics().setCollisionResponse(response);
      o->setCollisionActive(true, true);
      const F32 angle = F32(i * 137 % 360);
      o->getPhysics().setLinearVelocity(plxMath::polarVector(angle, 10.0f + F32(i * 7 % 31)));
      o->setWorldLimit(plxLimitBounce, plxVector(-half, -half), plxVector(half, half), false);
      o->updateSpatialConfig(true);
   }
   return scene;
}

void runTicks(benchmark::State& state, plxCollisionDetectionMode mode, plxCollisionResponseMode response)
{
   plxSceneGraph* scene = buildScene(int(state.range(0)), mode, response);
   // The first update only places the objects; a second lets them meet.
   scene->updateScene(1.0f / 60.0f);
   scene->updateScene(1.0f / 60.0f);
   U64 collisions = 0, candidates = 0;
   for (auto _ : state) {
      scene->updateScene(1.0f / 60.0f);
      collisions += scene->getDebugStats().objectsActualCollisions;
      candidates += scene->getDebugStats().objectsPotentialCollisions;
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
   state.counters["collisions/tick"] = benchmark::Counter(F64(collisions) / F64(state.iterations()));
   state.counters["candidates/tick"] = benchmark::Counter(F64(candidates) / F64(state.iterations()));
   scene->deleteObject();
}
}

static void BM_CollidingCircles(benchmark::State& state)
{
   runTicks(state, plxDetectCircle, plxResponseBounce);
}
BENCHMARK(BM_CollidingCircles)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_CollidingCirclesRigid(benchmark::State& state)
{
   runTicks(state, plxDetectCircle, plxResponseRigid);
}
BENCHMARK(BM_CollidingCirclesRigid)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_CollidingQuads(benchmark::State& state)
{
   runTicks(state, plxDetectPolygon, plxResponseBounce);
}
BENCHMARK(BM_CollidingQuads)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   startSim();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Sim::shutdown();
   return 0;
}
