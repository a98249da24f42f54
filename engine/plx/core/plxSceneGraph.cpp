#include "plx/core/plxSceneGraph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plx/core/plxBaseDatablock.h"
#include "plx/core/plxSceneGraphDatablock.h"
#include "plx/core/plxSceneObjectSet.h"
#include "plx/view/plxSceneWindow.h"
#include "platform/profiler.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxSceneGraph);
IMPLEMENT_CONOBJECT(plxSceneTicker);

namespace
{
const EnumTable::Enums kLayerSortEnums[] = {
   {0, "Normal"}, {1, "Y Axis"}, {2, "X Axis"}, {3, "-Y Axis"}, {4, "-X Axis"},
};
const EnumTable kLayerSortTable(5, kLayerSortEnums);

SimObjectPtr<SimObject>& defaultSceneCell()
{
   static SimObjectPtr<SimObject> cell;
   return cell;
}

SimObjectPtr<SimObject>& lastAddedSceneCell()
{
   static SimObjectPtr<SimObject> cell;
   return cell;
}
}

// ==========================================================================
// Construction and fields
// ==========================================================================
plxSceneGraph::plxSceneGraph() = default;

plxSceneGraph::~plxSceneGraph()
{
   // Objects still linked (a scene destroyed without being registered) must
   // not keep pointing at this scene's list.
   while (listHead.prevNode != &listHead)
      removeFromScene(static_cast<plxSceneObject*>(listHead.prevNode));
   detachAllSceneWindows();
}

bool plxSceneGraph::setFieldLimitFPS(void* object, const char* data)
{
   static_cast<plxSceneGraph*>(object)->setScenePhysicsLimitFPS(Str::toFloat(data));
   return false;
}

bool plxSceneGraph::setFieldTargetFPS(void* object, const char* data)
{
   static_cast<plxSceneGraph*>(object)->setScenePhysicsTargetFPS(Str::toFloat(data));
   return false;
}

bool plxSceneGraph::setFieldMaxIterations(void* object, const char* data)
{
   static_cast<plxSceneGraph*>(object)->setScenePhysicsMaxIterations(Str::toInt(data));
   return false;
}

void plxSceneGraph::declareFields()
{
   addField("config", TypeplxBaseDatablockPtr, Offset(config, plxSceneGraph));
   addField("class", TypeString, Offset(mClassName, plxSceneGraph));
   addField("superclass", TypeString, Offset(mSuperClassName, plxSceneGraph));
   addField("scenePhysicsFPSActive", TypeBool, Offset(scenePhysicsFPSActive, plxSceneGraph));
   addAccessorFieldSimple("scenePhysicsTargetFPS", TypeF32, Offset(scenePhysicsTargetFPS, plxSceneGraph),
                          &setFieldTargetFPS, &AbstractClassRep::defaultGetNotify);
   addAccessorFieldSimple("scenePhysicsLimitFPS", TypeF32, Offset(scenePhysicsLimitFPS, plxSceneGraph),
                          &setFieldLimitFPS, &AbstractClassRep::defaultGetNotify);
   addAccessorFieldSimple("scenePhysicsMaxIterations", TypeS32, Offset(scenePhysicsMaxIterations, plxSceneGraph),
                          &setFieldMaxIterations, &AbstractClassRep::defaultGetNotify);
   addField("UseLayerSorting", TypeBool, Offset(useLayerSorting, plxSceneGraph));
   for (U32 i = 0; i < MaxLayers; i++) {
      char name[32];
      Str::format(name, sizeof(name), "layerSortMode%d", S32(i));
      addField(StringTable->insert(name), TypeEnum, Offset(layerSortMode, plxSceneGraph) + i * sizeof(S32), 1,
               &kLayerSortTable);
   }
}

// ==========================================================================
// Settings
// ==========================================================================
// The physics rate drives the fixed steps: a rate of zero or below would ask
// for steps of infinite length, a negative iteration count for no bound.
bool plxSceneGraph::setScenePhysicsLimitFPS(F32 fps)
{
   if (!std::isfinite(fps) || fps <= 0.0f) {
      Con::warnf("plxSceneGraph::setScenePhysicsLimitFPS() - FPS must be greater than zero! (%f)", F64(fps));
      return false;
   }
   scenePhysicsLimitFPS = fps;
   return true;
}

bool plxSceneGraph::setScenePhysicsTargetFPS(F32 fps)
{
   if (!std::isfinite(fps) || fps <= 0.0f) {
      Con::warnf("plxSceneGraph::setScenePhysicsTargetFPS() - FPS must be greater than zero! (%f)", F64(fps));
      return false;
   }
   scenePhysicsTargetFPS = fps;
   return true;
}

