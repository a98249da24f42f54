#pragma once
// A scene object that owns tile layers and the tile nodes their cells share.
// It is never drawn: each tick it hides itself and advances the shared
// animation controllers, so every cell of one animation stays in step.
#include "plx/content/plxAnimationController.h"
#include "plx/content/plxImageMapHandle.h"
#include "plx/core/plxSceneObject.h"
#include "plx/tiles/plxActiveTile.h"

class plxTileLayer;

class plxTileMap : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   enum NodeKind : U32 { StaticNode = 0, AnimatedNode = 1, ActiveNode = 2 };

   struct cRootTileNode
   {
      explicit cRootTileNode(U32 kind) : nodeKind(kind) {}
      virtual ~cRootTileNode() = default;
      U32 nodeKind;
      U32 referenceCount = 0;
   };
   struct cStaticTileNode : cRootTileNode
   {
      cStaticTileNode() : cRootTileNode(StaticNode) {}
      plxImageMapHandle imageMap;
      U32 frame = 0;
   };
   struct cAnimationTileNode : cRootTileNode
   {
      cAnimationTileNode() : cRootTileNode(AnimatedNode) {}
      ~cAnimationTileNode() override { delete controller; }
      plxAnimationController* controller = nullptr;
   };
   struct cActiveTileNode : cRootTileNode
   {
      cActiveTileNode() : cRootTileNode(ActiveNode) {}
      // Empties itself when a script deletes the tile.
      SimObjectPtr<plxActiveTile> activeTile;
   };

   plxTileMap();
   ~plxTileMap() override;
   DECLARE_CONOBJECT(plxTileMap);

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   /// The most layers a map's record holds: each is a scene object, so a
   /// read refuses more, and a save refuses a map that has more.
   static constexpr U32 kMaxStreamLayers = 4096;

   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;
   bool fitsStream(const char* who) const override;

   // Node services for the layers.
   cStaticTileNode* createStaticTileNode();
   cAnimationTileNode* createAnimationTileNode(const char* animationName);
   cRootTileNode* createActiveTileNode(const char* className, const char* datablockName);
   cStaticTileNode* findStaticTileNode(plxImageMapDatablock* imageMap, U32 frame) const;
   cAnimationTileNode* findAnimationTileNode(plxAnimationDatablock* animation) const;
   void releaseTileNode(cRootTileNode* node);

   // Layer list.
   S32 createTileLayer(U32 tileCountX, U32 tileCountY, F32 tileSizeX, F32 tileSizeY);
   void addTileLayer(plxTileLayer* layer);
   void removeTileLayer(plxTileLayer* layer);
   void deleteTileLayer(S32 index);
   void deleteTileLayerId(S32 id);
   void deleteAllLayers();
   S32 getTileLayer(S32 index) const;
   U32 getTileLayerCount() const { return tileLayers.size(); }
   plxTileLayer* getTileLayerObject(U32 index) const { return tileLayers[index]; }
   void setAllLayersToParent();

   bool loadTileMap(const char* path);
   bool saveTileMap(const char* path);
   bool loadTileMapDataBlock(const char* datablockName);

   U32 getTileNodeCount() const { return tileNodes.size(); }
   U32 getAnimationControllerCount() const { return animationControllers.size(); }
   U32 getActiveTileCount() const { return activeTiles.size(); }

private:
   static bool saveVersion2(plxTileMap& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion2(plxTileMap& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxTileMap>& streamVersionTable();
   void adoptLayer(plxTileLayer* layer);

   Vector<plxTileLayer*> tileLayers;
   Vector<cRootTileNode*> tileNodes;
   Vector<plxAnimationController*> animationControllers;
   // The node of each active tile, which holds the tile's self-clearing
   // pointer (a list of plain pointers would dangle after a script delete).
   Vector<cActiveTileNode*> activeTiles;
   U32 serialiseKey = 0;
};
