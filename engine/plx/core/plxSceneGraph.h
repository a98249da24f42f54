#pragma once
// The 2D scene: the objects that live, move and are drawn together, in the
// order they are stepped; their spatial container; scene time, pause and the
// physics rate; a constant force; the safe-delete queue. The scene ticker
// advances every scene by the elapsed time of each time event.
#include "plx/core/plxDebugStats.h"
#include "plx/core/plxLayerOrder.h"
#include "plx/core/plxNamespaceChain.h"
#include "plx/core/plxSceneContainer.h"
#include "plx/core/plxSceneObject.h"
#include "core/iTickable.h"
#include "sim/simBase.h"

class plxSceneObjectGroup;
class plxSceneWindow;

class plxSceneGraph : public SimSet
{
   typedef SimSet Parent;

public:
   static constexpr U32 MaxLayers = 32;

   plxSceneGraph();
   ~plxSceneGraph() override;
   DECLARE_CONOBJECT(plxSceneGraph);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   /// The script-text save of the set, with the mount links numbered in the
   /// "mountID" and "mountToID" dynamic fields for performPostInit while it
   /// is written.
   WriteShape writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent) override;
   void writeClose(Stream& stream, U32 tabStop, WriteShape shape) override;

   // Scene files: the "2DSG" record with every object's record.
   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);
   bool loadScene(const char* fileName);
   bool saveScene(const char* fileName);
   /// Restores the mounts of a scene rebuilt from script text.
   void performPostInit();

   // Membership.
   void addToScene(plxSceneObject* object);
   void removeFromScene(plxSceneObject* object);
   void addGroupToScene(plxSceneObjectGroup* group);
   void removeGroupFromScene(plxSceneObjectGroup* group);
   void addSceneMember(SimObject* object);
   void removeSceneMember(SimObject* object);
   bool isContained(SimObject* object);
   void clearSceneObjects(bool deleteObjects);
   void addDeleteRequest(plxSceneObject* object);
   void processDeleteRequests(bool force);
   U32 getDeleteRequestCount() const { return deleteRequests.size(); }

   // The step.
   void updateScene(F32 elapsedSeconds);
   void integrateScene(F32 step, plxDebugStats* stats);
   void updateObjectBins(plxSceneObject* object);
   /// Objects at rest: after a step whose passes leave an object with
   /// nothing to do in the steps to come (plxSceneObject::isAtRestAfterStep)
   /// the passes leave it out, without reading it, until a change brings it
   /// back (plxSceneObject::noteStepChange). A scene of thousands of coins
   /// and tiles then costs what its moving objects do. How many are out now.
   U32 getRestingCount() const { return restingCount; }
   /// Brings an object at rest back into the passes.
   void wake(plxSceneObject* object);
   /// Brings every object at rest back: for a change that reaches them all.
   void wakeAll();
   /// With rest refused every object is stepped every step, so that the two
   /// can be compared; refusing it brings every object back.
   void setRestAllowed(bool allowed);

   // Objects.
   /// The scene's own tile map (none while tile maps are absent or after it was deleted).
   SimObject* getGlobalTileMap() const { return tileMap; }
   void getSceneObjects(Vector<plxSceneObject*>& out) const;
   plxSceneObject* getSceneObjectAt(U32 index);
   U32 getSceneObjectCount() const { return objectCount; }
   /// The head of the scene's object list (a circular list of links).
   plxSceneListNode& getObjectListHead() { return listHead; }
   U32 countOwnerManagedObjects() const;
   /// Moves `object` (linked in this scene) with its mounted subtree to stand
   /// directly after `parent`.
   void moveSubtreeAfter(plxSceneObject* object, plxSceneObject* parent);

   // Settings.
   bool initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting);
   void initialiseDefaults() { initialise(20.0f, 256, true, true); }
   void setConstantForceVector(const plxVector& force, bool gravitic);
   const plxVector& getConstantForce() const { return constantForce; }
   bool getConstantForceActive() const { return constantForceActive; }
   bool getConstantForceGravitic() const { return constantForceGravitic; }
   void setScenePause(bool pause) { scenePaused = pause; }
   bool getScenePause() const { return scenePaused; }
   bool setScenePhysicsLimitFPS(F32 fps);
   bool setScenePhysicsTargetFPS(F32 fps);
   bool setScenePhysicsMaxIterations(S32 count);
   void setScenePhysicsFPSActive(bool on) { scenePhysicsFPSActive = on; }
   F32 getScenePhysicsLimitFPS() const { return scenePhysicsLimitFPS; }
   F32 getScenePhysicsTargetFPS() const { return scenePhysicsTargetFPS; }
   S32 getScenePhysicsMaxIterations() const { return scenePhysicsMaxIterations; }
   bool getScenePhysicsFPSActive() const { return scenePhysicsFPSActive; }
   F32 getSceneTime() const { return sceneTime; }
   F32 getTimeCarry() const { return timeCarry; }
   F32 getDroppedTime() const { return droppedTime; }
   F32 getLastStepTime() const { return lastStepTime; }
   U32 getFramesDown() const { return framesDown; }
   U32 getFramesDownBeforeStep() const { return framesDownBeforeStep; }
   U32 getStepCount() const { return stepCount; }
   F32 getMinRealFPS() const { return minRealFPS; }
   F32 getMaxRealFPS() const { return maxRealFPS; }
   bool getUseLayerSorting() const { return useLayerSorting; }
   bool getLastInFrontSorting() const { return lastInFrontSorting; }
   /// Level-builder views raise this while they show the scene: objects then
   /// keep their place but no physics, limits, lifetimes or callbacks run.
   void setEditCount(S32 count);
   S32 getEditCount() const { return editCount; }
   /// While the scene is held for editing, the step no longer refreshes
   /// objects an editor moves (paused ones are never stepped), so an object
   /// whose transform went stale is listed here and refreshed before its
   /// spatial data is next read: picks, drawing, the step and its own getters.
   /// A running scene lists nothing.
   void listStaleSpatials(plxSceneObject* object);
   void refreshStaleSpatials();
   U32 getStaleSpatialsCount() const { return staleSpatials.size(); }
   /// The key of a new save pass. Keys are handed out for the whole process,
   /// so an object that moved between scenes never meets its last key again.
   U32 nextSerialiseKey();

   plxSceneContainer& getContainer() { return container; }
   plxDebugStats& getDebugStats() { return debugStats; }
   void updateBinMaxima();
   U32 getMaxBinRelocations() const { return maxBinRelocations; }
   U32 getMaxBinCollisions() const { return maxBinCollisions; }

   // Drawing, draw order, picks and debug modes.
   enum DrawOrderCommand
   {
      DrawOrderFront = 0,
      DrawOrderBack = 1,
      DrawOrderForward = 2,
      DrawOrderBackward = 3,
   };
   /// The command of a text ("FRONT", "BACK", "FORWARD", "BACKWARD", any
   /// case), or -1.
   static S32 drawOrderFromName(const char* name);
   static const EnumTable& drawOrderTable();
   /// Draws what `view` shows, layer 31 first; the number of objects drawn.
   U32 renderView(const RectF& view, U32 layerMask, U32 groupMask, plxDebugStats& stats);
   bool setLayerDrawOrder(plxSceneObject* object, S32 command);
   /// An object of this scene is about to change its layer or scene-order
   /// serial, and has changed it: the draw order's index of its layer follows.
   void leaveLayerOrder(plxSceneObject* object);
   void joinLayerOrder(plxSceneObject* object);
   /// The serial of an object whose layer's draw order is kept.
   S32 layerSerialOf(const plxSceneObject* object) const { return layerOrder[U32(object->layer)].serialOf(object); }
   bool setSceneDrawOrder(plxSceneObject* object, S32 command);
   U32 pickPointObjects(const plxVector& point, U32 groupMask, U32 layerMask, bool includeInvisible,
                        plxSceneObject* exclude, bool useAreaRect);
   bool pickLineObjects(const plxVector& start, const plxVector& end, U32 groupMask, U32 layerMask,
                        bool includeInvisible, plxSceneObject* exclude);
   U32 pickAreaObjects(const plxVector& corner1, const plxVector& corner2, U32 groupMask, U32 layerMask,
                       bool includeInvisible, plxSceneObject* exclude, bool useAreaRect);
   U32 pickRadiusObjects(const plxVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool includeInvisible,
                         plxSceneObject* exclude);
   const Vector<plxSceneObject*>& getPickList() const { return pickList; }
   void clearPickLists();
   void enableDebugModes(U32 mask) { debugMask |= mask; }
   void disableDebugModes(U32 mask) { debugMask &= ~mask; }
   bool getDebugOn(S32 mode) const;
   U32 getDebugMask() const { return debugMask; }
   S32 getLayerSortMode(U32 layer) const { return layer < MaxLayers ? layerSortMode[layer] : 0; }
   void setLayerSortMode(U32 layer, S32 mode)
   {
      if (layer < MaxLayers)
         layerSortMode[layer] = mode;
   }
   void setUseLayerSorting(bool on) { useLayerSorting = on; }

   // The windows that show the scene.
   void addSceneWindow(plxSceneWindow* window);
   void removeSceneWindow(plxSceneWindow* window);
   bool isSceneWindowAttached(plxSceneWindow* window);
   void detachAllSceneWindows();
   SimSet& getSceneWindows() { return sceneWindows; }
   /// The window drawing the scene at the moment (none outside its render pass).
   plxSceneWindow* getRenderingWindow() const { return renderingWindow; }
   void setRenderingWindow(plxSceneWindow* window) { renderingWindow = window; }

   static plxSceneGraph* getDefaultSceneGraph();
   static void setDefaultSceneGraph(plxSceneGraph* scene);
   static plxSceneGraph* getLastAddedSceneGraph();
   static void setLastAddedSceneGraph(plxSceneGraph* scene);