bool plxSceneGraph::setScenePhysicsMaxIterations(S32 count)
{
   if (count < 0) {
      Con::warnf("plxSceneGraph::setScenePhysicsMaxIterations() - Iterations cannot be negative! (%d)", count);
      return false;
   }
   scenePhysicsMaxIterations = count;
   return true;
}

bool plxSceneGraph::initialise(F32 binSize, U32 binCount, bool layerSorting, bool lastInFront)
{
   // A bin size that is not finite and positive, or a count of none or of
   // more bins than the grid bounds, leaves the scene as it was.
   if (!plxSceneContainer::isValidLayout(binSize, binCount)) {
      Con::warnf("plxSceneGraph::initialise() - Invalid container bin size (%f) or bin count (%d)!", F64(binSize),
                 S32(binCount));
      return false;
   }
   if (containerInitialised) {
      clearSceneObjects(true);
      container.release();
   }
   container.initialise(this, binSize, binCount);
   useLayerSorting = layerSorting;
   lastInFrontSorting = lastInFront;
   containerInitialised = true;
   return true;
}

void plxSceneGraph::setConstantForceVector(const plxVector& force, bool gravitic)
{
   constantForce = force;
   constantForceGravitic = gravitic;
   constantForceActive = !(force.len() < plxMath::Tolerance);
   // The force pulls every movable object, those at rest too.
   wakeAll();
}

void plxSceneGraph::updateBinMaxima()
{
   if (debugStats.binRelocations > maxBinRelocations)
      maxBinRelocations = debugStats.binRelocations;
   if (debugStats.binCollisions > maxBinCollisions)
      maxBinCollisions = debugStats.binCollisions;
}

plxSceneGraph* plxSceneGraph::getDefaultSceneGraph()
{
   return static_cast<plxSceneGraph*>(defaultSceneCell().getObject());
}

void plxSceneGraph::setDefaultSceneGraph(plxSceneGraph* scene)
{
   defaultSceneCell() = scene;
}

plxSceneGraph* plxSceneGraph::getLastAddedSceneGraph()
{
   return static_cast<plxSceneGraph*>(lastAddedSceneCell().getObject());
}

void plxSceneGraph::setLastAddedSceneGraph(plxSceneGraph* scene)
{
   lastAddedSceneCell() = scene;
}

// ==========================================================================
// Lifecycle
// ==========================================================================
bool plxSceneGraph::onAdd()
{
   if (!Parent::onAdd())
      return false;

   applyConfigDatablock();

   setNamespace(mNamespaces.link("plxSceneGraph", mSuperClassName, mClassName, getName()));

   if (!containerInitialised)
      initialiseDefaults();

   plxSceneTicker::get().addSceneGraph(this);

   // The scene's own tile map, when tile maps exist in this build.
   if (AbstractClassRep* rep = AbstractClassRep::findClassRep("plxTileMap")) {
      if (plxSceneObject* map = dynamic_cast<plxSceneObject*>(rep->create())) {
         if (map->registerObject()) {
            addToScene(map);
            tileMap = map;
         } else
            delete map;
      }
   }

   setLastAddedSceneGraph(this);
   Con::executefObject(this, 1, "onAdd");
   return true;
}

void plxSceneGraph::onRemove()
{
   Con::executefObject(this, 1, "onRemove");
   clearSceneObjects(true);

   mNamespaces.unlink();
   processDeleteRequests(true);
   detachAllSceneWindows();
   plxSceneTicker::get().removeSceneGraph(this);
   Parent::onRemove();
   // Callbacks made during the removal still see its own namespace; only
   // then are the namespaces it made given back.
   setNamespace(getClassRep()->getNameSpace());
   mNamespaces.release();
}

// ==========================================================================
// Membership
// ==========================================================================
void plxSceneGraph::listChanged(plxSceneObject* object)
{
   // Without the list by position a changed list loses the walk's place.
   if (object == walkAt || !listPositionsKept)
      walkAt = nullptr;
   walkPlaceKnown = false;
}

void plxSceneGraph::linkObjectBefore(plxSceneObject* object, plxSceneListNode* before)
{
   listChanged(object);
   if (listPositionsKept) {
      const U32 position = before == &listHead
                              ? listPositions.size()
                              : listPositions.positionOf(static_cast<plxSceneObject*>(before)->listPositionNode);
      object->listPositionNode = listPositions.insert(position, object);
   }
   object->prevNode = before->prevNode;
   object->nextNode = before;
   before->prevNode->nextNode = object;
   before->prevNode = object;
   if (before != &listHead)
      stepOrderValid = false;
   else if (stepOrderValid)
      appendToStepOrder(object);
}

