/*
 * Creates tile layers inside a tile map from a layer file. The map and file must be set first;
 * makeObject then has the map create a layer and loads the file into it, and getDefaultObjectSize
 * measures the result.
 */
#include "editors/levelBuilder/tools/levelBuilderTileMapTool.h"

#include "plx/tiles/plxTileLayer.h"
#include "plx/tiles/plxTileMap.h"

IMPLEMENT_CONOBJECT(LevelBuilderTileMapTool);

LevelBuilderTileMapTool::LevelBuilderTileMapTool()
{
   toolName = StringTable->insert("Tile Map Tool", false);
   tileLayerFile = StringTable->insert("", false);
}

bool LevelBuilderTileMapTool::setTileLayerFile(const char* file)
{
   char path[1024];
   if (!findExistingFile(file, path, sizeof(path))) {
      Con::warnf("LevelBuilderTileMapTool::setTileLayer - Invalid tile layer file: %s", file);
      return false;
   }
   tileLayerFile = StringTable->insert(path, false);
   return true;
}

void LevelBuilderTileMapTool::setTileMap(SimObject* map)
{
   if (dynamic_cast<plxTileMap*>(map))
      tileMap = map;
}

plxTileMap* LevelBuilderTileMapTool::getTileMap() const
{
   SimObject* map = tileMap;
   // The static_cast relies on setTileMap storing nothing but a plxTileMap. A map already removed
   // counts as none.
   return map && !map->isRemoved() ? static_cast<plxTileMap*>(map) : nullptr;
}

plxSceneObject* LevelBuilderTileMapTool::makeObject()
{
   plxTileMap* map = getTileMap();
   if (!map) {
      Con::warnf("LevelBuilderTileMapTool::createObject - No tile map for creating tile layers.");
      return nullptr;
   }
   const S32 id = map->createTileLayer(1, 1, 1.0f, 1.0f);
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(Sim::findObject(U32(id)));
   if (!layer)
      return nullptr;
   if (!layer->loadTileLayer(tileLayerFile)) {
      // The map already holds the new 1 by 1 layer, so a failed load must delete it or a stray
      // layer would remain.
      map->deleteTileLayerId(id);
      return nullptr;
   }
   return layer;
}

Point2F LevelBuilderTileMapTool::getDefaultObjectSize(LevelBuilderSceneWindow* window)
{
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(created());
   if (!layer)
      return Point2F(10, 10);
   // For example, 16 by 8 tiles of size 4 give 64 by 32.
   return Point2F(F32(layer->getTileCountX()) * layer->getTileSizeX(),
                  F32(layer->getTileCountY()) * layer->getTileSizeY());
}
