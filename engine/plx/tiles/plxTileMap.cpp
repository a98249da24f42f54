/*
 * Keeps the layers of a tile map together with the tile nodes their cells share, and saves, loads
 * and deletes them. Nodes are reference counted: releaseTileNode frees one when its last user lets
 * go, and deleteAllLayers frees what remains after dealing with the layers. Layers join by
 * creation, adoption or loading, and on each of these paths the map asks to be notified of their
 * deletion, so that its list holds no freed layer. integrateObject advances the animations and
 * active tiles. Loading a file first discards the current layers, and the stream part runs through
 * loadStream and the version table.
 */
#include "plx/tiles/plxTileMap.h"

#include "plx/content/plxAnimationDatablock.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/tiles/plxTileFiles.h"
#include "plx/tiles/plxTileLayer.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxTileMap);

namespace
{
// Removal that does not keep order: the last element fills the slot.
template <class T>
bool eraseFast(Vector<T>& list, T value)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == value) {
         // The last element overwrites the match, so erasing B from A, B, C, D leaves A, D, C.
         // When the match is itself the last element, it is assigned to itself and then dropped.
         list[i] = list.last();
         list.pop_back();
         return true;
      }
   return false;
}

template <class T>
S32 indexOf(const Vector<T>& list, T value)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == value)
         return S32(i);
   return -1;
}
}

plxTileMap::plxTileMap()
{
   // The map never collides: its layers do.
   setCollisionActive(false, false);
   setCollisionPhysics(false, false);
   // Never drawn, and hidden again every tick; hidden from the start so that
   // a pick before the scene's first tick does not find it at the origin.
   setVisibleFlag(false);
}

plxTileMap::~plxTileMap()
{
   deleteAllLayers();
}

void plxTileMap::onRemove()
{
   deleteAllLayers();
   Parent::onRemove();
}

// ==========================================================================
// Tile nodes
// ==========================================================================
plxTileMap::cStaticTileNode* plxTileMap::createStaticTileNode()
{
   cStaticTileNode* node = new cStaticTileNode;
   tileNodes.push_back(node);
   return node;
}

plxTileMap::cAnimationTileNode* plxTileMap::createAnimationTileNode(const char* animationName)
{
   cAnimationTileNode* node = new cAnimationTileNode;
   node->controller = new plxAnimationController;
   // The outcome is not checked: a node whose animation cannot be played is still returned, and
   // drawTile skips it while its controller has no animation.
   node->controller->playAnimation(animationName, false, -1, false);
   animationControllers.push_back(node->controller);
   tileNodes.push_back(node);
   return node;
}

plxTileMap::cRootTileNode* plxTileMap::createActiveTileNode(const char* className, const char*)
{
   // The class name may come from a file: only active-tile classes are
   // created, anything else is refused before an object exists.
   AbstractClassRep* rep = className ? AbstractClassRep::findClassRep(className) : nullptr;
   plxActiveTile* tile = nullptr;
   if (rep && rep->isClass("plxActiveTile")) {
      ConsoleObject* object = rep->create();
      tile = dynamic_cast<plxActiveTile*>(object);
      if (!tile)
         delete object;
   }
   if (!tile) {
      Con::warnf("plxTileMap::createActiveTileNode() - Couldn't create plxActiveTile class (%s)",
                 className ? className : "");
      return nullptr;
   }
   if (!tile->registerObject()) {
      delete tile;
      return nullptr;
   }
   tile->setupTile();
   cActiveTileNode* node = new cActiveTileNode;
   node->activeTile = tile;
   // The lists are touched after the tile has registered and run setupTile, so a failure above
   // leaves no entry to undo.
   activeTiles.push_back(node);
   tileNodes.push_back(node);
   return node;
}

// Lets cells with the same picture share one node. The image and the frame both have to match, and
// null means that no such node exists yet.
plxTileMap::cStaticTileNode* plxTileMap::findStaticTileNode(plxImageMapDatablock* imageMap, U32 frame) const
{
   for (cRootTileNode* node : tileNodes) {
      if (node->nodeKind != StaticNode)
         continue;
      cStaticTileNode* s = static_cast<cStaticTileNode*>(node);
      if (s->imageMap.getValid() == imageMap && s->frame == frame)
         return s;
   }
   return nullptr;
}