void plxSceneGraph::unlinkObject(plxSceneObject* object)
{
   listChanged(object);
   if (object->listPositionNode) {
      listPositions.erase(object->listPositionNode);
      object->listPositionNode = 0;
   }
   for (WalkCursor* walk = mWalks; walk; walk = walk->outer)
      if (walk->next == object)
         walk->next = object->nextNode;
   if (stepOrderValid) {
      stepOrder[object->stepSlot] = nullptr;
      setStepAwake(object->stepSlot, false);
      stepOrderGaps++;
   }
   object->prevNode->nextNode = object->nextNode;
   object->nextNode->prevNode = object->prevNode;
   object->nextNode = object->prevNode = object;
}

S32 plxSceneGraph::nextSceneOrderSerial(plxSceneObject* joining)
{
   // A scene file may carry a counter at the end of its range, where the
   // next step would leave it: the serials are numbered again first, so
   // that the newcomer still draws in front of everything in its layer
   // (behind everything, without last-in-front sorting).
   if (sceneOrderCounter == (lastInFrontSorting ? S32_MAX : S32_MIN))
      renumberSceneOrderSerials(joining);
   return lastInFrontSorting ? sceneOrderCounter++ : --sceneOrderCounter;
}

void plxSceneGraph::renumberSceneOrderSerials(plxSceneObject* joining)
{
   struct Placed
   {
      plxSceneObject* object;
      S32 serial;
   };
   std::vector<Placed> byLayer[MaxLayers];
   for (plxSceneListNode* n = listHead.nextNode; n != &listHead; n = n->nextNode) {
      plxSceneObject* object = static_cast<plxSceneObject*>(n);
      if (object != joining && !object->layerOrderNode)
         byLayer[U32(object->layer)].push_back({object, object->sceneOrderSerial});
   }
   S32 most = 0;
   for (U32 layer = 0; layer < MaxLayers; layer++) {
      std::vector<Placed>& placed = byLayer[layer];
      plxLayerOrder& order = layerOrder[layer];
      if (order.isKept()) {
         for (U32 i = 0; i < order.size(); i++) {
            plxSceneObject* object = order.objectAt(i);
            placed.push_back({object, order.serialOf(object)});
         }
         for (const Placed& each : placed)
            order.leave(each.object);
      } else {
         // Equal serials in the order of the object list, as a kept draw
         // order has them.
         std::stable_sort(placed.begin(), placed.end(),
                          [](const Placed& a, const Placed& b) { return a.serial < b.serial; });
      }
      // Equal serials stay equal.
      S32 count = 0;
      for (U32 i = 0; i < placed.size(); i++) {
         if (i > 0 && placed[i].serial != placed[i - 1].serial)
            count++;
         placed[i].object->sceneOrderSerial = count;
      }
      if (!placed.empty())
         count++;
      for (const Placed& each : placed) {
         if (!lastInFrontSorting)
            each.object->sceneOrderSerial -= count;
         if (order.isKept())
            order.join(each.object);
      }
      most = std::max(most, count);
   }
   sceneOrderCounter = lastInFrontSorting ? most : -most;
}

bool plxSceneGraph::isContained(SimObject* object)
{
   if (isMember(object))
      return true;
   for (plxSceneObjectGroup* group = plxSceneObjectGroup::getObjectGroup(object); group;
        group = group->getParentGroup())
      if (isMember(group))
         return true;
   return false;
}

void plxSceneGraph::addToScene(plxSceneObject* object)
{
   if (plxSceneGraph* current = object->getSceneGraph()) {
      if (!object->ownerManaged && Con::getBoolVariable("$pref::PLX::warnSceneOccupancy"))
         Con::warnf("plxSceneGraph::addToScene() - Object '%s' is already in a SceneGraph!.", object->getIdString());
      current->removeFromScene(object);
   }
   if (object->layer >= S32(MaxLayers)) {
      Con::warnf("plxSceneGraph::addToScene() - Object '%s' has invalid layer!", object->getIdString());
      return;
   }
   object->sceneGraph = this;
   // Leaving a scene took the object out of its container; its spatial data
   // must be refreshed so that it enters this one.
   object->physics.setSpatialsDirty(true);
   object->updateSpatialConfig(true);
   // A disabled newcomer stays stale; a held scene keeps it in view.
   if (object->physics.getSpatialsDirty())
      listStaleSpatials(object);
   if (!object->isLinked()) {
      linkObjectBefore(object, &listHead);
      objectCount++;
   }
   if (!loadingScene)
      object->sceneOrderSerial = nextSceneOrderSerial(object);
   joinLayerOrder(object);
   if (!isContained(object))
      Parent::addObject(object);
}

