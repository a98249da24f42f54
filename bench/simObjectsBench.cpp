#include <benchmark/benchmark.h>

#include <vector>

#include "benchCanvas.h"

// What the object model costs per object as the number of live objects
// grows from a thousand to a million: finding an object by id, adding
// objects to a set and taking them out again, deleting a group that holds
// them, and deleting an awake GUI screen of that many controls (up to
// 200,000). Each case reports items per second; flat across the sizes is
// linear growth.
namespace
{
GuiCanvas* sCanvas = nullptr;

void start()
{
   sCanvas = startEngineWithCanvas();
   sCanvas->resizeControl(Point2I(0, 0), Point2I(800, 600));
}

std::vector<SimObject*> makeObjects(S64 count)
{
   std::vector<SimObject*> objects;
   objects.reserve(size_t(count));
   for (S64 i = 0; i < count; i++) {
      SimObject* object = new SimObject;
      object->registerObject();
      objects.push_back(object);
   }
   return objects;
}

void deleteObjects(std::vector<SimObject*>& objects)
{
   for (SimObject* object : objects)
      object->deleteObject();
   objects.clear();
}
}

static void BM_FindObjectById(benchmark::State& state)
{
   std::vector<SimObject*> objects = makeObjects(state.range(0));
   // In id order: the memory is walked the same way at every size, so what
   // grows with the count is the search itself.
   std::vector<SimObjectId> ids;
   for (SimObject* object : objects)
      ids.push_back(object->getId());
   size_t i = 0;
   for (auto _ : state) {
      benchmark::DoNotOptimize(Sim::findObject(ids[i]));
      if (++i == ids.size())
         i = 0;
   }
   state.SetItemsProcessed(state.iterations());
   deleteObjects(objects);
}
BENCHMARK(BM_FindObjectById)->RangeMultiplier(10)->Range(1000, 1000000);

static void BM_SetAddRemove(benchmark::State& state)
{
   std::vector<SimObject*> objects = makeObjects(state.range(0));
   SimSet* set = new SimSet;
   set->registerObject();
   for (auto _ : state) {
      for (SimObject* object : objects)
         set->addObject(object);
      for (SimObject* object : objects)
         set->removeObject(object);
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
   set->deleteObject();
   deleteObjects(objects);
}
BENCHMARK(BM_SetAddRemove)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

static void BM_DeleteGroup(benchmark::State& state)
{
   for (auto _ : state) {
      state.PauseTiming();
      SimGroup* group = new SimGroup;
      group->registerObject();
      SimSet* set = new SimSet;
      set->registerObject();
      for (S64 i = 0; i < state.range(0); i++) {
         SimObject* object = new SimObject;
         object->registerObject();
         group->addObject(object);
         set->addObject(object);
      }
      state.ResumeTiming();
      group->deleteObject();
      state.PauseTiming();
      set->deleteObject();
      state.ResumeTiming();
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteGroup)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// A screen of panels, ten controls to a panel, each panel in a row of its
// own column: the shape of a large list or inventory.
static void BM_DeleteAwakeScreen(benchmark::State& state)
{
   for (auto _ : state) {
      state.PauseTiming();
      GuiControl* screen = new GuiControl;
      screen->registerObject();
      sCanvas->setContentControl(screen);
      GuiControl* panel = nullptr;
      for (S64 i = 0; i < state.range(0); i++) {
         GuiControl* control = new GuiControl;
         control->registerObject();
         if (i % 10 == 0) {
            screen->addObject(control);
            panel = control;
         } else
            panel->addObject(control);
      }
      state.ResumeTiming();
      screen->deleteObject();
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
}
// A million controls would not fit the memory of a test machine.
BENCHMARK(BM_DeleteAwakeScreen)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   start();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Sim::shutdown();
   return 0;
}
