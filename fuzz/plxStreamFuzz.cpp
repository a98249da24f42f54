// libFuzzer target: 2D stream records, as scene files and copy files from
// mods and downloads bring them. The first byte picks the reader of the rest:
//   0: a scene file read into a scene that already holds objects (a failed
//      read empties it, as loading a scene file does);
//   1: an object record read into an object of a scene, as a copy file is;
//   2: an object record read as part of a scene load, its mount link looked
//      up among two objects read before it.
// Whatever was read is then written again.
#include <cstdint>

#include "core/memStream.h"
#include "game/scriptLibraries.h"
#include "plx/core/plxSceneGraph.h"
#include "script/console.h"
#include "sim/simBase.h"
#include "base/stringTable.h"

namespace
{
void start()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
}

plxSceneObject* objectIn(plxSceneGraph* scene, S32 serialiseID)
{
   plxSceneObject* object = new plxSceneObject;
   object->registerObject();
   scene->addToScene(object);
   object->setSerialiseID(serialiseID);
   return object;
}

void writeAgain(plxSceneGraph* scene)
{
   static U8 sink[1 << 16];
   MemStream out(sizeof(sink), sink);
   scene->saveStream(out, scene->nextSerialiseKey(), 1);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // One scene for every input, on a small grid: building the default grid
   // for each input would take most of the time.
   static plxSceneGraph* scene = nullptr;
   if (!scene) {
      start();
      scene = new plxSceneGraph;
      scene->registerObject();
   }
   if (size < 1)
      return 0;
   const U8 mode = data[0] % 3;
   MemStream in(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
   Sim::DeleteGuard guard;
   scene->initialise(20.0f, 8, true, true);
   plxSceneObject* first = objectIn(scene, 1);
   plxSceneObject* second = objectIn(scene, 2);
   second->mount(first, plxVector(1, 0), 0, true, false, true, true);
   Vector<plxSceneObject*> loaded;
   if (mode == 0) {
      if (!scene->loadStream(in, plxLoadContext{scene, &loaded, false}))
         scene->clearSceneObjects(true);
   } else {
      if (mode == 2) {
         loaded.push_back(first);
         loaded.push_back(second);
      }
      plxSceneObject* target = objectIn(scene, 3);
      if (mode == 2)
         loaded.push_back(target);
      target->loadStream(in, plxLoadContext{scene, &loaded, mode == 1});
   }
   writeAgain(scene);
   scene->clearSceneObjects(true);
   return 0;
}