void plxSceneGraph::removeFromScene(plxSceneObject* object)
{
   plxSceneGraph* scene = object->getSceneGraph();
   if (!scene) {
      Con::warnf("plxSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", object->getIdString());
      return;
   }
   if (scene != this) {
      scene->removeFromScene(object);
      return;
   }

   // Children learn that their parent goes: owned ones are queued for
   // deletion, all of them dismount.
   Vector<plxSceneObject*> children;
   for (const plxSceneObject::MountedChild& entry : object->mountedChildren)
      if (entry.count > 0)
         children.push_back(entry.child);
   for (plxSceneObject* child : children)
      if (object->getMountedChildCount(child) > 0)
         child->onMountParentRemoved(object);
   if (plxSceneWindow* window = object->getCameraMountWindow())
      window->dismountMe(object);

   wake(object);
   if (object->isLinked()) {
      if (object->mountParent)
         object->detachFromMount(true);
      unlinkObject(object);
      objectCount--;
   }
   container.removeSceneObject(object);
   unlistStaleSpatials(object);
   leaveLayerOrder(object);
   object->sceneGraph = nullptr;
   if (isMember(object))
      Parent::removeObject(object);
   else if (plxSceneObjectGroup* group = object->getSceneObjectGroup(); group && group->getSceneGraph() == this)
      group->removeObject(object);
}

void plxSceneGraph::addGroupToScene(plxSceneObjectGroup* top)
{
   // Each group, then its members in order, each member group before the
   // next member: a stack of our own, so a nest of any depth costs no native
   // stack per level. A group's members are listed when it joins.
   struct Pending
   {
      SimObject* object;
      /// The group whose members these are (none for the top).
      plxSceneObjectGroup* from;
   };
   std::vector<Pending> pending{{top, nullptr}};
   Vector<SimObject*> members;
   while (!pending.empty()) {
      const Pending next = pending.back();
      pending.pop_back();
      plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(next.object);
      if (!group) {
         if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(next.object))
            addToScene(object);
         continue;
      }
      if (plxSceneGraph* other = group->getSceneGraph(); other && other != this)
         other->removeGroupFromScene(group);
      group->setSceneGraph(this);
      // A member group of a group that just joined is held through it; the
      // walk up from it is only needed when it names another parent.
      const bool held = next.from && group->getParentGroup() == next.from;
      if (!held && !isContained(group))
         Parent::addObject(group);
      group->snapshot(members);
      for (S32 i = S32(members.size()) - 1; i >= 0; i--)
         pending.push_back({members[U32(i)], group});
   }
}

void plxSceneGraph::removeGroupFromScene(plxSceneObjectGroup* top)
{
   // Each group leaves first, so that its members keep their membership;
   // then its members in order, each member group whole before the next
   // member; then the group leaves the scene's membership. A stack of our
   // own, so a nest of any depth costs no native stack per level.
   struct Level
   {
      plxSceneObjectGroup* group;
      Vector<SimObject*> members;
      U32 next;
   };
   std::vector<Level> walk;
   auto enter = [&](plxSceneObjectGroup* group) {
      plxSceneGraph* scene = group->getSceneGraph();
      if (!scene) {
         Con::warnf("plxSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", group->getIdString());
         return;
      }
      if (scene != this) {
         scene->removeGroupFromScene(group);
         return;
      }
      group->setSceneGraph(nullptr);
      walk.push_back({group, {}, 0});
      group->snapshot(walk.back().members);
   };
   enter(top);
   while (!walk.empty()) {
      Level& level = walk.back();
      if (level.next < level.members.size()) {
         SimObject* member = level.members[level.next++];
         if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(member))
            removeFromScene(object);
         else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(member))
            enter(group);
         continue;
      }
      plxSceneObjectGroup* group = level.group;
      walk.pop_back();
      if (isMember(group))
         Parent::removeObject(group);
      else if (plxSceneObjectGroup* parent = group->getParentGroup(); parent && parent->getSceneGraph() == this)
         parent->removeObject(group);
   }
}

void plxSceneGraph::addSceneMember(SimObject* object)
{
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object))
      addToScene(sceneObject);
   else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(object))
      addGroupToScene(group);
}

void plxSceneGraph::removeSceneMember(SimObject* object)
{
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object))
      removeFromScene(sceneObject);
   else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(object))
      removeGroupFromScene(group);
}

void plxSceneGraph::addObject(SimObject* object)
{
   plxSceneGraph* current = plxSceneObjectGroup::getObjectSceneGraph(object);
   if (current == this) {
      // Already here: out of its group, into the scene's own membership.
      if (plxSceneObjectGroup* group = plxSceneObjectGroup::getObjectGroup(object))
         group->removeObject(object);
      if (!isMember(object))
         Parent::addObject(object);
      return;
   }
   if (current)
      current->removeSceneMember(object);
   else if (plxSceneObjectGroup* group = plxSceneObjectGroup::getObjectGroup(object))
      group->removeObject(object);
   addSceneMember(object);
}

