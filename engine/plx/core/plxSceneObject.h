#pragma once
// The base of every 2D object in a scene: a Sim object with a transform held
// in its physics record, a layer and graph group, flips, a lifetime, a world
// limit, collision settings, blending settings, mount links to a parent and
// link points for children, and an optional configuration datablock.
#include <array>
#include <functional>
#include <memory>
#include <typeinfo>

#include "plx/core/plxCollisionStatus.h"
#include "plx/core/plxDebugStats.h"
#include "plx/core/plxNamespaceChain.h"
#include "plx/core/plxPhysics.h"
#include "plx/core/plxSceneContainer.h"
#include "sim/simBase.h"
#include "math/mColor.h"
#include "math/mRect.h"

class plxSceneGraph;
class plxSceneObjectDatablock;
class plxSceneObjectGroup;
class plxSceneWindow;
class GuiControl;

/// A link in a scene's circular object list; the scene's own sentinel is a
/// bare link, every other link is a scene object.
struct plxSceneListNode
{
   plxSceneListNode* nextNode = this;
   plxSceneListNode* prevNode = this;

   bool isLinked() const { return nextNode != this; }
};

/// How an object is kept inside its world limit.
enum plxWorldLimitMode : S32
{
   plxLimitOff = 0,
   plxLimitNull = 1,
   plxLimitRigid = 2,
   plxLimitBounce = 3,
   plxLimitClamp = 4,
   plxLimitSticky = 5,
   plxLimitKill = 6,
   plxLimitInvalid = 7,
};

/// A link point: a spot in half-size units of the object that mounted
/// children follow.
struct plxMountNode
{
   S32 id = 0;
   S32 refCount = 0;
   plxVector localOffset;
   plxVector worldPoint;
};

class plxSceneObject : public SimObject, public plxSceneListNode
{
   typedef SimObject Parent;
   friend class plxSceneGraph;
   friend class plxLayerOrder;
   friend class plxSceneContainer;
   friend struct plxSceneObjectStream;

public:
   plxSceneObject();
   ~plxSceneObject() override;
   DECLARE_CONOBJECT(plxSceneObject);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;
   bool shouldWriteField(const char* fieldName, const char* value) override;
   void writeFields(Stream& stream, U32 tabStop) override;

