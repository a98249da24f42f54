/*
 * Keeps a grid of tiles, each joining a node from the owning plxTileMap with a physics body, flips
 * and texts of its own. The setters for static, animated and active tiles go through placeTile,
 * which empties the cell, obtains a node and counts a reference that clearTile later hands back.
 * Placing therefore needs both a grid and an owningMap. Placing, clearing and panning report
 * themselves through noteCellsChanged. saveBody and loadBody walk the grid in one shared order,
 * and loadBody refills it through the same setters; loadTileLayer and saveTileLayer wrap this for
 * a layer's own file.
 */
#include "plx/tiles/plxTileLayer.h"

#include <algorithm>
#include <cmath>

#include "plx/content/plxAnimationDatablock.h"
#include "plx/content/plxContentStream.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/tiles/plxTileFiles.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxTileLayer);

namespace
{
// Turns null into the empty string, so script and custom data set through it can be written and
// compared without a null check.
const char* interned(const char* text)
{
   return StringTable->insert(text ? text : "", true);
}

bool isSet(InternedString text)
{
   return text && *text;
}
}

plxTileLayer::plxTileLayer()
{
   // A layer only receives collisions.
   setCollisionActiveSend(false);
}

plxTileLayer::plxTileLayer(plxTileMap* map) : plxTileLayer()
{
   owningMap = map;
}

// clearTile hands nodes back to owningMap on the way, so that pointer must be null or still point
// to a living map here.
plxTileLayer::~plxTileLayer()
{
   freeGrid();
}

void plxTileLayer::declareFields()
{
   Parent::declareFields();
   addAccessorField("LayerFile", TypeString, Offset(layerFile, plxTileLayer),
                    [](void* o, const char* d) {
                       // The pointer is taken as a SimObject first and only then cast down,
                       // because a direct cast from void* would skip any base class adjustment.
                       // setLayerFile stores the name itself and may load a whole file doing so.
                       static_cast<plxTileLayer*>(static_cast<SimObject*>(o))->setLayerFile(d);
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify);
}

void plxTileLayer::onRemove()
{
   // Tiles go before the Parent's removal, so their nodes return to the map while the layer is
   // still registered. The empty grid itself stays until freeGrid.
   clearLayer();
   Parent::onRemove();
}

// ==========================================================================
// Grid
// ==========================================================================
bool plxTileLayer::isValidGrid(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the
   // limit. The finite checks keep infinity out, which the test for greater than zero would let
   // through.
   return countX >= 1 && countY >= 1 && U64(countX) * countY <= MaxCells && std::isfinite(sizeX) &&
          std::isfinite(sizeY) && sizeX > 0.0f && sizeY > 0.0f;
}

void plxTileLayer::freeGrid()
{
   // Has to run while tiles and both counts still describe the old grid, since it finds the tiles
   // to delete through them.
   clearLayer();
   delete[] tiles;
   tiles = nullptr;
   tileCountX = tileCountY = 0;
   lastPlacement = Placement();
   bodyReach = 1.0f;
   testEveryBody = false;
}

bool plxTileLayer::createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   // Checked before anything is freed, so refused values leave the present grid and its tiles
   // alone.
   if (!isValidGrid(countX, countY, sizeX, sizeY))
      return false;
   noteCellsChanged();
   freeGrid();
   // The trailing parentheses set each cell to null, which is how an empty cell is marked.
   tiles = new TileObject*[U64(countX) * countY]();
   tileCountX = countX;
   tileCountY = countY;
   tileSizeX = sizeX;
   tileSizeY = sizeY;
   return true;
}