void plxSceneGraph::removeObject(SimObject* object)
{
   Parent::removeObject(object);
}

void plxSceneGraph::clearSceneObjects(bool deleteObjects)
{
   while (listHead.prevNode != &listHead) {
      plxSceneObject* object = static_cast<plxSceneObject*>(listHead.prevNode);
      removeFromScene(object);
      if (deleteObjects)
         object->safeDeleteObject();
   }
}

void plxSceneGraph::getSceneObjects(Vector<plxSceneObject*>& out) const
{
   out.clear();
   for (plxSceneListNode* n = listHead.nextNode; n != &listHead; n = n->nextNode)
      out.push_back(static_cast<plxSceneObject*>(n));
}

plxSceneObject* plxSceneGraph::getSceneObjectAt(U32 index)
{
   if (index >= objectCount)
      return nullptr;
   if (walkAt && !walkPlaceKnown) {
      walkPlace = listPositions.positionOf(walkAt->listPositionNode);
      walkPlaceKnown = true;
   }
   // A script walking the scene asks for the place next to the last one.
   if (walkAt) {
      if (index == walkPlace)
         return walkAt;
      if (index == walkPlace + 1 || index + 1 == walkPlace) {
         walkAt = static_cast<plxSceneObject*>(index > walkPlace ? walkAt->nextNode : walkAt->prevNode);
         walkPlace = index;
         return walkAt;
      }
   }
   if (!listPositionsKept) {
      // Near either end of the list a short walk is all it takes.
      constexpr U32 shortWalk = 16;
      if (index < shortWalk) {
         plxSceneListNode* n = listHead.nextNode;
         for (U32 i = 0; i < index; i++)
            n = n->nextNode;
         return static_cast<plxSceneObject*>(n);
      }
      if (objectCount - 1 - index < shortWalk) {
         plxSceneListNode* n = listHead.prevNode;
         for (U32 i = objectCount - 1; i > index; i--)
            n = n->prevNode;
         return static_cast<plxSceneObject*>(n);
      }
      for (plxSceneListNode* n = listHead.nextNode; n != &listHead; n = n->nextNode) {
         plxSceneObject* object = static_cast<plxSceneObject*>(n);
         object->listPositionNode = listPositions.insert(listPositions.size(), object);
      }
      listPositionsKept = true;
   }
   walkAt = listPositions[listPositions.at(index)];
   walkPlace = index;
   walkPlaceKnown = true;
   return walkAt;
}

U32 plxSceneGraph::countOwnerManagedObjects() const
{
   U32 count = 0;
   for (plxSceneListNode* n = listHead.nextNode; n != &listHead; n = n->nextNode)
      if (static_cast<plxSceneObject*>(n)->ownerManaged)
         count++;
   return count;
}

void plxSceneGraph::moveSubtreeAfter(plxSceneObject* object, plxSceneObject* parent)
{
   // Depth first through the mounted children keeps every parent ahead of
   // its children.
   Vector<plxSceneObject*> subtree;
   subtree.push_back(object);
   for (U32 i = 0; i < subtree.size(); i++)
      for (const plxSceneObject::MountedChild& entry : subtree[i]->mountedChildren)
         if (entry.count > 0 && entry.child->mountParent == subtree[i])
            subtree.push_back(entry.child);
   for (plxSceneObject* member : subtree)
      unlinkObject(member);
   plxSceneListNode* before = parent->nextNode;
   for (plxSceneObject* member : subtree)
      linkObjectBefore(member, before);
}

void plxSceneGraph::updateObjectBins(plxSceneObject* object)
{
   if (object->enabled)
      container.updateSceneObject(object);
}

// ==========================================================================
// Stale spatial data while the scene is held
// ==========================================================================
void plxSceneGraph::setEditCount(S32 count)
{
   const bool wasHeld = editCount > 0;
   editCount = count;
   const bool held = editCount > 0;
   if (held && !wasHeld) {
      // A held scene steps every object: editors move them without telling.
      wakeAll();
      // What went stale before the hold is listed now; later changes list
      // themselves.
      for (plxSceneListNode* n = listHead.nextNode; n != &listHead; n = n->nextNode) {
         plxSceneObject* object = static_cast<plxSceneObject*>(n);
         if (object->physics.getSpatialsDirty())
            listStaleSpatials(object);
      }
   } else if (!held && wasHeld) {
      // The running step refreshes every object it moves from now on.
      for (plxSceneObject* object : staleSpatials)
         object->staleSpatialsListed = false;
      staleSpatials.clear();
   }
}