plxTileMap::cAnimationTileNode* plxTileMap::findAnimationTileNode(plxAnimationDatablock* animation) const
{
   for (cRootTileNode* node : tileNodes) {
      if (node->nodeKind != AnimatedNode)
         continue;
      cAnimationTileNode* a = static_cast<cAnimationTileNode*>(node);
      if (a->controller->getAnimation() == animation)
         return a;
   }
   return nullptr;
}

// Drops one reference and frees the node with the last one: a count of 2 becomes 1 and the node
// stays, while 1 or 0 frees it. An unlisted pointer is compared but not read, so a node that
// deleteAllLayers has already freed is ignored here.
void plxTileMap::releaseTileNode(cRootTileNode* node)
{
   if (!node || indexOf(tileNodes, node) < 0)
      return;
   const U32 before = node->referenceCount;
   if (node->referenceCount)
      node->referenceCount--;
   if (before > 1)
      return;
   if (node->nodeKind == StaticNode)
      static_cast<cStaticTileNode*>(node)->imageMap = nullptr;
   else if (node->nodeKind == AnimatedNode)
      eraseFast(animationControllers, static_cast<cAnimationTileNode*>(node)->controller);
   else if (node->nodeKind == ActiveNode) {
      cActiveTileNode* active = static_cast<cActiveTileNode*>(node);
      // Taken off the list before the tile is deleted, so integrateObject cannot tick it
      // afterwards.
      eraseFast(activeTiles, active);
      if (plxActiveTile* tile = active->activeTile)
         tile->deleteObject();
   }
   eraseFast(tileNodes, node);
   delete node;
}

// ==========================================================================
// Layers
// ==========================================================================
void plxTileMap::adoptLayer(plxTileLayer* layer)
{
   layer->setOwningMap(this);
   layer->setIsChild(true);
   if (plxSceneGraph* scene = getSceneGraph())
      if (layer->getSceneGraph() != scene)
         scene->addToScene(layer);
   deleteNotify(layer);
   tileLayers.push_back(layer);
}

// Returns the object ID of the new layer, or 0 on failure. The checks come before the allocation,
// so a refused request changes nothing.
S32 plxTileMap::createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxTileMap::createTileLayer() - Cannot process without SceneGraph!");
      return 0;
   }
   // Multiplied in 64 bits, because 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
   if (countX < 1 || countY < 1 || U64(countX) * countY > plxTileLayer::MaxCells) {
      Con::warnf("plxTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", S32(countX), S32(countY));
      return 0;
   }
   // The counts have been judged above, so 1 by 1 is passed to test the tile size alone and give
   // it its own warning.
   if (!plxTileLayer::isValidGrid(1, 1, sizeX, sizeY)) {
      Con::warnf("plxTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", sizeX, sizeY);
      return 0;
   }
   plxTileLayer* layer = new plxTileLayer(this);
   layer->createLayer(countX, countY, sizeX, sizeY);
   layer->setIsChild(true);
   if (!layer->registerObject()) {
      delete layer;
      return 0;
   }
   scene->addToScene(layer);
   layer->setLayer(getLayer());
   deleteNotify(layer);
   tileLayers.push_back(layer);
   return S32(layer->getId());
}

void plxTileMap::addTileLayer(plxTileLayer* layer)
{
   // A layer listed twice would leave a dangling entry when it is deleted.
   if (!layer || indexOf(tileLayers, layer) >= 0)
      return;
   // A layer belongs to one map at a time. The old owner has to let it go first, because the
   // layer's cells refer to nodes owned by that map.
   if (plxTileMap* other = layer->getOwningMap())
      other->removeTileLayer(layer);
   adoptLayer(layer);
}

void plxTileMap::removeTileLayer(plxTileLayer* layer)
{
   if (!layer || layer->getOwningMap() != this || indexOf(tileLayers, layer) < 0)
      return;
   layer->setIsChild(false);
   clearNotify(layer);
   // Called while the layer still knows its map, because its cells refer to nodes kept here.
   layer->clearLayer();
   // The last layer moves into the freed index: removing index 0 of three puts the former index 2
   // in its place, so indices held by a caller may now name another layer.
   eraseFast(tileLayers, layer);
   // The layer keeps no pointer to a map that no longer watches it.
   layer->setOwningMap(nullptr);
}

