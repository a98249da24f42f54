// Script face of plxTileMap.
#include "plx/core/plxMethodTable.h"
#include "plx/tiles/plxTileLayer.h"
#include "plx/tiles/plxTileMap.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

DefineConsoleLibrary(plxTileMapFunctions)

namespace
{
typedef plxTileMap O;
typedef plxMethods<O> M;

// The text is turned into a number at once because extractStringElement returns one shared buffer.
// A caller may therefore read several elements in a row without copying them.
F32 element(const char* text, U32 index)
{
   return Str::toFloat(plxUtility::extractStringElement(text, index));
}

// Gives null both when no object answers to the name and when the object found is not a tile
// layer, since dynamic_cast yields null in either case. The error names the calling method, and
// the callers then leave the map untouched.
plxTileLayer* findLayer(const char* name, const char* method)
{
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(Sim::findObject(name));
   if (!layer)
      Con::errorf("Unable to find layer %s for plxTileMap::%s", name, method);
   return layer;
}

const plxMethod kMethods[] = {
   M::row("createTileLayer",
          [](O* o, const plxArgs& a) -> S32 {
             // All four values are read as floats and the two counts are cut to whole numbers at
             // the end, so 2.9 becomes 2 and 0.5 becomes 0. The test against 1 comes before the
             // cast because converting a negative float to an unsigned integer is undefined.
             F32 v[4];
             // The layer 64 by 32 with tiles of 8 by 8 can be given as "64 32 8 8", as "64 32" and
             // "8 8", or as four arguments. The element counts are checked first, so element() is
             // not asked for a missing one.
             if (a.count() == 1 && plxUtility::countStringElements(a[0]) == 4) {
                for (U32 i = 0; i < 4; i++)
                   v[i] = element(a[0], i);
             } else if (a.count() == 2 && plxUtility::countStringElements(a[0]) == 2 &&
                        plxUtility::countStringElements(a[1]) == 2) {
                v[0] = element(a[0], 0), v[1] = element(a[0], 1), v[2] = element(a[1], 0), v[3] = element(a[1], 1);
             } else if (a.count() == 4) {
                for (S32 i = 0; i < 4; i++)
                   v[i] = a.getFloat(i);
             } else {
                // Three arguments, or texts with the wrong number of elements, match none of the
                // forms and end here without a layer being made.
                Con::warnf("plxTileMap::createTileLayer() - Invalid number of parameters!");
                return 0;
             }
             // Counts below 1 (negative ones included) are refused by the map.
             return o->createTileLayer(v[0] < 1.0f ? 0u : U32(v[0]), v[1] < 1.0f ? 0u : U32(v[1]), v[2], v[3]);
          },
          "(tileCountX / tileCountY / tileSizeX / tileSizeY) - Creates a Tile Layer.", 1, 4),
   M::row("addTileLayer",
          [](O* o, const plxArgs& a) {
             if (plxTileLayer* layer = findLayer(a[0], "addTileLayer"))
                o->addTileLayer(layer);
          },
          "Adds a layer to the map", 1, 1),
   M::row("removeTileLayer",
          [](O* o, const plxArgs& a) {
             if (plxTileLayer* layer = findLayer(a[0], "removeTileLayer"))
                o->removeTileLayer(layer);
          },
          "(tileLayer) - Removes a Tile Layer from the map.", 1, 1),
   M::row("deleteAllLayers", [](O* o, const plxArgs&) { o->deleteAllLayers(); }, "Deletes all Tile Layer(s).", 0, 0),
   M::row("deleteTileLayer", [](O* o, const plxArgs& a) { o->deleteTileLayer(a.getInt(0)); },
          "(layerIndex) - Deletes a Tile Layer.", 1, 1),
   M::row("deleteTileLayerId", [](O* o, const plxArgs& a) { o->deleteTileLayerId(a.getInt(0)); },
          "(tileLayerID) - Deletes a Tile Layer (by Id).", 1, 1),
   M::row("getTileLayerCount", [](O* o, const plxArgs&) { return S32(o->getTileLayerCount()); },
          "Returns Tile Layer Count.", 0, 0),
   M::row("getTileLayer", [](O* o, const plxArgs& a) { return o->getTileLayer(a.getInt(0)); },
          "(layerIndex) - Returns Tile Layer by Index.", 1, 1),
   M::row("setAllLayersToParent", [](O* o, const plxArgs&) { o->setAllLayersToParent(); },
          "Synchronizes all tile-layers to parents position/size/rotation.", 0, 0),
   M::row("loadTileMapDataBlock", [](O* o, const plxArgs& a) { return o->loadTileMapDataBlock(a[0]); },
          "(tileMapDatablock$) - Loads a Tilemap from a Datablock.", 1, 1),
   M::row("loadTileMap", [](O* o, const plxArgs& a) { return o->loadTileMap(a[0]); },
          "(tileMapFile$) - Loads a Tilemap File.", 1, 1),
   M::row("saveTileMap", [](O* o, const plxArgs& a) { return o->saveTileMap(a[0]); },
          "(tileMapFile$) - Saves a Tilemap File.", 1, 1),
};
}

// Must stay below kMethods: objects with static storage in one source file are initialised in the
// order of their definitions, and this one is built from the table.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxTileMap", kMethods);
