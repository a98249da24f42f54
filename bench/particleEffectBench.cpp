#include <benchmark/benchmark.h>

#include "game/scriptLibraries.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "script/console.h"
#include "sim/simBase.h"

// One tick of an effect holding 10,000 live particles in a steady state:
// each particle's life graphs, motion, spin and corners, the deaths and the
// births that replace them through the pool.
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

void tickEffect(benchmark::State& state)
{
   plxSceneGraph* scene = new plxSceneGraph;
   scene->registerObject();
   plxParticleEffect* effect = new plxParticleEffect;
   effect->registerObject();
   scene->addToScene(effect);
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = effect->getEmitter(0);
   // 1,000 a second (the most the quantity graph allows) living 10 seconds:
   // 10,000 alive once settled.
   emitter->graph(plxParticleEmitter::QuantityBase).setDataKeyValue(0, 1000.0f);
   emitter->graph(plxParticleEmitter::ParticleLifeBase).setDataKeyValue(0, 10.0f);
   emitter->graph(plxParticleEmitter::SpinBase).setDataKeyValue(0, 90.0f);
   emitter->graph(plxParticleEmitter::FixedForceBase).setDataKeyValue(0, 5.0f);
   emitter->graph(plxParticleEmitter::SizeXLife).addDataKey(1.0f, 0.2f);
   effect->playEffect(true);
   const F32 step = 1.0f / 60.0f;
   for (int i = 0; i < 610; i++)
      effect->integrateObject(0.0f, step, nullptr);
   for (auto _ : state)
      effect->integrateObject(0.0f, step, nullptr);
   state.counters["particles"] = F64(emitter->getParticleCount());
   state.SetItemsProcessed(state.iterations() * emitter->getParticleCount());
   scene->deleteObject();
}
BENCHMARK(tickEffect)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
   startSim();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Sim::shutdown();
   return 0;
}