// Covers deletions started elsewhere, since deleteTileLayer cancels the notice before it deletes.
// The ordinary erase keeps the order of the remaining layers.
void plxTileMap::onDeleteNotify(SimObject* object)
{
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(object);
   const S32 index = layer ? indexOf(tileLayers, layer) : -1;
   if (index >= 0 && tileLayers[index]->getId() == object->getId())
      tileLayers.erase(U32(index));
   Parent::onDeleteNotify(object);
}

void plxTileMap::deleteTileLayer(S32 index)
{
   if (index < 0 || U32(index) >= tileLayers.size()) {
      Con::warnf("plxTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", index,
                 S32(tileLayers.size()));
      return;
   }
   plxTileLayer* layer = tileLayers[index];
   // Taken off the list first so the map never walks a layer being freed.
   tileLayers.erase(U32(index));
   clearNotify(layer);
   layer->deleteObject();
}

void plxTileMap::deleteTileLayerId(S32 id)
{
   SimObject* object = Sim::findObject(U32(id));
   if (!object) {
      Con::warnf("plxTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", id);
      return;
   }
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(object);
   // A layer of another map, or an object that is no layer, becomes index -1, which
   // deleteTileLayer refuses with a warning.
   deleteTileLayer(layer ? indexOf(tileLayers, layer) : -1);
}

void plxTileMap::deleteAllLayers()
{
   // Each call shortens the list by one, so index 0 is the next layer until none is left. The
   // layers go first because their cells refer to the nodes freed below.
   while (!tileLayers.empty())
      deleteTileLayer(0);
   // The remaining nodes are freed whatever their count. releaseTileNode is not used, since it
   // would remove entries from the list being walked.
   for (cRootTileNode* node : tileNodes) {
      if (node->nodeKind == ActiveNode)
         if (plxActiveTile* tile = static_cast<cActiveTileNode*>(node)->activeTile)
            tile->deleteObject();
      delete node;
   }
   tileNodes.clear();
   animationControllers.clear();
   activeTiles.clear();
}

S32 plxTileMap::getTileLayer(S32 index) const
{
   if (index < 0 || U32(index) >= tileLayers.size()) {
      Con::warnf("plxTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", index,
                 S32(tileLayers.size()));
      return -1;
   }
   return S32(tileLayers[index]->getId());
}

void plxTileMap::setAllLayersToParent()
{
   for (plxTileLayer* layer : tileLayers) {
      layer->setPositionVector(getPosition());
      layer->setSizeVector(getSize());
      layer->setRotation(getRotation());
   }
}

void plxTileMap::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   setVisibleFlag(false);
   for (U32 i = 0; i < animationControllers.size(); i++)
      animationControllers[i]->updateAnimation(elapsed);
   // The size is read again on each pass, so a tile that changes the list during its tick leaves
   // no stale iterator behind.
   for (U32 i = 0; i < activeTiles.size(); i++)
      if (plxActiveTile* tile = activeTiles[i]->activeTile)
         tile->tickTile(sceneTime, elapsed, debugStats);
   Parent::integrateObject(sceneTime, elapsed, debugStats);
}

// ==========================================================================
// Files
// ==========================================================================
bool plxTileMap::saveTileMap(const char* path)
{
   if (tileLayers.empty()) {
      Con::warnf("plxTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
      return false;
   }
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxTileMap::saveTileMap() - Cannot Save without SceneGraph!");
      return false;
   }
   // Asked before the path is handed on, so a map with too many layers is refused before the file
   // is opened for writing. saveVersion2 asks again for saves that enter through saveStream.
   if (!fitsStream("plxTileMap::saveTileMap()"))
      return false;
   return plxSaveTileFile(*this, *scene, path,
                          {"plxTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.",
                           "plxTileMap::saveTileMap() - Could not Save to Stream '%s' for TileMap Save."});
}