   // ---------------------------------------------------------------------
   // Virtual operations the object kinds refine.
   // ---------------------------------------------------------------------
   /// Mounts by the "mountToID" and "mountID" dynamic fields, after a scene
   /// was read from script text.
   virtual void resolveMountLinks();
   virtual void setArea(const plxVector& corner1, const plxVector& corner2);
   virtual void setPositionVector(const plxVector& position);
   virtual void setRotation(F32 degrees);
   virtual void setFlip(bool flipX, bool flipY);
   virtual void setFlipX(bool flag);
   virtual void setFlipY(bool flag);
   virtual void setSizeVector(const plxVector& size);
   virtual void setCollisionPolyCustom(U32 count, const plxVector* vertices);
   /// Queued with the scene when in one (deleted after its step), else deleted now.
   virtual void safeDeleteObject();
   virtual bool isPointInObject(const plxVector& worldPoint);
   virtual void onMountParentRemoved(plxSceneObject* parent);
   virtual void updateSpatialConfig(bool updateMountNodes);
   // Drawing. A drawing kind sets the blend options, draws its image in world
   // coordinates, then calls this base form, which draws the debug overlays on top.
   virtual void renderObject(const RectF& viewPort, const RectF& viewIntersection);
   /// The object's blending applied to the GL state before a kind draws.
   void setBlendOptions() const;
   /// Blending off and colour white, as the scene leaves the state between objects.
   static void resetBlendOptions();
   // Collision dispatch.
   /// Told of every processed collision the object takes part in.
   virtual void onCollisionNotice(plxCollisionStatus& status) {}
   /// The physics records other objects test against: a collision of
   /// `source` over `elapsed` seconds, whose motion the container searched
   /// in `searchArea`, meets none but these.
   virtual const Vector<plxPhysics*>& getCollisionPhysicsList(const plxPhysics& source, F32 elapsed,
                                                              const RectF& searchArea);
   /// Finds the earliest collision within `elapsed` and processes it; the
   /// record tells whether a response handled it.
   virtual bool checkCollisionSend(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats);
   /// Callbacks, notices and the physics response for one collision.
   virtual void processCollisionStatus(plxCollisionStatus& status, plxDebugStats* debugStats);
   /// Decides collisions for a source whose detection mode is CUSTOM.
   virtual bool onCustomCollisionDetection(F32 elapsed, plxCollisionStatus& status) { return false; }
   /// The CUSTOM response.
   virtual void onCustomCollisionResponse(plxCollisionStatus& status) { status.handled = true; }
   /// Raises "onCollision" with the record's texts.
   virtual void onScriptCollision(const plxCollisionStatus& status);
   /// Tests only: the earliest collision within `elapsed`, nothing resolved.
   virtual bool castCollision(F32 elapsed, plxCollisionStatus& status);
   /// Tests only: every collision within `elapsed`, earliest first, left in
   /// the collision status list for the caller to read and empty.
   virtual bool castCollisionList(F32 elapsed);
   virtual void preIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats);
   virtual void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats);
   virtual void postIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) {}
   virtual void updateLocalPhysics(F32 elapsed, plxDebugStats* debugStats);

   // ---------------------------------------------------------------------
   // Scene membership and state.
   // ---------------------------------------------------------------------
   plxSceneGraph* getSceneGraph() const;
   plxSceneObject* getNextObject() const;
   bool getEnabled() const { return enabled; }
   bool getVisible() const { return visible; }
   bool getPaused() const { return paused; }
   bool getUseMouseEvents() const { return useMouseEvents; }
   S32 getLayer() const { return layer; }
   U32 getLayerMask() const { return layerMask; }
   S32 getGraphGroup() const { return graphGroup; }
   U32 getGraphGroupMask() const { return graphGroupMask; }
   bool getIsChild() const { return ownerManaged; }
   /// Marks an object as managed by another (a tile map's layers).
   void setIsChild(bool on) { ownerManaged = on; }
   bool getIntegratedOnce() const { return integratedOnce; }
   bool getSafeDeletePending() const { return safeDeletePending; }
   /// The serial it is drawn by within its layer. While the scene keeps its
   /// layer's draw order, the serial follows the object's place there.
   S32 getSceneOrderSerial() const { return layerOrderNode ? placedSceneOrderSerial() : sceneOrderSerial; }
   /// A serial read from a record; the scene's draw order follows it.
   void setSceneOrderSerial(S32 serial);
   S32 placedSceneOrderSerial() const;
   void setSafeDeleteReady(bool ready) { safeDeleteReady = ready; }
   void setEnabled(bool on);
   void setEnabledFlag(bool on)
   {
      enabled = on;
      noteCollisionChange();
   }
   void setVisibleFlag(bool on) { visible = on; }
   void setPaused(bool on)
   {
      paused = on;
      noteStepChange();
   }
   void setUseMouseEvents(bool on) { useMouseEvents = on; }
   bool setLayer(S32 value);
   bool setGroup(S32 value);
   void enableDebugModes(U32 mask) { debugMask |= mask; }
   void disableDebugModes(U32 mask) { debugMask &= ~mask; }
   U32 getDebugMask() const { return debugMask; }

   // ---------------------------------------------------------------------
   // Transform.
   // ---------------------------------------------------------------------
   plxPhysics& getPhysics() { return physics; }
   const plxPhysics& getPhysics() const { return physics; }
   const plxVector& getPosition() const { return physics.getPosition(); }
   const plxVector& getSize() const { return physics.getSize(); }
   F32 getRotation() const { return physics.getRotation(); }
   bool getFlipX() const { return flipX; }
   bool getFlipY() const { return flipY; }
   // The spatial data; in a scene held for editing it is refreshed first
   // when the transform changed since.
   const RectF& getAreaRect() const
   {
      refreshStaleSpatials();
      return areaRect;
   }
   const RectF& getWorldClipRect() const
   {
      refreshStaleSpatials();
      return worldClipRect;
   }
   /// The corners before the turn: half the size each way, in the order the
   /// flips give the world corners. Made when asked for, not kept.
   std::array<plxVector, 4> getLocalCorners() const;
   const plxVector* getWorldCorners() const
   {
      refreshStaleSpatials();
      return worldCorners;
   }
   /// Told by the physics when the transform goes stale after a refresh.
   void onSpatialsDirtied();
   /// Marks the object's bins changed for searches that keep their answer
   /// while nothing around them changes: called whenever something a
   /// collision search reads of the object changes (its transform and
   /// shape, velocity, collision flags and masks, being enabled or going).
   void noteCollisionChange()
   {
      noteStepChange();
      plxSceneContainer::noteChange(binReferenceChain);
   }
   /// Tells the scene that the object may have work in the steps to come:
   /// one at rest (see isAtRestAfterStep) rejoins the passes. Called by
   /// every change that could give a step something to do: motion, forces,
   /// the transform, collision settings, mounts, world limit, lifetime,
   /// pause, attachments.
   void noteStepChange()
   {
      if (resting)
         leaveRest();
   }
   /// Out of the passes of its scene's steps until something changes it.
   bool isResting() const { return resting; }
   /// Whether the steps to come would do nothing for the object until
   /// something changes it, now that step `step` of its scene has run its
   /// three passes: nothing moves, turns, pushes or mounts it, it has no
   /// world limit, lifetime, path or control to follow, it took part in no
   /// collision, and its collision search, if it sends, met nothing and
   /// would meet the same again (nothing in its bins changed since).
   bool isAtRestAfterStep(U32 step) const;
   /// What the kind adds to the rest test: whether its own part of the
   /// passes has nothing to do either. Only the kinds that say so rest: any
   /// other (one whose passes do work of their own: animations, paths,
   /// effects, tile layers) is stepped every step.
   virtual bool restsBetweenSteps() const { return isExactly<plxSceneObject>(); }
   template <class Kind>
   bool isExactly() const
   {
      return typeid(*this) == typeid(Kind);
   }
   /// Whether the next read of the area refreshes it first: a held scene
   /// listed the object stale and it has not been refreshed since.
   bool areaRefreshPending() const { return staleSpatialsListed && physics.getSpatialsDirty(); }
   /// Tells the object's group that what its area reads changed or will on
   /// the next read (its bounds may hold the old one).
   void noteAreaChange()
   {
      if (attachments)
         tellGroupOfAreaChange();
   }
   void setSortPointVector(const plxVector& point) { sortPoint = point; }
   const plxVector& getSortPoint() const { return sortPoint; }
   void setMountRotation(F32 degrees);
   void setAutoMountRotation(F32 degreesPerSecond);
   F32 getMountRotation() const { return mountRotation; }
   F32 getAutoMountRotation() const { return autoMountRotation; }
   /// (local x half width, local y half height) turned and moved into the world.
   plxVector localToWorldPoint(const plxVector& local) const;
   plxVector worldToLocalPoint(const plxVector& world) const;

   // ---------------------------------------------------------------------
   // Physics properties with the checks scripts see.
   // ---------------------------------------------------------------------
   void setConstantForceVector(const plxVector& force);
   void setConstantForceGravitic(bool gravitic);
   void setLinearVelocityVector(const plxVector& velocity) { physics.setLinearVelocity(velocity); }
   bool setDensity(F32 value);
   bool setDynamicFriction(F32 value);
   bool setRestitution(F32 value);
   bool setDamping(F32 value);
   bool setCollisionCircleScale(F32 value);
   bool setCollisionPolyScale(const plxVector& scale);

   // ---------------------------------------------------------------------
   // Collision settings.
   // ---------------------------------------------------------------------
   void setCollisionActiveSend(bool on);
   void setCollisionActiveReceive(bool on);
   void setCollisionActive(bool send, bool receive);
   void setCollisionPhysics(bool send, bool receive);
   void setCollisionMasks(U32 groups, U32 layers);
   void setCollisionCallback(bool on)
   {
      collisionCallback = on;
      noteCollisionChange();
   }
   void setCollisionSuppress(bool on)
   {
      collisionSuppress = on;
      noteCollisionChange();
   }
   bool getCollisionActiveSend() const { return collisionActiveSend && !collisionSuppress; }
   bool getCollisionActiveReceive() const { return collisionActiveReceive && !collisionSuppress; }
   bool getCollisionPhysicsSend() const { return collisionPhysicsSend && !physics.getPhysicsSuppress(); }
   bool getCollisionPhysicsReceive() const { return collisionPhysicsReceive && !physics.getPhysicsSuppress(); }
   U32 getCollisionGroups() const { return collisionGroups; }
   U32 getCollisionLayers() const { return collisionLayers; }
   bool getCollisionCallback() const { return collisionCallback; }
   bool getCollisionSuppress() const { return collisionSuppress; }
   bool getIsTrigger() const { return isTrigger; }
   Vector<plxCollisionStatus>& getCollisionStatusList() { return collisionLists().statuses; }
   /// Copies a collision material's values through the checked setters.
   void setCollisionMaterial(const char* name);

   // ---------------------------------------------------------------------
   // Blending.
   // ---------------------------------------------------------------------
   void setBlending(bool enabled, S32 srcFactor, S32 dstFactor);
   void setBlendColour(const ColorF& colour) { blendColor = colour; }
   void setBlendAlphaValue(F32 alpha) { blendColor.alpha = alpha; }
   void setBlendingStatus(bool on) { blendingEnabled = on; }
   void setSrcBlendFactor(S32 factor) { srcBlendFactor = factor; }
   void setDstBlendFactor(S32 factor) { dstBlendFactor = factor; }
   bool getBlendingStatus() const { return blendingEnabled; }
   S32 getSrcBlendFactor() const { return srcBlendFactor; }
   S32 getDstBlendFactor() const { return dstBlendFactor; }
   const ColorF& getBlendColour() const { return blendColor; }
   /// True when the blending is the one a quad batch draws with (alpha
   /// over, in any blend colour), so the object's quads may join a batch.
   bool hasBatchBlending() const;
   /// True when the object's next draw only adds quads to a batch, so the
   /// scene need not draw the batches before it.
   virtual bool drawsThroughQuadBatch() const { return false; }
   static const EnumTable& srcBlendTable();
   static const EnumTable& dstBlendTable();
   static S32 srcBlendFactorFromName(const char* name);
   static S32 dstBlendFactorFromName(const char* name);
   static const char* srcBlendFactorToName(S32 value);
   static const char* dstBlendFactorToName(S32 value);

   // ---------------------------------------------------------------------
   // World limit: the stored limit and its walls.
   // ---------------------------------------------------------------------
   static const EnumTable& worldLimitTable();
   static plxWorldLimitMode worldLimitModeFromName(const char* name);
   static const char* worldLimitModeToName(S32 mode);
   bool setWorldLimit(plxWorldLimitMode mode, const plxVector& min, const plxVector& max, bool callback);
   void setWorldLimitMin(const plxVector& min);
   void setWorldLimitMax(const plxVector& max);
   void applyDefaultWorldLimit();
   const char* getWorldLimitText() const;
   plxWorldLimitMode getWorldLimitMode() const { return worldLimitMode; }
   const plxVector& getWorldLimitMin() const { return worldLimitMin; }
   const plxVector& getWorldLimitMax() const { return worldLimitMax; }
   bool getWorldLimitCallback() const { return worldLimitCallback; }
   /// The wall's physics record, made when first asked for.
   const plxPhysics& getWorldLimitWall(U32 index) { return worldLimitWallRecords().walls[index]; }
   /// The per-step crossing test against the walls.
   void updateWorldLimit(F32 elapsed);
   /// The mode's action for one crossed wall; false when the object left its
   /// scene (or was deleted) in the callback.
   bool handleWorldLimit(plxCollisionStatus& status, InternedString wallName);

   // ---------------------------------------------------------------------
   // Lifetime and timer.
   // ---------------------------------------------------------------------
   void setLifetime(F32 seconds);
   F32 getLifetime() const { return lifetime; }
   bool getLifetimeActive() const { return lifetimeActive; }
   void updateLifetime(F32 elapsed);
   /// Refuses periods below one millisecond, which would run forever.
   bool setTimerOn(const char* periodText);
   void setTimerOff();
   U32 getTimerEventId() const { return timerEventId; }
   /// Posts the next timer event and raises "onTimer".
   void onTimer(U32 period);

   // ---------------------------------------------------------------------
   // Mounting and link points.
   // ---------------------------------------------------------------------
   S32 addMountNode(const plxVector& localOffset);
   void removeMountNode(S32 id);
   void removeAllMountNodes();
   bool setMountNodeOffset(S32 id, const plxVector& localOffset);
   plxMountNode* findMountNode(S32 id);
   const Vector<plxMountNode>& getMountNodes() const
   {
      refreshStaleSpatials();
      return mountNodes;
   }
   plxVector getMountNodeWorldPointVector(S32 id);
   const char* getMountNodeWorldPoint(S32 id);
   void calculateMountNodes();
   /// The turn of the link points: the rotation plus the mount rotation.
   plxMatrix2 nodeMatrix() const;
   S32 mount(plxSceneObject* parent, const plxVector& localOffset, F32 force, bool trackRotation, bool sendToMount,
             bool owned, bool inheritAttributes);
   S32 mountToNode(plxSceneObject* parent, S32 nodeId, F32 force, bool trackRotation, bool sendToMount, bool owned,
                   bool inheritAttributes);
   bool dismount();
   void setMountOffset(const plxVector& localOffset);
   void updateMount(F32 elapsed);
   bool getIsMounted() const { return mountParent != nullptr; }
   plxSceneObject* getMountParent() const { return mountParent; }
   bool isMountedRigidly() const { return mountParent && plxMath::isNearZero(mountForce); }
   /// Whether, in the pass of the scene step that moves `other`, this object
   /// has already been moved (or passed over).
   bool isSteppedBefore(const plxSceneObject& other) const { return scenePassStamp == other.scenePassStamp; }
   const plxVector& getMountOffset() const { return mountOffset; }
   F32 getMountForce() const { return mountForce; }
   bool getMountTrackRotation() const { return mountTrackRotation; }
   bool getMountOwned() const { return mountOwned; }
   bool getMountInheritAttributes() const { return mountInheritAttributes; }
   void setMountForce(F32 force) { mountForce = force; }
   void setMountTrackRotation(bool on) { mountTrackRotation = on; }
   void setMountOwned(bool on) { mountOwned = on; }
   void setMountInheritAttributes(bool on) { mountInheritAttributes = on; }
   /// True when `object` is this object or mounted, through any number of
   /// links, below it.
   bool isMountAncestorOf(const plxSceneObject* object) const;
   /// How often `child` is mounted here now (0 when it is not).
   S32 getMountedChildCount(const plxSceneObject* child) const;

   // ---------------------------------------------------------------------
   // Configuration and script namespaces.
   // ---------------------------------------------------------------------
   void applyConfigDatablock(const char* name);
   plxSceneObjectDatablock* getConfigDatablock() const;
   const char* getConfigDatablockName() const;
   void linkNamespaces();
   void unlinkNamespaces();
   InternedString getClassNamespace() const { return classNamespace; }
   InternedString getSuperClassNamespace() const { return superClassNamespace; }
   void setClassNamespace(const char* name);
   void setSuperClassNamespace(const char* name);
   U32 getAttachedPathId() const;
   void setAttachedPath(SimObject* path);

   // ---------------------------------------------------------------------
   // The "2DSO" stream and copies.
   // ---------------------------------------------------------------------
   /// The serialise ID, the "2DSO" header, its version and body; object
   /// kinds write this record first and their own after it.
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);
   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   /// False, after a warning naming `who` (the save that asks) and the
   /// limit, when the object holds more than its record can and a read
   /// would refuse: the file savers ask before they open the file, so the
   /// old file stays as it was.
   virtual bool fitsStream(const char* who) const { return true; }
   /// Makes this object a copy of `source` (of the same class, in a scene).
   virtual bool copy(plxSceneObject* source, bool copyDynamicFields);
   /// A new registered object of this class as a copy of this one.
   bool clone(bool copyDynamicFields, plxSceneObject*& newObject);
   bool saveCopy(const char* fileName);
   bool loadCopy(const char* fileName);
   /// The "2DSO" rows: versions 8 to 11, each with its reader and writer.
   static const plxVersionTable<plxSceneObject>& streamVersionTable();
   S32 getSerialiseID() const { return serialiseID; }
   void setSerialiseID(S32 id) { serialiseID = id; }

   // ---------------------------------------------------------------------
   // The object group the object belongs to (none when ungrouped).
   // ---------------------------------------------------------------------
   plxSceneObjectGroup* getSceneObjectGroup() const;
   void setSceneObjectGroup(plxSceneObjectGroup* group);

   // ---------------------------------------------------------------------
   // Scene windows: an attached GUI control placed over the object after
   // every step, a camera mounted on it, mouse events.
   // ---------------------------------------------------------------------
   /// False (nothing attached) for a control that holds the window.
   bool attachGui(GuiControl* control, plxSceneWindow* window, bool sizeControl);
   void detachGui();
   void updateAttachedGui();
   GuiControl* getAttachedGuiControl() const;
   plxSceneWindow* getAttachedSceneWindow() const;
   bool getAttachedGuiSizeControl() const { return attachments && attachments->guiSizeControl; }
   plxSceneWindow* getCameraMountWindow() const;
   void setCameraMountWindow(plxSceneWindow* window);
   /// Calls the object's script method `name` with the modifier, the world
   /// point and the click count.
   void onObjectMouseEvent(const char* name, S32 modifier, const plxVector& worldPoint, S32 clickCount);

   // ---------------------------------------------------------------------
   // Line queries store their hit here.
   // ---------------------------------------------------------------------
   F32 getLineHitFraction() const { return lineHitFraction; }
   const plxVector& getLineHitNormal() const { return lineHitNormal; }