void plxSceneGraph::listStaleSpatials(plxSceneObject* object)
{
   if (editCount <= 0 || object->staleSpatialsListed || object->getSceneGraph() != this)
      return;
   object->staleSpatialsListed = true;
   object->staleSpatialsSlot = staleSpatials.size();
   staleSpatials.push_back(object);
   // Its next read refreshes the area.
   object->noteAreaChange();
}

void plxSceneGraph::unlistStaleSpatials(plxSceneObject* object)
{
   if (!object->staleSpatialsListed)
      return;
   object->staleSpatialsListed = false;
   // The last one takes its slot: the list's order means nothing.
   const U32 slot = object->staleSpatialsSlot;
   plxSceneObject* last = staleSpatials.last();
   staleSpatials[slot] = last;
   last->staleSpatialsSlot = slot;
   staleSpatials.pop_back();
}

void plxSceneGraph::refreshStaleSpatials()
{
   if (staleSpatials.empty())
      return;
   U32 kept = 0;
   for (U32 i = 0; i < staleSpatials.size(); i++) {
      plxSceneObject* object = staleSpatials[i];
      // The same refresh the step gives a moved object.
      if (object->physics.getSpatialsDirty())
         object->updateSpatialConfig(true);
      // A disabled object keeps its old data until it is enabled again.
      if (object->physics.getSpatialsDirty()) {
         object->staleSpatialsSlot = kept;
         staleSpatials[kept++] = object;
      } else
         object->staleSpatialsListed = false;
   }
   staleSpatials.setSize(kept);
}

// ==========================================================================
// Safe deletion
// ==========================================================================
void plxSceneGraph::addDeleteRequest(plxSceneObject* object)
{
   if (object->safeDeletePending)
      return;
   deleteRequests.push_back({object->getId(), nullptr, false});
   object->safeDeletePending = true;
   // Searches pass over an object on its way out.
   object->noteCollisionChange();
}

void plxSceneGraph::processDeleteRequests(bool force)
{
   if (deleteRequests.empty())
      return;
   U32 ready = 0;
   for (U32 i = 0; i < deleteRequests.size();) {
      DeleteRequest& request = deleteRequests[i];
      plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(request.objectId));
      if (!object) {
         request = deleteRequests.last();
         deleteRequests.pop_back();
         continue;
      }
      request.object = object;
      request.ready = force || object->safeDeleteReady;
      if (request.ready)
         ready++;
      i++;
   }
   if (deleteRequests.empty())
      return;
   // The callbacks may process this queue again (a scene deleted from its
   // own "onSafeDelete"), so the pass works on a list of its own.
   Vector<DeleteRequest> work = deleteRequests;

   // "onSafeDelete" may delete objects (this one or others queued here), so
   // each is looked up again by its id after the callback.
   auto deleteOne = [this](const DeleteRequest& request) {
      char id[16];
      Str::format(id, sizeof(id), "%d", S32(request.objectId));
      Con::executefObject(this, 2, "onSafeDelete", id);
      if (SimObject* object = Sim::findObject(request.objectId))
         if (dynamic_cast<plxSceneObject*>(object))
            object->deleteObject();
   };
   if (ready == work.size()) {
      for (const DeleteRequest& request : work) {
         deleteOne(request);
         if (isRemoved())
            return;
      }
      return;
   }
   // Done requests leave the list with the last one taking their place.
   for (U32 i = 0; i < work.size();) {
      if (!work[i].ready) {
         i++;
         continue;
      }
      const DeleteRequest request = work[i];
      work[i] = work.last();
      work.pop_back();
      deleteOne(request);
      if (isRemoved())
         return;
   }
}

// ==========================================================================
// The step
// ==========================================================================
template <class Visit>
void plxSceneGraph::walkObjects(Visit visit)
{
   // Many gaps cost more to pass over than one walk of the list costs.
   if (!mWalks && (!stepOrderValid || (stepOrderGaps > 64 && stepOrderGaps * 2 > stepOrder.size())))
      makeStepOrder();
   WalkCursor cursor{listHead.nextNode, mWalks};
   mWalks = &cursor;
   const U32 stamp = ++mPassStamp;
   U32 slot = 0;
   for (;;) {
      plxSceneObject* object;
      if (stepOrderValid) {
         // An object woken ahead of the walk is met on the way; one woken
         // behind it waits for the next pass, as in a walk of the list.
         slot = nextAwakeSlot(slot);
         if (slot >= stepOrder.size())
            break;
         object = stepOrder[slot++];
         // Where a walk of the list goes on, should a mount reorder it.
         cursor.next = object->nextNode;
      } else {
         if (cursor.next == &listHead)
            break;
         object = static_cast<plxSceneObject*>(cursor.next);
         cursor.next = object->nextNode;
         if (object->resting)
            continue;
      }
      // An object moved behind a later one by a mount is not visited twice.
      if (object->scenePassStamp == stamp)
         continue;
      object->scenePassStamp = stamp;
      visit(object);
      if (isRemoved())
         break;
   }
   mWalks = cursor.outer;
}

