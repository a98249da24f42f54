// Mount chains: object n + 1 mounted on object n, for 10,000 and 100,000
// objects, the way a script's mount call does it (the mount, then both
// objects' spatial refresh). Prints the seconds the mounts take, then one
// scene update over the chain and the scene's deletion, so that growth
// with the chain's length shows in each.
//   build/bench/mountChainBench [count ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/scriptLibraries.h"
#include "plx/core/plxSceneGraph.h"
#include "script/console.h"
#include "sim/simBase.h"

namespace
{
double secondsSince(std::chrono::steady_clock::time_point begin)
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void runChain(int count)
{
   plxSceneGraph* scene = new plxSceneGraph;
   scene->registerObject();
   std::vector<plxSceneObject*> objects;
   auto begin = std::chrono::steady_clock::now();
   for (int i = 0; i < count; i++) {
      plxSceneObject* o = new plxSceneObject;
      o->registerObject();
      scene->addToScene(o);
      objects.push_back(o);
   }

   const double creation = secondsSince(begin);

   begin = std::chrono::steady_clock::now();
   for (int i = 1; i < count; i++) {
      if (objects[i]->mount(objects[i - 1], plxVector(1, 0), 0, true, true, true, true) == -1) {
         std::fprintf(stderr, "mountChainBench: mount %d refused\n", i);
         std::exit(1);
      }
      objects[i]->updateSpatialConfig(true);
      objects[i - 1]->updateSpatialConfig(true);
   }
   const double mounts = secondsSince(begin);

   begin = std::chrono::steady_clock::now();
   scene->updateScene(1.0f / 60.0f);
   const double update = secondsSince(begin);

   begin = std::chrono::steady_clock::now();
   scene->deleteObject();
   const double removal = secondsSince(begin);
   std::printf("chain of %7d: making the objects %7.3f s, mounts %7.3f s, one update %7.3f s, deleting the scene %7.3f s\n",
               count, creation, mounts, update, removal);
}
}

int main(int argc, char** argv)
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
   if (argc > 1)
      for (int i = 1; i < argc; i++)
         runChain(std::atoi(argv[i]));
   else
      for (int count : {10000, 100000})
         runChain(count);
   Sim::shutdown();
   return 0;
}