protected:
   /// Loads this object's "2DSO" record, then what `rest` reads after it (a
   /// kind's own record, which `rest` leaves as it was when it refuses).
   /// Refused anywhere, the object reads back its own record as it stood
   /// before, kept aside first, so that it keeps its place and settings.
   bool loadStreamOrKeep(Stream& stream, const plxLoadContext& context, const std::function<bool()>& rest);
   /// Leaves the parent without releasing its link point (which is going away).
   void detachFromMount(bool releaseNode);
   /// Dismounts every child that follows link point `id`.
   void dismountChildrenOf(S32 id);
   void placeWorldLimitWalls();
   /// After a CLAMP response: no velocity left into anything the object
   /// still touches in this step.
   void keepOutOfTouchedBodies();
   void leaveRest();
   void refreshStaleSpatials() const
   {
      if (staleSpatialsListed && physics.getSpatialsDirty())
         const_cast<plxSceneObject*>(this)->updateSpatialConfig(true);
   }

   // Read for every object by every pass of the scene step and by every
   // container query, so kept together: a query touches one or two cache
   // lines of each object it meets.
   U32 containerQueryStamp = 0;
   /// The pass of the scene step that last visited the object.
   U32 scenePassStamp = 0;
   U32 layerMask = 1;
   U32 graphGroupMask = 1;
   /// Read through getSceneOrderSerial, which refreshes it.
   mutable S32 sceneOrderSerial = 0;
   S32 layer = 0;
   bool enabled = true;
   bool visible = true;
   bool paused = false;
   bool pickable = true;
   bool alwaysInScope = false;
   bool safeDeletePending = false;
   bool safeDeleteReady = true;
   bool integratedOnce = false;
   /// Set while the step that runs the first integrate is under way, so
   /// that the pass after it still takes the object.
   bool steppingFirstTime = false;
   /// Out of the passes until a change (see noteStepChange).
   bool resting = false;
   /// Resting, and counted in the bins its collision search reads, whose
   /// changes wake it.
   bool restingSender = false;
   /// Its place in the scene's step order (see plxSceneGraph).
   U32 stepSlot = 0;
   bool mountOwned = true;
   plxSceneObject* mountParent = nullptr;
   RectF worldClipRect;
   RectF areaRect;

   // Script identity and configuration.
   InternedString classNamespace = nullptr;
   InternedString superClassNamespace = nullptr;
   SimObjectPtr<SimObject> configDatablock;

   // Scene membership.
   SimObjectPtr<SimObject> sceneGraph;
   bool ownerManaged = false;
   S32 graphGroup = 0;
   plxVector sortPoint;
   /// Listed with its held scene as stale (see plxSceneGraph::listStaleSpatials),
   /// and its slot in that list, so leaving the scene costs no search of it.
   bool staleSpatialsListed = false;
   U32 staleSpatialsSlot = 0;
   /// Its node in the scene's list by position, while the scene keeps one.
   U32 listPositionNode = 0;
   /// Its node in its layer's draw order while the scene keeps one (0
   /// otherwise), and how many of that order's moves there had been when its
   /// serial was last read there.
   U32 layerOrderNode = 0;
   mutable U64 layerOrderMoves = 0;

   // What the rest test reads of the last step: the step the object was
   // integrated in and the last one in which a collision it took part in
   // was processed; when its own collision search began (by the change
   // clock) and what that search added to the scene's statistics.
   U32 integratedInStep = 0;
   U32 collidedInStep = 0;
   U64 searchSince = 0;
   U32 searchPotentialCollisions = 0;
   U32 searchBinCollisions = 0;

   // Container bookkeeping.
   plxSceneContainer::SceneBinReference* binReferenceChain = nullptr;
   S32 binMinX = 0, binMinY = 0, binMaxX = 0, binMaxY = 0;
   /// When its references went into the bins: a later one stands before it.
   U64 binInsertion = 0;
   /// Its place in the container's list of senders at rest.
   U32 restingSenderSlot = 0;
   F32 lineHitFraction = 0.0f;
   plxVector lineHitNormal;

   // State.
   bool useMouseEvents = false;
   bool isTrigger = false;
   U32 debugMask = 0;
   U32 timerEventId = 0;

   // Transform and spatial data.
   plxPhysics physics;
   bool flipX = false;
   bool flipY = false;
   F32 mountRotation = 0.0f;
   F32 autoMountRotation = 0.0f;
   bool autoMountRotationActive = false;
   plxVector worldCorners[4];

   // Lifetime.
   F32 lifetime = 0.0f;
   bool lifetimeActive = false;

   // World limit.
   plxWorldLimitMode worldLimitMode = plxLimitOff;
   plxVector worldLimitMin;
   plxVector worldLimitMax;
   bool worldLimitCallback = false;
   /// The four walls (left, right, top, bottom) an object meets at its world
   /// limit, each with the collision record of the object against it.
   struct WorldLimitWalls
   {
      explicit WorldLimitWalls(plxSceneObject* object);
      plxPhysics walls[4];
      plxCollisionStatus status[4];
   };
   /// Most objects never have a world limit: the walls are made (and placed)
   /// the first time the limit is tested.
   WorldLimitWalls& worldLimitWallRecords();
   std::unique_ptr<WorldLimitWalls> worldLimitWalls;

   // Collision.
   bool collisionActiveSend = false;
   bool collisionActiveReceive = false;
   bool collisionPhysicsSend = true;
   bool collisionPhysicsReceive = true;
   U32 collisionLayers = ~0u;
   U32 collisionGroups = ~0u;
   bool collisionCallback = false;
   bool collisionSuppress = false;
   bool sendCollisionAllowed = true;
   bool receiveCollisionAllowed = true;
   /// Filled with the object's own physics when first asked for.
   Vector<plxPhysics*> collisionPhysicsList;
   /// The working lists of the collision dispatch, made for objects that
   /// send collisions.
   struct CollisionLists
   {
      Vector<plxSceneObject*> candidates;
      Vector<plxCollisionStatus> statuses;
      /// A body the collision loop of the current step has processed, with
      /// the normal of the contact; `touching` while the object has not
      /// moved on from it (a trigger never touches).
      struct Met
      {
         const plxPhysics* body;
         plxVector normal;
         /// How the body moves over the rest of the step.
         plxVector velocity;
         bool touching;
      };
      /// Empty outside the collision loop.
      Vector<Met> met;
      bool wasMet(const plxPhysics* body) const;
   };
   CollisionLists& collisionLists();
   std::unique_ptr<CollisionLists> collisionWork;

   // Blending.
   bool blendingEnabled = true;
   S32 srcBlendFactor = 0x302;
   S32 dstBlendFactor = 0x303;
   ColorF blendColor;

   // Mounting.
   struct MountedChild
   {
      plxSceneObject* child;
      S32 count;
   };
   S32 mountNodeId = 0;
   plxVector mountOffset;
   F32 mountForce = 0.0f;
   bool mountTrackRotation = true;
   F32 mountRotationOffset = 0.0f;
   bool mountInheritAttributes = true;
   Vector<plxMountNode> mountNodes;
   Vector<MountedChild> mountedChildren;

   /// What few objects have: a path, a group, a control kept over them, a
   /// window whose camera follows them; made when the first is set.
   struct Attachments
   {
      SimObjectPtr<SimObject> path;
      SimObjectPtr<SimObject> group;
      SimObjectPtr<SimObject> guiControl;
      SimObjectPtr<SimObject> sceneWindow;
      SimObjectPtr<SimObject> cameraWindow;
      bool guiSizeControl = false;
   };
   Attachments& attachmentRecord();
   std::unique_ptr<Attachments> attachments;
   void tellGroupOfAreaChange();

   // Streams.
   S32 serialiseID = 0;
   U32 lastSerialiseKey = 1;
   /// Only objects with a superclass, class or name of their own link
   /// namespaces, and only they keep the record of the links.
   std::unique_ptr<plxNamespaceChain> namespaces;

   // Storage the two point-list fields address; they read back through their
   // own get functions.
   Vector<Point2F> pointListFieldScratch;

private:
   static bool setFieldSceneGraph(void* object, const char* data);
   static bool setFieldConfig(void* object, const char* data);
   static bool setFieldSuperClass(void* object, const char* data);
   static bool setFieldClass(void* object, const char* data);
};

/// The periodic timer of a scene object: runs every `period` milliseconds
/// of Sim time until turned off.
class plxSceneObjectTimerEvent : public SimEvent
{
public:
   explicit plxSceneObjectTimerEvent(U32 periodMs) : period(periodMs) {}
   void process(SimObject* object) override;

   U32 period;
};