void plxSceneGraph::setStepAwake(U32 slot, bool awake)
{
   U64& word = stepAwake[slot >> 6];
   const U64 bit = U64(1) << (slot & 63);
   word = awake ? word | bit : word & ~bit;
}

U32 plxSceneGraph::nextAwakeSlot(U32 slot) const
{
   U32 word = slot >> 6;
   if (word >= stepAwake.size())
      return stepOrder.size();
   U64 bits = stepAwake[word] & (~U64(0) << (slot & 63));
   while (!bits) {
      if (++word >= stepAwake.size())
         return stepOrder.size();
      bits = stepAwake[word];
   }
   return word * 64 + U32(__builtin_ctzll(bits));
}

void plxSceneGraph::appendToStepOrder(plxSceneObject* object)
{
   object->stepSlot = stepOrder.size();
   stepOrder.push_back(object);
   if ((object->stepSlot & 63) == 0)
      stepAwake.push_back(0);
   setStepAwake(object->stepSlot, !object->resting);
}

void plxSceneGraph::makeStepOrder()
{
   stepOrder.clear();
   stepAwake.clear();
   stepOrderGaps = 0;
   stepOrderValid = true;
   for (plxSceneListNode* n = listHead.nextNode; n != &listHead; n = n->nextNode)
      appendToStepOrder(static_cast<plxSceneObject*>(n));
}

void plxSceneGraph::putToRest(plxSceneObject* object)
{
   object->resting = true;
   restingCount++;
   if (stepOrderValid)
      setStepAwake(object->stepSlot, false);
   if (!object->getCollisionActiveSend())
      return;
   container.holdRestingSender(object);
   if (object->restingSender) {
      restingPotentialCollisions += object->searchPotentialCollisions;
      restingBinCollisions += object->searchBinCollisions;
   }
}

void plxSceneGraph::wake(plxSceneObject* object)
{
   if (!object->resting)
      return;
   object->resting = false;
   restingCount--;
   if (object->restingSender) {
      container.releaseRestingSender(object);
      restingPotentialCollisions -= object->searchPotentialCollisions;
      restingBinCollisions -= object->searchBinCollisions;
   }
   if (stepOrderValid)
      setStepAwake(object->stepSlot, true);
}

void plxSceneGraph::wakeAll()
{
   if (restingCount == 0)
      return;
   for (plxSceneListNode* n = listHead.nextNode; n != &listHead && restingCount; n = n->nextNode)
      wake(static_cast<plxSceneObject*>(n));
}

void plxSceneGraph::setRestAllowed(bool allowed)
{
   restAllowed = allowed;
   if (!allowed)
      wakeAll();
}

bool plxSceneGraph::stepFilter(const plxSceneObject* object) const
{
   if (!object->integratedOnce)
      return true;
   if (object->safeDeletePending)
      return !object->safeDeleteReady;
   const plxSceneObject* parent = object->mountParent;
   const bool ownedByParent = parent && object->mountOwned;
   const bool effectivelyEnabled = object->enabled || (ownedByParent && parent->enabled);
   const bool effectivelyPaused = object->paused && !(ownedByParent && !parent->paused);
   return effectivelyEnabled && !effectivelyPaused;
}

void plxSceneGraph::integrateScene(F32 step, plxDebugStats* stats)
{
   // Callbacks of the passes may delete objects the passes still hold.
   Sim::DeleteGuard guard;
   // A held scene's mounts and container queries read what editors moved.
   refreshStaleSpatials();
   sceneTime += step;
   if (objectCount == 0)
      return;
   stepCount++;
   const F32 time = sceneTime;
   if (editCount <= 0)
      walkObjects([&](plxSceneObject* object) {
         if (stepFilter(object))
            object->preIntegrate(time, step, stats);
      });
   if (isRemoved())
      return;
   const U32 thisStep = stepCount;
   walkObjects([&](plxSceneObject* object) {
      object->steppingFirstTime = !object->integratedOnce;
      if (stepFilter(object)) {
         object->integrateObject(time, step, stats);
         object->integratedInStep = thisStep;
      }
   });
   // The senders at rest would have searched and met what they met last.
   if (stats)
      stats->objectsPotentialCollisions += restingPotentialCollisions;
   debugStats.binCollisions += restingBinCollisions;
   if (isRemoved() || editCount > 0)
      return;
   // An object whose first integrate just ran still gets this pass; after
   // it, an object whose next steps have nothing to do leaves the passes.
   walkObjects([&](plxSceneObject* object) {
      const bool stepped = object->steppingFirstTime || stepFilter(object);
      if (stepped)
         object->postIntegrate(time, step, stats);
      object->steppingFirstTime = false;
      if (stepped && restAllowed && object->getSceneGraph() == this && !object->isRemoved() &&
          object->isAtRestAfterStep(thisStep))
         putToRest(object);
   });
}

