#pragma once
// Places tile layers: the chosen tile map makes a layer, which loads the
// chosen tile layer file and keeps its own tile count and size by default.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class plxTileMap;

class LevelBuilderTileMapTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderTileMapTool();
   DECLARE_CONOBJECT(LevelBuilderTileMapTool);

   plxSceneObject* makeObject() override;
   Point2F getDefaultObjectSize(LevelBuilderSceneWindow* window) override;

   /// False (with a warning) unless the file exists.
   bool setTileLayerFile(const char* file);
   /// Taken only when it is a tile map; anything else is ignored.
   void setTileMap(SimObject* map);
   InternedString getTileLayerFile() const { return tileLayerFile; }
   plxTileMap* getTileMap() const;

private:
   InternedString tileLayerFile = nullptr;
   SimObjectPtr<SimObject> tileMap;
};