private:
   struct DeleteRequest
   {
      SimObjectId objectId;
      plxSceneObject* object;
      bool ready;
   };
   /// A walk over the object list in progress; unlinking an object moves
   /// every walk that was about to visit it on to the next one.
   struct WalkCursor
   {
      plxSceneListNode* next;
      WalkCursor* outer;
   };
   template <class Visit>
   void walkObjects(Visit visit);
   /// The step order (see stepOrder).
   void setStepAwake(U32 slot, bool awake);
   U32 nextAwakeSlot(U32 slot) const;
   void appendToStepOrder(plxSceneObject* object);
   void makeStepOrder();
   void putToRest(plxSceneObject* object);
   /// The serial an object joining the scene gets from the counter.
   S32 nextSceneOrderSerial(plxSceneObject* joining);
   /// Numbers the serials of each layer again next to nought, in the
   /// layer's draw order and keeping its ties, and sets the counter past
   /// them (below them, without last-in-front sorting).
   void renumberSceneOrderSerials(plxSceneObject* joining);
   /// An object joins or leaves the object list.
   void listChanged(plxSceneObject* object);
   void linkObjectBefore(plxSceneObject* object, plxSceneListNode* before);
   void unlinkObject(plxSceneObject* object);
   void unlistStaleSpatials(plxSceneObject* object);
   bool stepFilter(const plxSceneObject* object) const;
   void sortLayerList(Vector<plxSceneObject*>& list, U32 layer, bool pickOrder);
   /// The per-layer pick lists, front layer first, into `pickList` through
   /// `keep`, a fine test per object.
   template <class Keep>
   void collectLayerPicks(Keep keep);
   static void addToRenderList(plxSceneObject* object, void* scene);
   static void addToPickList(plxSceneObject* object, void* scene);
   static void addToLinePickList(plxSceneObject* object, void* scene);

   static bool loadVersion2(plxSceneGraph& scene, Stream& stream, const plxLoadContext& context);
   static bool saveVersion2(plxSceneGraph& scene, Stream& stream, U32 serialiseKey, S32 serialiseID);
   static const plxVersionTable<plxSceneGraph>& streamVersionTable();
   bool loadObject(Stream& stream, const plxLoadContext& context);
   void applyConfigDatablock();

   static bool setFieldLimitFPS(void* object, const char* data);
   static bool setFieldTargetFPS(void* object, const char* data);
   static bool setFieldMaxIterations(void* object, const char* data);

   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
   bool containerInitialised = false;
   U32 objectCount = 0;
   F32 sceneTime = 0.0f;
   bool scenePaused = false;
   F32 scenePhysicsLimitFPS = 0.5f;
   F32 scenePhysicsTargetFPS = 80.0f;
   S32 scenePhysicsMaxIterations = 3;
   bool scenePhysicsFPSActive = false;
   plxVector constantForce;
   bool constantForceActive = false;
   bool constantForceGravitic = false;
   F32 minRealFPS = 10000.0f;
   F32 maxRealFPS = 0.0f;
   F32 lastStepTime = 0.0f;
   F32 timeCarry = 0.0f;
   F32 droppedTime = 0.0f;
   U32 framesDownBeforeStep = 0;
   U32 framesDown = 0;
   U32 debugMask = 0;
   plxSceneContainer container;
   U32 maxBinRelocations = 0;
   U32 maxBinCollisions = 0;
   plxSceneListNode listHead;
   U32 stepCount = 1;
   SimObjectPtr<SimObject> tileMap;
   /// The tile map is out of the membership while the scene is written.
   bool tileMapOutForWrite = false;
   S32 sceneOrderCounter = 0;
   bool useLayerSorting = true;
   bool lastInFrontSorting = true;
   bool loadingScene = false;
   U32 lastSerialiseKey = 1;
   S32 editCount = 0;
   Vector<plxSceneObject*> staleSpatials;
   plxDebugStats debugStats;
   SimObjectPtr<SimObject> config;
   Vector<DeleteRequest> deleteRequests;
   S32 layerSortMode[MaxLayers] = {};
   WalkCursor* mWalks = nullptr;
   /// The object list as the passes walk it: an entry per object in the
   /// list's order (none where one has left) and a bit per entry, set while
   /// the object takes part in the passes, so that a pass goes from one
   /// object it steps to the next without reading those at rest. Made again
   /// from the list when an object comes between two others (a mount) and
   /// when many have left; until then a pass walks the list itself.
   Vector<plxSceneObject*> stepOrder;
   Vector<U64> stepAwake;
   U32 stepOrderGaps = 0;
   bool stepOrderValid = true;
   U32 restingCount = 0;
   bool restAllowed = true;
   /// What the collision searches of the senders at rest would add to each
   /// step's statistics, as each last found.
   U32 restingPotentialCollisions = 0;
   U32 restingBinCollisions = 0;
   /// The object list by position, for scripts that walk a scene by index:
   /// made by the first look-up far from both ends and kept up to date from
   /// then on, so that objects coming and going while a script walks the
   /// scene cost a step each.
   plxOrderTree<plxSceneObject*> listPositions;
   bool listPositionsKept = false;
   /// The object the last look-up by position found, and its place while no
   /// object has come or gone since: the next place is one step along the list.
   plxSceneObject* walkAt = nullptr;
   U32 walkPlace = 0;
   bool walkPlaceKnown = false;
   U32 mPassStamp = 0;
   plxNamespaceChain mNamespaces;
   Vector<plxSceneObject*> pickList;
   Vector<plxSceneObject*> layerPickLists[MaxLayers];
   Vector<plxSceneObject*> layerRenderLists[MaxLayers];
   /// A layer list with each object's sort key beside it, reused by every
   /// sort: the sort then compares keys without reading the objects.
   struct SortEntry
   {
      F64 key;
      plxSceneObject* object;
   };
   Vector<SortEntry> sortScratch;
   /// Each layer's draw order, made by the first draw-order command in the
   /// layer and kept up to date from then on.
   plxLayerOrder layerOrder[MaxLayers];
   plxLayerOrder& keptLayerOrder(U32 layer);
   SimSet sceneWindows;
   plxSceneWindow* renderingWindow = nullptr;
};

/// Advances every scene graph by the elapsed time of each time event. One
/// instance exists; it is a Sim object while at least one scene exists.
class plxSceneTicker : public SimObject, public ITickable
{
   typedef SimObject Parent;

public:
   plxSceneTicker();
   DECLARE_CONOBJECT(plxSceneTicker);

   static plxSceneTicker& get();
   void addSceneGraph(plxSceneGraph* scene);
   void removeSceneGraph(plxSceneGraph* scene);
   SimSet& getSceneGraphs() { return sceneGraphs; }

   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32 timeDelta) override;

private:
   SimSet sceneGraphs;
};