void plxSceneGraph::updateScene(F32 elapsed)
{
   lastStepTime = 0.0f;
   if (scenePaused)
      return;
   // Whatever the callbacks of this update delete is freed once it is over.
   Sim::DeleteGuard guard;
   processDeleteRequests(false);
   if (isRemoved())
      return;
   debugStats.reset();

   const F32 fps = Con::getFloatVariable("fps::real", 0.0f);
   if (!plxMath::isNearZero(fps)) {
      minRealFPS = fps < minRealFPS ? fps : minRealFPS;
      maxRealFPS = fps > maxRealFPS ? fps : maxRealFPS;
   }
   const F32 limitStep = 1.0f / scenePhysicsLimitFPS;
   const F32 targetStep = 1.0f / scenePhysicsTargetFPS;
   F32 t = timeCarry + elapsed;
   if (t > 1.0f) {
      droppedTime += t - 1.0f;
      t = 1.0f;
   }

   U32 iterations;
   F32 stepTime;
   if (t > limitStep) {
      U32 n = U32(t / targetStep);
      if (n > U32(scenePhysicsMaxIterations))
         n = U32(scenePhysicsMaxIterations);
      const F64 total = F64(n) * F64(targetStep);
      timeCarry = F32(F64(t) - total > 0.0 ? F64(t) - total : 0.0);
      for (U32 i = 1; i < n; i++) {
         integrateScene(targetStep, &plxDebugStats::scratch());
         if (isRemoved())
            return;
      }
      integrateScene(targetStep, &debugStats);
      iterations = n;
      stepTime = F32(total);
      framesDown = framesDownBeforeStep = 0;
   } else if (!scenePhysicsFPSActive) {
      integrateScene(t, &debugStats);
      iterations = 1;
      stepTime = t;
      timeCarry = 0.0f;
      framesDown = framesDownBeforeStep = 0;
   } else if (t >= targetStep) {
      timeCarry = t - targetStep;
      if (plxMath::isNearZero(timeCarry))
         timeCarry = 0.0f;
      integrateScene(targetStep, &debugStats);
      iterations = 1;
      stepTime = targetStep;
      framesDownBeforeStep = framesDown;
      framesDown = 0;
   } else {
      iterations = 0;
      stepTime = 0.0f;
      timeCarry = t;
      framesDown++;
   }
   if (isRemoved())
      return;

   debugStats.physicsIterations = iterations;
   debugStats.physicsStepTime = stepTime;
   debugStats.physicsUnfinishedTime = timeCarry;
   debugStats.physicsDroppedTime = droppedTime;
   lastStepTime = stepTime;
   debugStats.objectsHitPercCollisions =
      debugStats.objectsPotentialCollisions
         ? F32(debugStats.objectsActualCollisions) * (100.0f / F32(debugStats.objectsPotentialCollisions))
         : 100.0f;
   updateBinMaxima();

   if (editCount <= 0)
      Con::executefObject(this, 1, "onUpdateScene");
}

// ==========================================================================
// The ticker
// ==========================================================================
plxSceneTicker::plxSceneTicker()
{
   setProcessTicks(true);
}

plxSceneTicker& plxSceneTicker::get()
{
   // Never destroyed: it stays in the tick list for the life of the process.
   static plxSceneTicker* ticker = new plxSceneTicker;
   return *ticker;
}

void plxSceneTicker::addSceneGraph(plxSceneGraph* scene)
{
   if (!isProperlyAdded()) {
      setId(0);
      registerObject();
   }
   sceneGraphs.addObject(scene);
}

void plxSceneTicker::removeSceneGraph(plxSceneGraph* scene)
{
   sceneGraphs.removeObject(scene);
   if (sceneGraphs.empty() && isProperlyAdded())
      unregisterObject();
}

void plxSceneTicker::advanceTime(F32 timeDelta)
{
   if (sceneGraphs.empty())
      return;
   // A scene's callbacks may delete scenes, this one included.
   Sim::DeleteGuard guard;
   Vector<SimObject*> scenes;
   sceneGraphs.snapshot(scenes);
   for (SimObject* scene : scenes)
      if (sceneGraphs.isMember(scene) && !scene->isRemoved())
         static_cast<plxSceneGraph*>(scene)->updateScene(timeDelta);
}
