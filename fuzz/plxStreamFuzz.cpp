// libFuzzer target: 2D stream records, as scene files and copy files from
// mods and downloads bring them. The first byte picks the reader of the rest:
//   0: a scene file read into a scene that already holds objects (a failed
//      read empties it, as loading a scene file does);
//   1: an object record read into an object of a scene, as a copy file is;
//   2: an object record read as part of a scene load, its mount link looked
//      up among two objects read before it;
//   3 to 6: a copy record read into a static, animated or chunked sprite or
//      a scroller (their own records follow the object's);
//   7: an effect record (graphs, emitters and their particles) read into a
//      particle effect, as an effect file is;
//   8: an emitter record read into an emitter of an effect, as an emitter
//      file is;
//   9: a graph record;
//   10, 11: a copy record read into a trigger or a shape vector.
// Whatever was read is then written again.
// A first byte of 0xFE or 0xFF picks the tile readers instead: a tile map
// record read into the scene's own tile map, or a tile layer record (a tile
// layer file) read into a layer of that map.
#include <cstdint>

#include "core/memStream.h"
#include "game/scriptLibraries.h"
#include "plx/content/plxAnimatedSprite.h"
#include "plx/content/plxChunkedSprite.h"
#include "plx/content/plxScroller.h"
#include "plx/content/plxShapeVector.h"
#include "plx/content/plxStaticSprite.h"
#include "plx/content/plxTrigger.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "plx/tiles/plxTileLayer.h"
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

/// The kinds whose records end in callback switches or polygon points.
plxSceneObject* newTriggerOrShape(U8 mode)
{
   if (mode == 10)
      return new plxTrigger;
   return new plxShapeVector;
}

plxSceneObject* newKind(U8 mode)
{
   switch (mode) {
   case 10:
   case 11:
      return newTriggerOrShape(mode);
   case 3:
      return new plxStaticSprite;
   case 4:
      return new plxAnimatedSprite;
   case 5:
      return new plxChunkedSprite;
   case 6:
      return new plxScroller;
   case 7:
   case 8:
      return new plxParticleEffect;
   default:
      return new plxSceneObject;
   }
}

plxSceneObject* objectIn(plxSceneGraph* scene, S32 serialiseID, U8 mode = 0)
{
   plxSceneObject* object = newKind(mode);
   object->registerObject();
   scene->addToScene(object);
   object->setSerialiseID(serialiseID);
   return object;
}

// Tile maps and layer files carry counts and sizes from outside: a grid or
// a layer list read from them must be checked before it is allocated.
void fuzzTileReaders(plxSceneGraph* scene, bool wholeMap, MemStream& in)
{
   plxTileMap* map = dynamic_cast<plxTileMap*>(scene->getGlobalTileMap());
   if (!map)
      return;
   Vector<plxSceneObject*> loaded;
   static U8 sink[1 << 16];
   MemStream out(sizeof(sink), sink);
   if (wholeMap) {
      map->loadStream(in, plxLoadContext{scene, &loaded, true});
      map->saveStream(out, scene->nextSerialiseKey(), 0);
   } else {
      const S32 id = map->createTileLayer(1, 1, 1.0f, 1.0f);
      if (plxTileLayer* layer = dynamic_cast<plxTileLayer*>(Sim::findObject(U32(id)))) {
         layer->loadStream(in, plxLoadContext{scene, &loaded, true});
         layer->saveStream(out, scene->nextSerialiseKey(), 0);
      }
   }
   map->deleteAllLayers();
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
   if (data[0] >= 0xFE) {
      MemStream tiles(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
      Sim::DeleteGuard guard;
      fuzzTileReaders(scene, data[0] == 0xFE, tiles);
      return 0;
   }
   const U8 mode = data[0] % 12;
   MemStream in(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
   Sim::DeleteGuard guard;
   scene->initialise(20.0f, 8, true, true);
   plxSceneObject* first = objectIn(scene, 1);
   plxSceneObject* second = objectIn(scene, 2);
   second->mount(first, plxVector(1, 0), 0, true, false, true, true);
   Vector<plxSceneObject*> loaded;
   if (mode == 9) {
      plxGraphField graph;
      graph.loadStream(in, plxLoadContext{});
      static U8 sink[1 << 16];
      MemStream out(sizeof(sink), sink);
      graph.saveStream(out, 2, 0);
   } else if (mode == 8) {
      plxParticleEffect* effect = static_cast<plxParticleEffect*>(objectIn(scene, 3, mode));
      effect->addEmitter(nullptr);
      effect->getEmitter(0)->loadStream(in, plxLoadContext{scene, nullptr, false});
      if (effect->playEffect(false))
         effect->integrateObject(0.0f, 0.1f, nullptr);
   } else if (mode == 0) {
      if (!scene->loadStream(in, plxLoadContext{scene, &loaded, false}))
         scene->clearSceneObjects(true);
   } else {
      if (mode == 2) {
         loaded.push_back(first);
         loaded.push_back(second);
      }
      plxSceneObject* target = objectIn(scene, 3, mode);
      if (mode == 2)
         loaded.push_back(target);
      target->loadStream(in, plxLoadContext{scene, &loaded, mode != 2});
   }
   writeAgain(scene);
   scene->clearSceneObjects(true);
   return 0;
}