bool plxTileMap::loadTileMap(const char* path)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxTileMap::loadTileMap() - Cannot Load without SceneGraph!");
      return false;
   }
   // The old layers and nodes go before the file is read, so a failed load does not bring them
   // back, and layers read up to the failure stay in the map. The guard is created afterwards, so
   // it does not itself hold up these deletions.
   deleteAllLayers();
   Sim::DeleteGuard guard;
   if (!plxLoadTileFile(*this, scene, path,
                        {"plxTileMap::loadTileMap() - Could not Open File '%s' for TileMap Load.",
                         "plxTileMap::loadTileMap() - Could not Read from Stream '%s' for TileMap Load."}))
      return false;
   for (plxTileLayer* layer : tileLayers) {
      layer->resetLayer();
      layer->setEnabled(true);
      layer->setVisibleFlag(true);
      layer->setModStaticFields(true);
      layer->setModDynamicFields(true);
   }
   setLifetime(0.0f);
   return true;
}

bool plxTileMap::loadTileMapDataBlock(const char* name)
{
   // Checked before the datablock is applied, so a map without a scene is not left configured but
   // unloaded.
   if (!getSceneGraph()) {
      Con::warnf("plxTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
      return false;
   }
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), name))
      Str::format(expanded, sizeof(expanded), "%s", name);
   plxSceneObjectDatablock* datablock = dynamic_cast<plxSceneObjectDatablock*>(Sim::findObject(expanded));
   if (!datablock || !datablock->getIsAdded()) {
      Con::warnf("plxTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", expanded);
      return false;
   }
   applyConfigDatablock(expanded);
   const char* file = datablock->getDataField(StringTable->insert("tilemapFile"), nullptr);
   return loadTileMap(file ? file : "");
}

// ==========================================================================
// The "2DTM" stream
// ==========================================================================
const plxVersionTable<plxTileMap>& plxTileMap::streamVersionTable()
{
   static const plxVersionHandler<plxTileMap> rows[] = {
      {2, false, &plxTileMap::loadVersion2, &plxTileMap::saveVersion2},
   };
   // The 1 is the number of rows, so a further version needs both a new row and a higher count
   // here.
   static const plxVersionTable<plxTileMap> table{"plxTileMap", plxHeaderId("2DTM"), rows, 1};
   return table;
}

bool plxTileMap::saveStream(Stream& stream, U32 key, S32 id)
{
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxTileMap::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

bool plxTileMap::fitsStream(const char* who) const
{
   // The limit is inclusive and loadVersion2 uses the same one, so a map that may be saved is not
   // refused for exceeding it on loading.
   if (tileLayers.size() <= kMaxStreamLayers)
      return true;
   Con::warnf("%s - Cannot save %u tile layers: a tile map file holds at most %u layers!", who, tileLayers.size(),
              kMaxStreamLayers);
   return false;
}

bool plxTileMap::saveVersion2(plxTileMap& o, Stream& s, U32 key, S32 id)
{
   if (!o.fitsStream("plxTileMap::saveStream()") || !s.write(U32(o.tileLayers.size())))
      return false;
   for (plxTileLayer* layer : o.tileLayers)
      if (!layer->saveStream(s, key, id))
         return false;
   return true;
}

bool plxTileMap::loadVersion2(plxTileMap& o, Stream& s, const plxLoadContext& context)
{
   U32 count = 0;
   if (!s.read(&count))
      return false;
   // Each layer is read from the stream, so a count the stream cannot hold
   // fails at its first missing layer; the cap stops a file from asking for
   // an absurd number of objects.
   // Every layer record holds at least its object's serialise ID and two
   // headers, its own and its base's.
   if (count > kMaxStreamLayers || !s.canHold(count, 4 + 8 + 8))
      return false;
   plxSceneGraph* scene = o.getSceneGraph();
   for (U32 i = 0; i < count; i++) {
      plxTileLayer* layer = new plxTileLayer(&o);
      layer->setIsChild(true);
      if (!layer->registerObject()) {
         delete layer;
         return false;
      }
      if (scene)
         scene->addToScene(layer);
      o.deleteNotify(layer);
      // Listed before its data is read, so a layer whose reading fails still belongs to the map
      // and is deleted by deleteAllLayers.
      o.tileLayers.push_back(layer);
      if (!layer->loadStream(s, context))
         return false;
   }
   return true;
}
