#pragma once
// A grid of tiles inside a scene object's area. Each cell is empty or holds
// a record pointing at a node its owning tile map shares between cells, plus
// the cell's own collision body, flips, script and custom data.
#include "plx/core/plxPhysics.h"
#include "plx/core/plxSceneObject.h"
#include "plx/tiles/plxTileMap.h"

class plxSceneWindow;

class plxTileLayer : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   /// Largest number of cells a layer accepts; counts read from a file or a
   /// script beyond this are refused rather than allocated.
   static constexpr U64 MaxCells = U64(1) << 24;

   struct TileObject
   {
      /// The layer's placement clock when the body was last placed.
      U64 collisionStamp = 0;
      plxTileMap::cRootTileNode* tileNode = nullptr;
      plxPhysics physics;
      bool receiveCollision = false;
      bool flipX = false;
      bool flipY = false;
      bool scriptActioned = false;
      InternedString script = nullptr;
      InternedString customData = nullptr;
   };

   /// Where a pan puts the grid along one axis.
   struct AxisSplit
   {
      S64 first = 0;   // index of the first cell, unwrapped
      S64 wrapped = 0; // the same brought into 0..count-1
      F32 fraction = 0.0f;
   };
   /// The cells to visit: `columns` x `rows` quads from `origin`, stepping
   /// `ex` and `ey`.
   struct Block
   {
      AxisSplit x, y;
      S32 columns = 0, rows = 0;
      plxVector origin, ex, ey;
   };

   plxTileLayer();
   explicit plxTileLayer(plxTileMap* map);
   ~plxTileLayer() override;
   DECLARE_CONOBJECT(plxTileLayer);
   static void declareFields();

   void onRemove() override;
   void setFlip(bool, bool) override {}
   void setFlipX(bool) override {}
   void setFlipY(bool) override {}
   bool checkCollisionSend(F32, plxCollisionStatus&, plxDebugStats*) override { return false; }
   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// Cuts a polygon in the layer's -1..+1 frame into one polygon per cell.
   void setCollisionPolyCustom(U32 count, const plxVector* points) override;
   /// The bodies of the cells that take collisions where a collision of
   /// `source` over `elapsed` seconds may meet them (its shapes swept over
   /// that time, and `searchArea`), placed where the pan puts them, in the
   /// order of the layer's rows and columns.
   const Vector<plxPhysics*>& getCollisionPhysicsList(const plxPhysics& source, F32 elapsed,
                                                      const RectF& searchArea) override;
   /// A convex polygon clipped to the box from `low` to `high`.
   static void clipPolygonToBox(const plxVector* poly, U32 count, const plxVector& low, const plxVector& high,
                                Vector<plxVector>& result);
   /// Where a pan of `g` cells puts the grid of `count` cells along one axis.
   static AxisSplit panSplitFor(F64 g, U32 count);
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Whether a grid of these counts and sizes can be made: counts at least 1
   /// with a product the layer can hold, sizes finite and above 0.
   static bool isValidGrid(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   /// A new empty grid; false (nothing changed) for a grid isValidGrid refuses.
   bool createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   bool resizeLayer(U32 newCountX, U32 newCountY);
   void clearLayer();
   bool setTileSize(F32 sizeX, F32 sizeY);
   bool getTileObject(S32 x, S32 y, TileObject*& tile) const;
   bool clearTile(S32 x, S32 y);

   bool setStaticTile(S32 x, S32 y, const char* imageMapName, U32 frame);
   bool setAnimatedTile(S32 x, S32 y, const char* animationName, bool forceUnique);
   S32 setActiveTile(S32 x, S32 y, const char* className, const char* datablockName);

   bool setTileScript(S32 x, S32 y, const char* text);
   bool setTileCustomData(S32 x, S32 y, const char* text);
   bool setTileCollisionActive(S32 x, S32 y, bool on);
   bool setTileCollisionPolyPrimitive(S32 x, S32 y, U32 edges);
   bool setTileCollisionPolyCustom(S32 x, S32 y, U32 count, const plxVector* points);
   bool setTileCollisionScale(S32 x, S32 y, F32 scaleX, F32 scaleY);
   bool setTileFlip(S32 x, S32 y, bool flipX, bool flipY);

   /// 0 static, 1 animated, 2 active; 3 for an empty cell or a bad position.
   U32 getTileType(S32 x, S32 y) const;
   /// The active tile of a cell, or null.
   plxActiveTile* activeTileAt(S32 x, S32 y) const;
   const char* getTileScript(S32 x, S32 y) const;
   const char* getTileCustomData(S32 x, S32 y) const;

   void setWrap(bool x, bool y)
   {
      wrapX = x;
      wrapY = y;
      noteCellsChanged();
   }
   /// A pan position or an auto-pan speed that is not a number (NaN or
   /// infinite) is refused with a warning and false: the pan becomes a cell
   /// index when the layer is drawn, picked or collided.
   bool setPanPosition(F32 x, F32 y);
   bool setAutoPan(F32 x, F32 y);
   bool setAutoPanPolar(F32 angleDegrees, F32 speed);
   void resetLayer();

   // Editor display.
   void setGridActive(bool on) { gridActive = on; }
   void setScriptIconActive(bool on) { scriptIconActive = on; }
   void setCustomIconActive(bool on) { customIconActive = on; }
   void setCursorIconActive(bool on, F32 blinkPeriod);
   void setCursorPosition(S32 x, S32 y);
   bool setTileIcons(const char* imageMapName);
   plxImageMapDatablock* getTileIcons() const;
   bool getGridActive() const { return gridActive; }
   bool getCursorShown() const { return cursorShown; }

   /// The cell under a world point; false on a miss.
   bool pickTile(const plxVector& worldPoint, S32& tileX, S32& tileY) const;

   bool loadTileLayer(const char* path);
   bool saveTileLayer(const char* path);
   /// What writing "LayerFile" does.
   void setLayerFile(const char* value);

   plxTileMap* getOwningMap() const { return owningMap; }
   void setOwningMap(plxTileMap* map) { owningMap = map; }
   U32 getTileCountX() const { return tileCountX; }
   U32 getTileCountY() const { return tileCountY; }
   F32 getTileSizeX() const { return tileSizeX; }
   F32 getTileSizeY() const { return tileSizeY; }
   bool getWrapX() const { return wrapX; }
   bool getWrapY() const { return wrapY; }
   plxVector getPanPosition() const { return plxVector(panX, panY); }
   plxVector getAutoPan() const { return plxVector(autoPanX, autoPanY); }
   const char* getLayerFile() const { return layerFile ? layerFile : ""; }

private:
   /// The cells' bodies changed: a search that kept its answer asks again.
   /// A layer reaches any bin, and its edits come in runs (a level laid
   /// tile by tile), so every bin is marked at once.
   static void noteCellsChanged() { plxSceneContainer::noteChangeEverywhere(); }
   static bool saveBody(plxTileLayer& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadBody(plxTileLayer& o, Stream& s, const plxLoadContext& context, bool hasCustomData);
   static bool loadVersion2(plxTileLayer& o, Stream& s, const plxLoadContext& c) { return loadBody(o, s, c, false); }
   static bool loadVersion3(plxTileLayer& o, Stream& s, const plxLoadContext& c) { return loadBody(o, s, c, true); }
   static const plxVersionTable<plxTileLayer>& streamVersionTable();

   bool validPosition(S32 x, S32 y) const;
   TileObject*& cell(S32 x, S32 y) const { return tiles[U32(x) + U32(y) * tileCountX]; }
   /// The record of a non-empty cell for a setting, warning under `method`.
   TileObject* settingCell(const char* method, S32 x, S32 y) const;
   bool placeTile(S32 x, S32 y, const char* method, plxTileMap::cRootTileNode* (*find)(plxTileLayer&, void*), void* data);
   void freeGrid();
   void drawTile(TileObject* tile, const plxVector* quad, const RectF& viewPort, const RectF& viewIntersection);
   void drawIcon(U32 frame, const plxVector* quad);
   void drawBlock(const Block& block, const RectF& viewPort, const RectF& viewIntersection, const RectF* meets,
                  U32 debugMask);
   void raiseTileScript(S32 x, S32 y, const char* script);
   void renderStretched(const RectF& viewPort, const RectF& viewIntersection);
   void renderThroughWindow(plxSceneWindow* window, const RectF& viewPort, const RectF& view);
   bool rotatedBlock(Block& block) const;
   /// The block of the whole layer as a collision query walks it, with the
   /// bodies' rotation; false when there is none.
   bool collisionBlock(Block& block, F32& rotation) const;
   /// The columns (rows) of `block` from `first` to `last` that a collision
   /// within `reach` may touch, bodies reaching `radius` from their centres.
   bool reachedCells(const Block& block, const RectF& reach, F32 radius, S64& firstColumn, S64& lastColumn,
                     S64& firstRow, S64& lastRow) const;
   /// Places a body as the last collision query did, unless it has been
   /// placed since (see Placement).
   void catchUpPlacement(S32 x, S32 y, TileObject* tile) const;
   /// Takes note of a tile's shape and motion as read from a file.
   void noteLoadedBody(const plxPhysics& body);
   void renderRotated(const RectF& viewPort, const RectF& viewIntersection);

   InternedString layerFile = nullptr;
   U32 tileCountX = 0;
   U32 tileCountY = 0;
   F32 tileSizeX = 0.0f;
   F32 tileSizeY = 0.0f;
   TileObject** tiles = nullptr;
   // Cleared by the map's removal and by the map's deletion notice.
   plxTileMap* owningMap = nullptr;
   bool wrapX = false;
   bool wrapY = false;
   F32 panX = 0.0f;
   F32 panY = 0.0f;
   F32 autoPanX = 0.0f;
   F32 autoPanY = 0.0f;
   bool gridActive = false;
   bool scriptIconActive = false;
   bool customIconActive = false;
   bool cursorIconActive = false;
   F32 blinkTime = 0.25f;
   F32 blinkTimer = 0.0f;
   bool cursorShown = true;
   S32 cursorX = 0;
   S32 cursorY = 0;
   plxImageMapHandle tileIcons;
   Vector<plxPhysics*> collisionDebugList;
   U32 serialiseKey = 0;

   /// Where the last collision query stood the bodies of the cells that took
   /// collisions then: each query stands every such body at its cell. A
   /// query places only the bodies near the object that asked; each of the
   /// others takes its place when something reads it (a save), unless it
   /// has been placed since, the clock telling which came last.
   struct Placement
   {
      Block block;
      F32 rotation = 0.0f;
      U32 countX = 0, countY = 0;
      bool wrapX = false, wrapY = false;
      /// The clock's reading then; 0 while no query has placed anything.
      U64 stamp = 0;
   };
   Placement lastPlacement;
   /// Raised by every placement of bodies, a query's or a drawing's.
   mutable U64 placementClock = 0;
   /// How far a cell's shape may reach from its centre, in half diagonals of
   /// a tile: 1 for what scripts can give (polygons within the cell); a
   /// file may give more.
   F32 bodyReach = 1.0f;
   /// A file gave a body that moves or can be moved, or reaches beyond
   /// measure: collisions then test every body of the layer, as such a one
   /// may come from anywhere.
   bool testEveryBody = false;
};