// Tiles inside both the old and the new grid keep their cell and their settings; the others are
// deleted. An unchanged size, a missing grid or too many cells gives false without a warning.
bool plxTileLayer::resizeLayer(U32 newCountX, U32 newCountY)
{
   if (newCountX == 0 || newCountY == 0) {
      Con::warnf("plxTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
      return false;
   }
   if (!tiles || (newCountX == tileCountX && newCountY == tileCountY))
      return false;
   if (U64(newCountX) * newCountY > MaxCells)
      return false;
   noteCellsChanged();
   TileObject** grown = new TileObject*[U64(newCountX) * newCountY]();
   // Going from 4 by 3 to 2 by 5 keeps 2 columns and 3 rows, so six cells are carried over and the
   // new rows 3 and 4 start empty.
   const U32 keepX = std::min(newCountX, tileCountX);
   const U32 keepY = std::min(newCountY, tileCountY);
   for (U32 y = 0; y < keepY; y++)
      for (U32 x = 0; x < keepX; x++) {
         // The new grid is indexed with its own width: with 2 columns, cell (1, 2) lands at 1 + 2
         // * 2 = 5. The old slot is set to null so that the clearLayer below does not delete a
         // tile that has moved.
         grown[x + y * newCountX] = cell(S32(x), S32(y));
         cell(S32(x), S32(y)) = nullptr;
      }
   // What is left on the old grid falls outside the new one.
   clearLayer();
   // The counts change only after clearLayer has walked the old array with the old ones.
   delete[] tiles;
   tiles = grown;
   tileCountX = newCountX;
   tileCountY = newCountY;
   return true;
}

void plxTileLayer::clearLayer()
{
   if (!tiles)
      return;
   for (U32 y = 0; y < tileCountY; y++)
      for (U32 x = 0; x < tileCountX; x++)
         clearTile(S32(x), S32(y));
}

bool plxTileLayer::setTileSize(F32 sizeX, F32 sizeY)
{
   if (!isValidGrid(1, 1, sizeX, sizeY)) {
      Con::warnf("plxTileLayer::setTileSize() - Invalid tile size (%f, %f) ignored!", F64(sizeX), F64(sizeY));
      return false;
   }
   tileSizeX = sizeX;
   tileSizeY = sizeY;
   const U64 count = U64(tileCountX) * tileCountY;
   // Bodies hold their own copy of the tile size, so those already placed must be told; tiles
   // placed later take it in placeTile.
   for (U64 i = 0; tiles && i < count; i++)
      if (tiles[i])
         tiles[i]->physics.setSize(plxVector(sizeX, sizeY));
   return true;
}

bool plxTileLayer::validPosition(S32 x, S32 y) const
{
   // The cast makes a negative index huge, -1 becoming 4294967295, so one comparison covers both
   // ends of the range.
   return tiles && U32(x) < tileCountX && U32(y) < tileCountY;
}

// True means only that the position is on the grid: an empty cell also gives true, with a null
// tile. On false the caller's pointer is left untouched, so callers start it at null.
bool plxTileLayer::getTileObject(S32 x, S32 y, TileObject*& tile) const
{
   if (!validPosition(x, y))
      return false;
   tile = cell(x, y);
   return true;
}

// Clearing an empty cell succeeds and reports no change; only a position off the grid gives false.
bool plxTileLayer::clearTile(S32 x, S32 y)
{
   if (!validPosition(x, y))
      return false;
   TileObject*& slot = cell(x, y);
   if (TileObject* tile = slot) {
      noteCellsChanged();
      // Emptied before the node is released and the tile deleted, so nothing that looks at the
      // grid meanwhile finds a tile on its way out.
      slot = nullptr;
      if (owningMap)
         owningMap->releaseTileNode(tile->tileNode);
      delete tile;
   }
   return true;
}

// ==========================================================================
// Placing tiles
// ==========================================================================
namespace
{
// These requests carry each setter's arguments through placeTile's void pointer, since a plain
// function pointer cannot capture them. They live on the setter's stack and are valid only during
// that call.
struct StaticRequest
{
   plxImageMapDatablock* imageMap;
   U32 frame;
};
struct AnimatedRequest
{
   plxAnimationDatablock* animation;
   const char* name;
   bool unique;
};
struct ActiveRequest
{
   const char* className;
   const char* datablockName;
};
}

// Puts a new tile into a cell, with find supplying the node for it. Flips, the collision flag,
// script and custom data pass from the old tile to the new one, and so does the collision polygon
// if the old tile received collisions. If find returns null the cell ends up empty, as the old
// tile is gone by then.
bool plxTileLayer::placeTile(S32 x, S32 y, const char* method,
                             plxTileMap::cRootTileNode* (*find)(plxTileLayer&, void*), void* data)
{
   if (!validPosition(x, y) || !owningMap) {
      Con::warnf("plxTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, x, y);
      return false;
   }
   bool flipX = false, flipY = false, receive = false;
   InternedString script = nullptr, custom = nullptr;
   Vector<plxVector> poly;
   // Saved now because clearTile deletes the old tile together with its physics. The polygon is
   // copied into a vector, and the two texts are interned, so both outlast it.
   if (TileObject* old = cell(x, y)) {
      flipX = old->flipX;
      flipY = old->flipY;
      receive = old->receiveCollision;
      script = old->script;
      custom = old->customData;
      if (receive)
         poly = old->physics.getCollisionPolyBasis();
   }
   clearTile(x, y);
   plxTileMap::cRootTileNode* node = find(*this, data);
   if (!node)
      return false;
   // One reference per cell, matched by releaseTileNode in clearTile. saveBody also reads this
   // count to tell a shared animation from a single one.
   node->referenceCount++;
   noteCellsChanged();
   TileObject* tile = new TileObject;
   // No query placed it yet.
   tile->collisionStamp = placementClock;
   tile->tileNode = node;
   char reference[32];
   Str::format(reference, sizeof(reference), "%d %d", x, y);
   tile->physics.initialise(this, reference);
   // Starting values for the body: immovable, tile sized and four-edged. A polygon carried over
   // from the old tile replaces the last of these below, and in loadBody the stored physics record
   // is read over them afterwards.
   tile->physics.setAutoMassInertia(false);
   tile->physics.setImmovable(true);
   tile->physics.setSize(plxVector(tileSizeX, tileSizeY));
   tile->physics.setCollisionPolyPrimitive(4);
   tile->physics.setCollisionDetection(plxDetectPolygon);
   tile->script = interned("");
   tile->customData = interned("");
   cell(x, y) = tile;

   tile->flipX = flipX;
   tile->flipY = flipY;
   tile->receiveCollision = receive;
   // Both are null when the cell was empty before, and interned makes them empty strings.
   tile->script = interned(script);
   tile->customData = interned(custom);
   // Needs at least one point; without a carried polygon the four-edged one stays.
   if (receive && !poly.empty())
      tile->physics.setCollisionPolyCustom(poly.size(), poly.address());
   return true;
}

// Cells showing the same image map and frame share one node, which is created on first use. A bad
// name or frame empties the cell as well as giving false.
bool plxTileLayer::setStaticTile(S32 x, S32 y, const char* name, U32 frame)
{
   StaticRequest request{nullptr, frame};
   auto find = [](plxTileLayer& layer, void* d) -> plxTileMap::cRootTileNode* {
      StaticRequest& r = *static_cast<StaticRequest*>(d);
      plxTileMap* map = layer.owningMap;
      plxTileMap::cStaticTileNode* node = map->findStaticTileNode(r.imageMap, r.frame);
      if (!node) {
         node = map->createStaticTileNode();
         node->imageMap = r.imageMap;
         node->frame = r.frame;
      }
      return node;
   };
   // With a bad position or no map these checks are skipped and imageMap stays null. That null
   // goes unused, because placeTile warns and returns before it calls find.
   if (validPosition(x, y) && owningMap) {
      plxImageMapDatablock* map = plxImageMapDatablock::findValid(name, "plxTileLayer::setStaticTile()");
      if (!map) {
         clearTile(x, y);
         return false;
      }
      if (frame >= map->getImageMapFrameCount()) {
         clearTile(x, y);
         Con::warnf("plxTileLayer::setStaticTile() - Invalid Frame selected for plxImageMapDatablock Datablock! (%s, %d)",
                    name, S32(frame));
         return false;
      }
      request.imageMap = map;
   }
   return placeTile(x, y, "setStaticTile", find, &request);
}

// Without forceUnique, cells with the same animation share a node and its controller, so they play
// in step; forceUnique gives the cell a node of its own. An invalid animation empties the cell.
bool plxTileLayer::setAnimatedTile(S32 x, S32 y, const char* name, bool forceUnique)
{
   AnimatedRequest request{nullptr, name, forceUnique};
   auto find = [](plxTileLayer& layer, void* d) -> plxTileMap::cRootTileNode* {
      AnimatedRequest& r = *static_cast<AnimatedRequest*>(d);
      plxTileMap* map = layer.owningMap;
      plxTileMap::cAnimationTileNode* node = r.unique ? nullptr : map->findAnimationTileNode(r.animation);
      return node ? node : map->createAnimationTileNode(r.name);
   };
   if (validPosition(x, y) && owningMap) {
      plxAnimationDatablock* animation = dynamic_cast<plxAnimationDatablock*>(Sim::findObject(name));
      if (!animation || !animation->getIsValid()) {
         clearTile(x, y);
         Con::warnf("plxTileLayer::setAnimatedTile() - Invalid plxAnimationDatablock datablock (%s)", name);
         return false;
      }
      request.animation = animation;
   }
   return placeTile(x, y, "setAnimatedTile", find, &request);
}

// Creates a new node for each call instead of searching for one to share. Returns the new tile
// object's id, or 0 when the placing failed, which is the value loadBody tests.
S32 plxTileLayer::setActiveTile(S32 x, S32 y, const char* className, const char* datablockName)
{
   ActiveRequest request{className, datablockName};
   auto find = [](plxTileLayer& layer, void* d) -> plxTileMap::cRootTileNode* {
      ActiveRequest& r = *static_cast<ActiveRequest*>(d);
      plxTileMap::cRootTileNode* node = layer.owningMap->createActiveTileNode(r.className, r.datablockName);
      if (!node)
         Con::warnf("plxTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
      return node;
   };
   if (!placeTile(x, y, "setActiveTile", find, &request))
      return 0;
   plxActiveTile* tile = activeTileAt(x, y);
   return tile ? S32(tile->getId()) : 0;
}

// ==========================================================================
// Cell settings and queries
// ==========================================================================
plxTileLayer::TileObject* plxTileLayer::settingCell(const char* method, S32 x, S32 y) const
{
   if (!validPosition(x, y)) {
      Con::warnf("plxTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, x, y);
      return nullptr;
   }
   TileObject* tile = cell(x, y);
   if (!tile)
      Con::warnf("plxTileLayer::%s() - Empty Tile Position! (%d, %d)", method, x, y);
   return tile;
}

bool plxTileLayer::setTileScript(S32 x, S32 y, const char* text)
{
   TileObject* tile = settingCell("setTileScript", x, y);
   if (!tile)
      return false;
   tile->script = interned(text);
   // A new script starts as not yet actioned, whatever became of the one before.
   tile->scriptActioned = false;
   return true;
}

bool plxTileLayer::setTileCustomData(S32 x, S32 y, const char* text)
{
   TileObject* tile = settingCell("setTileCustomData", x, y);
   if (!tile)
      return false;
   tile->customData = interned(text);
   return true;
}

bool plxTileLayer::setTileCollisionActive(S32 x, S32 y, bool on)
{
   TileObject* tile = settingCell("setTileCollisionActive", x, y);
   if (!tile)
      return false;
   // Where the queries so far left its body.
   catchUpPlacement(x, y, tile);
   tile->receiveCollision = on;
   noteCellsChanged();
   return true;
}

bool plxTileLayer::setTileCollisionPolyPrimitive(S32 x, S32 y, U32 edges)
{
   TileObject* tile = settingCell("setTileCollisionPolyPrimitive", x, y);
   if (!tile)
      return false;
   // Accepts 1 up to plxPhysics::MaxPolygonVertices edges; a refused count leaves the old polygon
   // in place.
   if (edges == 0) {
      Con::warnf("plxTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", S32(edges));
      return false;
   }
   if (edges > plxPhysics::MaxPolygonVertices) {
      Con::warnf("plxTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 S32(edges), S32(plxPhysics::MaxPolygonVertices));
      return false;
   }
   tile->physics.setCollisionPolyPrimitive(edges);
   noteCellsChanged();
   return true;
}

bool plxTileLayer::setTileCollisionPolyCustom(S32 x, S32 y, U32 count, const plxVector* points)
{
   TileObject* tile = settingCell("setTileCollisionPolyCustom", x, y);
   if (!tile)
      return false;
   // Every point is tested before the polygon is touched, so one bad point leaves the old shape
   // whole. Coordinates are relative to the tile, with -1 and 1 themselves allowed.
   for (U32 i = 0; i < count; i++)
      if (std::fabs(points[i].x) > 1.0f || std::fabs(points[i].y) > 1.0f) {
         Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    points[i].x, points[i].y);
         return false;
      }
   tile->physics.setCollisionPolyCustom(count, points);
   noteCellsChanged();
   return true;
}

bool plxTileLayer::setTileCollisionScale(S32 x, S32 y, F32 scaleX, F32 scaleY)
{
   TileObject* tile = settingCell("setTileCollisionScale", x, y);
   if (!tile)
      return false;
   // Written as a negated comparison so that NaN is refused too. With the next test this leaves
   // scales above 0 and up to 1: 0.5 passes, 0 and 1.5 do not.
   if (!(scaleX > 0.0f) || !(scaleY > 0.0f)) {
      Con::warnf("plxTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.", scaleX,
                 scaleY);
      return false;
   }
   if (scaleX > 1.0f || scaleY > 1.0f) {
      Con::warnf("plxTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.", scaleX,
                 scaleY);
      return false;
   }
   tile->physics.setCollisionPolyScale(plxVector(scaleX, scaleY));
   noteCellsChanged();
   return true;
}

bool plxTileLayer::setTileFlip(S32 x, S32 y, bool flipX, bool flipY)
{
   TileObject* tile = settingCell("setTileFlip", x, y);
   if (!tile)
      return false;
   tile->flipX = flipX;
   tile->flipY = flipY;
   noteCellsChanged();
   return true;
}

// The kind is checked before the static cast, which would otherwise treat another node type as an
// active one. The result can be null even for an active node, once a script has deleted its tile
// object.
plxActiveTile* plxTileLayer::activeTileAt(S32 x, S32 y) const
{
   TileObject* tile = nullptr;
   if (!getTileObject(x, y, tile) || !tile || tile->tileNode->nodeKind != plxTileMap::ActiveNode)
      return nullptr;
   return static_cast<plxTileMap::cActiveTileNode*>(tile->tileNode)->activeTile;
}

U32 plxTileLayer::getTileType(S32 x, S32 y) const
{
   TileObject* tile = nullptr;
   // Both an empty cell and a position off the grid answer 3.
   return getTileObject(x, y, tile) && tile ? tile->tileNode->nodeKind : 3;
}

const char* plxTileLayer::getTileScript(S32 x, S32 y) const
{
   TileObject* tile = nullptr;
   // Empty text is reported as null, just like an empty cell or a bad position.
   return getTileObject(x, y, tile) && tile && isSet(tile->script) ? tile->script : nullptr;
}

const char* plxTileLayer::getTileCustomData(S32 x, S32 y) const
{
   TileObject* tile = nullptr;
   return getTileObject(x, y, tile) && tile && isSet(tile->customData) ? tile->customData : nullptr;
}

// ==========================================================================
// Layer settings and tick
// ==========================================================================
bool plxTileLayer::setPanPosition(F32 x, F32 y)
{
   // Refusing NaN and infinity here also guards loadBody, which passes the stored values through
   // this setter and fails if they are refused.
   if (!std::isfinite(x) || !std::isfinite(y)) {
      Con::warnf("plxTileLayer::setPanPosition() - Invalid pan position (%f, %f) ignored!", F64(x), F64(y));
      return false;
   }
   panX = x;
   panY = y;
   noteCellsChanged();
   return true;
}

bool plxTileLayer::setAutoPan(F32 x, F32 y)
{
   if (!std::isfinite(x) || !std::isfinite(y)) {
      Con::warnf("plxTileLayer::setAutoPan() - Invalid auto-pan speed (%f, %f) ignored!", F64(x), F64(y));
      return false;
   }
   autoPanX = x;
   autoPanY = y;
   return true;
}

// Angle 0 gives (0, -speed), which is up when y points down, and 90 gives (speed, 0). An angle or
// speed that is not finite ends in setAutoPan's refusal.
bool plxTileLayer::setAutoPanPolar(F32 angleDegrees, F32 speed)
{
   const F32 angle = angleDegrees * F32(M_PI / 180.0);
   return setAutoPan(std::sin(angle) * speed, -std::cos(angle) * speed);
}

// Starts the tiles afresh without moving or replacing them: scripts count as not yet actioned,
// animations return to frame 0 and active tiles run setupTile again. A layer without a grid passes
// through untouched.
void plxTileLayer::resetLayer()
{
   const U64 count = U64(tileCountX) * tileCountY;
   for (U64 i = 0; tiles && i < count; i++) {
      TileObject* tile = tiles[i];
      if (!tile)
         continue;
      tile->scriptActioned = false;
      if (tile->tileNode->nodeKind == plxTileMap::AnimatedNode)
         static_cast<plxTileMap::cAnimationTileNode*>(tile->tileNode)->controller->setAnimationFrame(0);
      else if (tile->tileNode->nodeKind == plxTileMap::ActiveNode)
         if (plxActiveTile* active = static_cast<plxTileMap::cActiveTileNode*>(tile->tileNode)->activeTile)
            active->setupTile();
   }
}

void plxTileLayer::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   // Speeds below 0.0001 count as standing still, so a resting layer does not report a change on
   // each step. Each axis is tested on its own again below.
   if (std::fabs(autoPanX) >= 0.0001f || std::fabs(autoPanY) >= 0.0001f)
      noteCellsChanged();
   // A speed of 10 and a step of 0.03 add 0.3. The pan is not wrapped here, whatever the wrap
   // flags say.
   if (std::fabs(autoPanX) >= 0.0001f)
      panX += elapsed * autoPanX;
   if (std::fabs(autoPanY) >= 0.0001f)
      panY += elapsed * autoPanY;
   if (cursorIconActive) {
      blinkTimer -= elapsed;
      if (blinkTimer <= 0.0f) {
         // Restarts the full interval and drops the overshoot: a timer at 0.01 with a step of 0.03
         // goes back to blinkTime, not to blinkTime less 0.02.
         blinkTimer = blinkTime;
         cursorShown = !cursorShown;
      }
   }
   Parent::integrateObject(sceneTime, elapsed, debugStats);
}

// ==========================================================================
// The "2DTL" stream
// ==========================================================================
const plxVersionTable<plxTileLayer>& plxTileLayer::streamVersionTable()
{
   static const plxVersionHandler<plxTileLayer> rows[] = {
      {2, true, &plxTileLayer::loadVersion2, &plxTileLayer::saveBody},
      {3, false, &plxTileLayer::loadVersion3, &plxTileLayer::saveBody},
   };
   static const plxVersionTable<plxTileLayer> table{"plxTileLayer", plxHeaderId("2DTL"), rows, 2};
   return table;
}

bool plxTileLayer::saveStream(Stream& stream, U32 key, S32 id)
{
   // A layer already written under this key is not written twice, and that still counts as
   // success.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxTileLayer::loadStream(Stream& stream, const plxLoadContext& context)
{
   // Reads the Parent's record first, in the order saveStream wrote it; the layer's own record
   // begins where that one ends.
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

bool plxTileLayer::saveBody(plxTileLayer& o, Stream& s, U32 key, S32 id)
{
   // loadBody reads these fields in exactly this order and these types, so a change here needs a
   // matching one there and a version that tells the records apart.
   if (!s.write(o.tileCountX) || !s.write(o.tileCountY) || !s.write(o.tileSizeX) || !s.write(o.tileSizeY) ||
       !s.write(o.wrapX) || !s.write(o.wrapY) || !s.write(o.panX) || !s.write(o.panY) || !s.write(o.autoPanX) ||
       !s.write(o.autoPanY))
      return false;
   // Goes column by column, so a 2 by 2 grid is written as (0,0), (0,1), (1,0), (1,1). The
   // position itself is not stored, so loadBody depends on the same order.
   for (U32 x = 0; x < o.tileCountX; x++)
      for (U32 y = 0; y < o.tileCountY; y++) {
         TileObject* tile = o.tiles ? o.cell(S32(x), S32(y)) : nullptr;
         // Written for empty cells too. loadBody counts on at least this one byte per cell when it
         // weighs the grid against the stream's length.
         if (!s.write(tile != nullptr))
            return false;
         if (!tile)
            continue;
         plxTileMap::cRootTileNode* node = tile->tileNode;
         if (!s.write(node->nodeKind))
            return false;
         if (node->nodeKind == plxTileMap::StaticNode) {
            auto* n = static_cast<plxTileMap::cStaticTileNode*>(node);
            plxImageMapDatablock* map = n->imageMap.getValid();
            if (!s.writeString(map ? plxContentStream::storedName(map) : "") || !s.write(n->frame))
               return false;
         } else if (node->nodeKind == plxTileMap::AnimatedNode) {
            auto* n = static_cast<plxTileMap::cAnimationTileNode*>(node);
            plxAnimationDatablock* animation = n->controller->getAnimation();
            // The name is what finds the animation again on loading. The flag after it comes from
            // the reference count: a node used by one cell writes true, one shared by two writes
            // false.
            const char* name = animation ? plxContentStream::storedName(animation) : "";
            if (!s.writeString(name) || !s.write(bool(node->referenceCount <= 1)))
               return false;
         } else {
            plxActiveTile* active = static_cast<plxTileMap::cActiveTileNode*>(node)->activeTile;
            // A tile a script deleted leaves nothing that could be read back.
            if (!active)
               return false;
            // An active tile is stored as class name, datablock name and then its own record. A
            // missing datablock or one without a name is written as an empty name.
            const SimObject* block = active->getActiveDatablock();
            if (!s.writeString(active->getClassName()) ||
                !s.writeString(block && block->getName() ? block->getName() : "") || !active->saveStream(s, key, id))
               return false;
         }
         // Brings the body up to date first, as its stored placement may lag behind; the physics
         // record would otherwise hold the older one.
         o.catchUpPlacement(S32(x), S32(y), tile);
         if (!tile->physics.saveStream(s, key, id) || !s.writeString(tile->customData ? tile->customData : "") ||
             !s.writeString(tile->script ? tile->script : "") || !s.write(tile->scriptActioned) ||
             !s.write(tile->receiveCollision) || !s.write(tile->flipX) || !s.write(tile->flipY))
            return false;
      }
   return true;
}

bool plxTileLayer::loadBody(plxTileLayer& o, Stream& s, const plxLoadContext& context, bool hasCustomData)
{
   // Read into locals, so a stream that ends early or names an impossible grid fails before the
   // present layer is touched. Once createLayer has run the old tiles are gone, and a later
   // failure leaves the cells loaded so far.
   U32 countX = 0, countY = 0;
   F32 sizeX = 0, sizeY = 0, panX = 0, panY = 0, autoX = 0, autoY = 0;
   bool wrapX = false, wrapY = false;
   if (!s.read(&countX) || !s.read(&countY) || !s.read(&sizeX) || !s.read(&sizeY) || !s.read(&wrapX) ||
       !s.read(&wrapY) || !s.read(&panX) || !s.read(&panY) || !s.read(&autoX) || !s.read(&autoY))
      return false;
   // Counts and sizes come from outside: a grid that cannot be held or drawn,
   // or one with more cells than the stream has bytes (every cell takes at
   // least its presence flag), fails the load before it is made.
   if (!s.canHold(U64(countX) * countY, 1) || !o.createLayer(countX, countY, sizeX, sizeY))
      return false;
   o.setWrap(wrapX, wrapY);
   if (!o.setPanPosition(panX, panY) || !o.setAutoPan(autoX, autoY))
      return false;
   for (U32 x = 0; x < countX; x++)
      for (U32 y = 0; y < countY; y++) {
         bool present = false;
         if (!s.read(&present))
            return false;
         // The flag is the whole record of an empty cell, and createLayer has already made the
         // cell null.
         if (!present)
            continue;
         U32 kind = 0;
         if (!s.read(&kind))
            return false;
         char name[256];
         bool placed = false;
         if (kind == plxTileMap::StaticNode) {
            U32 frame = 0;
            // The order of the && chain matters: name and frame are read as they were stored, and
            // the tile is placed only if both reads worked. The animated and active kinds follow
            // the same pattern.
            placed = plxContentStream::readName(s, name) && s.read(&frame) &&
                     o.setStaticTile(S32(x), S32(y), name, frame);
         } else if (kind == plxTileMap::AnimatedNode) {
            bool unique = false;
            placed = plxContentStream::readName(s, name) && s.read(&unique) &&
                     o.setAnimatedTile(S32(x), S32(y), name, unique);
         } else if (kind == plxTileMap::ActiveNode) {
            char datablock[256];
            plxActiveTile* active = nullptr;
            if (plxContentStream::readName(s, name) && plxContentStream::readName(s, datablock) &&
                o.setActiveTile(S32(x), S32(y), name, datablock) != 0)
               active = o.activeTileAt(S32(x), S32(y));
            // The tile object must exist before its record can be read, since its class decides
            // how much of the stream that record takes.
            placed = active && active->loadStream(s, context);
         }
         // Any other kind names no tile that could be placed: the load fails.
         if (!placed)
            return false;
         // Not null here, because placed is true only after a setter has filled this cell.
         TileObject* tile = o.cell(S32(x), S32(y));
         char custom[256] = "", script[256];
         // Replaces the starting body and flags that placeTile gave the tile. Records without
         // custom data have no string at this point, so reading one would swallow the script;
         // custom then stays empty.
         if (!tile->physics.loadStream(s, context) || (hasCustomData && !plxContentStream::readName(s, custom)) ||
             !plxContentStream::readName(s, script) || !s.read(&tile->scriptActioned) ||
             !s.read(&tile->receiveCollision) || !s.read(&tile->flipX) || !s.read(&tile->flipY))
            return false;
         tile->customData = interned(custom);
         tile->script = interned(script);
         // Called once the stored body has replaced the one made by placeTile.
         o.noteLoadedBody(tile->physics);
      }
   return true;
}

// ==========================================================================
// Tile layer files
// ==========================================================================
bool plxTileLayer::loadTileLayer(const char* path)
{
   if (!owningMap) {
      Con::errorf("Cannot load tile layer! Layer not in a valid tile map.");
      return false;
   }
   // Runs before the file is opened, so the layer loses its tiles even when the load then fails.
   // The layerFile name changes only on success.
   clearLayer();
   // Stays in scope until the return, so deletions caused by the load are still deferred while
   // resetLayer runs.
   Sim::DeleteGuard guard;
   if (!plxLoadTileFile(*this, getSceneGraph(), path,
                        {"plxTileLayer::loadTileLayer() - Could not open File '%s' for Tile Layer Load.",
                         "plxTileLayer::loadTileLayer() - Could not read File '%s' for Tile Layer Load."}))
      return false;
   // Also clears the scriptActioned flags just read from the file, so a layer loaded this way
   // starts with its scripts not yet actioned.
   resetLayer();
   layerFile = fieldText(path);
   return true;
}

bool plxTileLayer::saveTileLayer(const char* path)
{
   if (!owningMap)
      return false;
   // The scene comes from the owning map and supplies the serialise key for the save.
   plxSceneGraph* scene = owningMap->getSceneGraph();
   if (!scene) {
      Con::warnf("plxTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
      return false;
   }
   if (!plxSaveTileFile(*this, *scene, path,
                        {"plxTileLayer::saveTileLayer() - Could not open File '%s' for Tile Layer Save.",
                         "plxTileLayer::saveTileLayer() - Could not save to File '%s' for Tile Layer Save."}))
      return false;
   // The script callback runs before layerFile is updated, so it still sees the earlier name.
   Con::executefObject(this, 1, "onLayerSaved");
   layerFile = fieldText(path);
   return true;
}

// Setting the field can load the file, not just keep its name. A single dash clears the name and
// leaves the tiles alone. Otherwise a tile map is looked for in the layer's own scene, then in the
// scene added last; with no map the name is kept and nothing loads.
void plxTileLayer::setLayerFile(const char* value)
{
   if (!value)
      value = "";
   if (Str::compareNoCase(value, "-") == 0) {
      layerFile = StringTable->insert("");
      return;
   }
   plxTileMap* map = nullptr;
   plxSceneGraph* scene = getSceneGraph();
   if (scene && *value)
      map = dynamic_cast<plxTileMap*>(scene->getGlobalTileMap());
   if (!map) {
      plxSceneGraph* last = plxSceneGraph::getLastAddedSceneGraph();
      map = last ? dynamic_cast<plxTileMap*>(last->getGlobalTileMap()) : nullptr;
   }
   if (!map) {
      layerFile = fieldText(value);
      if (*value)
         Con::warnf("plxTileLayer - LayerFile '%s' loads no tiles: there is no tile map to hold the layer (its scene's "
                    "getGlobalTileMap() answers 0, as it does once clearScene or loadScene has deleted the scene's "
                    "own tile map). The name is kept.",
                    value);
      return;
   }
   // Drops the old tiles and leaves a valid 1 by 1 grid, so the layer has one even if the load
   // fails before making its own.
   freeGrid();
   createLayer(1, 1, 1.0f, 1.0f);
   // Joining the map comes before the load, because loadTileLayer refuses a layer without an
   // owningMap. A layer already in this map is not added twice.
   if (owningMap != map)
      map->addTileLayer(this);
   loadTileLayer(value);
}
