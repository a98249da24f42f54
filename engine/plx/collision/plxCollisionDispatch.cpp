// Collision dispatch of scene objects: each step an object that sends
// collisions asks the container for what its motion may touch, tests its
// physics against theirs, and processes the earliest hit (script callbacks,
// notices, then the physics response); casts run the same search without
// resolving anything. Also the per-step world-limit test against the four
// walls of an object.
//
// Callbacks run in the middle of the step and may delete or remove any
// object: the step runs inside a deferral pass (so memory stays valid), and
// after every callback the objects are checked again before they are used.
#include <algorithm>

#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "platform/profiler.h"
#include "script/console.h"
#include "base/str.h"
#include "base/stringTable.h"

namespace
{
void collectCandidate(plxSceneObject* object, void* list)
{
   static_cast<Vector<plxSceneObject*>*>(list)->push_back(object);
}

/// Not deleted and still in `scene`.
bool isInScene(const plxSceneObject* object, const plxSceneGraph* scene)
{
   return object && !object->isRemoved() && object->getSceneGraph() == scene;
}

/// $pref::PLX::dualCollisionCallbacks (true while unset): read at every
/// collision, by its interned name.
bool dualCallbacks()
{
   static const InternedString name = StringTable->insert("$pref::PLX::dualCollisionCallbacks");
   const char* value = Con::getGlobalVariable(name);
   return *value ? Str::toBool(value) : true;
}

/// The earliest record of the list (the later one on equal times), leaving
/// out those whose destination has gone from `scene`, and contacts present
/// now with a body this step has already processed (each contact is
/// resolved, and told of, once a step); -1 when none is left.
template <class WasMet>
S32 findEarliest(const Vector<plxCollisionStatus>& list, const plxSceneGraph* scene, const WasMet& wasMet)
{
   S32 best = -1;
   for (U32 i = 0; i < list.size(); i++) {
      const plxCollisionStatus& record = list[i];
      if (!isInScene(record.destinationObject, scene) || record.destinationObject->getSafeDeletePending())
         continue;
      if (record.collisionTime < plxMath::Tolerance && wasMet(record.destinationPhysics))
         continue;
      if (best < 0 || record.collisionTime <= list[best].collisionTime)
         best = S32(i);
   }
   return best;
}
}

// ==========================================================================
// The search
// ==========================================================================
bool plxSceneObject::CollisionLists::wasMet(const plxPhysics* body) const
{
   for (const Met& m : met)
      if (m.body == body)
         return true;
   return false;
}

bool plxSceneObject::checkCollisionSend(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats)
{
   PROFILE_SCOPE(PLX_plxSceneObject_checkCollisionSend);
   status.handled = false;
   Vector<plxSceneObject*>& potentialCollisions = collisionLists().candidates;
   Vector<plxCollisionStatus>& collisionStatusList = collisionLists().statuses;
   potentialCollisions.clear();
   plxSceneGraph* scene = getSceneGraph();
   if (!scene)
      return false;
   RectF searchArea;
   const U32 found = scene->getContainer().findPotentialCollisions(this, elapsed, collectCandidate,
                                                                   &potentialCollisions, &searchArea);
   if (found == 0)
      return false;
   collisionStatusList.clear();
   status.sourceObject = this;
   status.sourcePhysics = &physics;
   if (debugStats)
      debugStats->objectsPotentialCollisions += found;

   for (U32 c = 0; c < potentialCollisions.size(); c++) {
      plxSceneObject* candidate = potentialCollisions[c];
      // A trigger's callbacks earlier in this loop may have taken it away.
      if (!isInScene(candidate, scene) || candidate->getSafeDeletePending())
         continue;
      if (candidate->collisionSuppress || !candidate->getCollisionActiveReceive())
         continue;
      // A tile layer works its list out for this source once; a trigger's
      // callbacks below leave a trigger's list as it is.
      const Vector<plxPhysics*>& bodies = candidate->getCollisionPhysicsList(physics, elapsed, searchArea);
      for (U32 k = 0; k < bodies.size(); k++) {
         status.destinationObject = candidate;
         status.destinationPhysics = bodies[k];
         if (!plxPhysics::calculateCollision(elapsed, status))
            continue;
         if (!candidate->isTrigger) {
            collisionStatusList.push_back(status);
            continue;
         }
         // A trigger is told of the object once a step, however many passes
         // the step takes.
         if (collisionLists().wasMet(bodies[k]))
            continue;
         collisionLists().met.push_back({bodies[k], status.normal, plxVector(), false});
         processCollisionStatus(status, debugStats);
         if (!isInScene(this, scene)) {
            potentialCollisions.clear();
            collisionStatusList.clear();
            status.handled = false;
            return false;
         }
         if (!isInScene(candidate, scene))
            break;
      }
   }

   bool processed = false;
   const CollisionLists& lists = collisionLists();
   const S32 earliest =
      findEarliest(collisionStatusList, scene, [&lists](const plxPhysics* body) { return lists.wasMet(body); });
   if (earliest >= 0) {
      status = collisionStatusList[earliest];
      collisionStatusList.clear();
      potentialCollisions.clear();
      collisionLists().met.push_back(
         {status.destinationPhysics, status.normal, plxPhysics::destinationVelocity(status), true});
      processCollisionStatus(status, debugStats);
      processed = true;
   } else
      status.handled = false;
   collisionStatusList.clear();
   potentialCollisions.clear();
   return processed;
}

void plxSceneObject::processCollisionStatus(plxCollisionStatus& status, plxDebugStats* debugStats)
{
   PROFILE_SCOPE(PLX_plxSceneObject_processCollisionStatus);
   if (debugStats) {
      debugStats->objectsActualCollisions++;
      debugStats->objectsContacts += status.contactCount;
   }
   plxSceneObject* source = this;
   plxSceneObject* destination = status.destinationObject;
   if (!destination)
      return;
   const plxSceneGraph* scene = getSceneGraph();
   // Neither rests after this step; one at rest (a trigger that records the
   // source) rejoins the passes now.
   if (scene)
      source->collidedInStep = destination->collidedInStep = scene->getStepCount();
   destination->noteStepChange();

   if (source->collisionCallback)
      source->onScriptCollision(status);
   if (destination->collisionCallback && isInScene(destination, scene) && dualCallbacks()) {
      // The destination sees the collision from its side: objects, physics
      // and contacts exchanged, the normal as it is.
      plxCollisionStatus mirror;
      mirror.sourceObject = status.destinationObject;
      mirror.destinationObject = status.sourceObject;
      mirror.sourcePhysics = status.destinationPhysics;
      mirror.destinationPhysics = status.sourcePhysics;
      for (U32 i = 0; i < 2; i++) {
         mirror.sourceContacts[i] = status.destinationContacts[i];
         mirror.destinationContacts[i] = status.sourceContacts[i];
      }
      mirror.collided = status.collided;
      mirror.timeFraction = status.timeFraction;
      mirror.collisionTime = status.collisionTime;
      mirror.fullTime = status.fullTime;
      mirror.contactCount = status.contactCount;
      mirror.normal = status.normal;
      destination->onScriptCollision(mirror);
   }

   // Whatever a callback took out of the scene takes no further part.
   if (isInScene(source, scene))
      source->onCollisionNotice(status);
   if (isInScene(destination, scene))
      destination->onCollisionNotice(status);

   status.applySource = isInScene(source, scene) && source->getCollisionPhysicsSend() && !source->isMountedRigidly();
   status.applyDestination =
      isInScene(destination, scene) && destination->getCollisionPhysicsReceive() && !destination->isMountedRigidly();
   if ((status.applySource || status.applyDestination) && !source->isTrigger && !destination->isTrigger)
      plxPhysics::resolveCollision(status);
}

void plxSceneObject::onScriptCollision(const plxCollisionStatus& status)
{
   PROFILE_SCOPE(PLX_plxSceneObject_onScriptCollision);
   // Each text in a buffer of 64 characters. A callback usually names only
   // the object it hit: texts its parameters do not take are not written.
   char owner[64], sourceName[64], destinationName[64], time[64], normal[64], count[64], contacts[64];
   owner[0] = sourceName[0] = destinationName[0] = time[0] = normal[0] = count[0] = contacts[0] = 0;
   const U32 read = Con::argumentsRead(this, "onCollision");
   // argv: the name, this object's id, then the seven texts from index 2.
   auto wanted = [read](U32 index) { return read > index; };
   if (wanted(2)) {
      SimObject* destinationOwner = status.destinationPhysics ? status.destinationPhysics->getOwner() : nullptr;
      Str::formatInt(owner, destinationOwner ? S32(destinationOwner->getId()) : 0);
   }
   const InternedString sourceRef = status.sourcePhysics ? status.sourcePhysics->getReferenceName() : nullptr;
   const InternedString destinationRef = status.destinationPhysics ? status.destinationPhysics->getReferenceName() : nullptr;
   if (wanted(3))
      Str::format(sourceName, sizeof(sourceName), "%s", sourceRef ? sourceRef : "");
   if (wanted(4))
      Str::format(destinationName, sizeof(destinationName), "%s", destinationRef ? destinationRef : "");
   if (wanted(5))
      Str::format(time, sizeof(time), "%f", F64(status.collisionTime));
   if (wanted(6))
      Str::format(normal, sizeof(normal), "%f %f", F64(status.normal.x), F64(status.normal.y));
   if (wanted(7))
      Str::formatInt(count, S32(status.contactCount));
   const plxVector* c = status.sourceContacts;
   if (!wanted(8))
      ;
   else if (status.contactCount == 1)
      Str::format(contacts, sizeof(contacts), "%f %f", F64(c[0].x), F64(c[0].y));
   else if (status.contactCount == 2)
      Str::format(contacts, sizeof(contacts), "%f %f %f %f", F64(c[0].x), F64(c[0].y), F64(c[1].x), F64(c[1].y));
   Con::executefObject(this, 8, "onCollision", owner, sourceName, destinationName, time, normal, count, contacts);
}

// ==========================================================================
// Casts: the same search, nothing resolved and no callbacks
// ==========================================================================
namespace
{
/// Every collision of `object` within `elapsed` into `list`; true when
/// there is one.
bool collectCollisions(plxSceneObject* object, plxPhysics& physics, F32 elapsed, Vector<plxSceneObject*>& candidates,
                       Vector<plxCollisionStatus>& list)
{
   candidates.clear();
   list.clear();
   plxSceneGraph* scene = object->getSceneGraph();
   if (!scene)
      return false;
   RectF searchArea;
   if (!scene->getContainer().findPotentialCollisions(object, elapsed, collectCandidate, &candidates, &searchArea))
      return false;
   for (plxSceneObject* candidate : candidates) {
      if (candidate->getCollisionSuppress() || !candidate->getCollisionActiveReceive())
         continue;
      for (plxPhysics* other : candidate->getCollisionPhysicsList(physics, elapsed, searchArea)) {
         plxCollisionStatus record;
         record.sourceObject = object;
         record.sourcePhysics = &physics;
         record.destinationObject = candidate;
         record.destinationPhysics = other;
         if (plxPhysics::calculateCollision(elapsed, record))
            list.push_back(record);
      }
   }
   candidates.clear();
   return !list.empty();
}
}

bool plxSceneObject::castCollision(F32 elapsed, plxCollisionStatus& status)
{
   Vector<plxSceneObject*>& potentialCollisions = collisionLists().candidates;
   Vector<plxCollisionStatus>& collisionStatusList = collisionLists().statuses;
   if (!collectCollisions(this, physics, elapsed, potentialCollisions, collisionStatusList))
      return false;
   U32 best = 0;
   for (U32 i = 1; i < collisionStatusList.size(); i++)
      if (collisionStatusList[i].collisionTime <= collisionStatusList[best].collisionTime)
         best = i;
   status = collisionStatusList[best];
   collisionStatusList.clear();
   return true;
}

bool plxSceneObject::castCollisionList(F32 elapsed)
{
   Vector<plxSceneObject*>& potentialCollisions = collisionLists().candidates;
   Vector<plxCollisionStatus>& collisionStatusList = collisionLists().statuses;
   if (!collectCollisions(this, physics, elapsed, potentialCollisions, collisionStatusList))
      return false;
   // Equal times keep the order the candidates were found in.
   std::stable_sort(collisionStatusList.begin(), collisionStatusList.end(),
                    [](const plxCollisionStatus& a, const plxCollisionStatus& b) {
                       return a.collisionTime < b.collisionTime;
                    });
   return true;
}

// ==========================================================================
// World limit
// ==========================================================================
void plxSceneObject::updateWorldLimit(F32 elapsed)
{
   PROFILE_SCOPE(PLX_plxSceneObject_updateWorldLimit);
   if (worldLimitMode == plxLimitOff)
      return;
   // The extremes of the world corners as the last spatial refresh left them.
   F32 minX = worldCorners[0].x, maxX = minX, minY = worldCorners[0].y, maxY = minY;
   for (U32 i = 1; i < 4; i++) {
      minX = std::min(minX, worldCorners[i].x);
      maxX = std::max(maxX, worldCorners[i].x);
      minY = std::min(minY, worldCorners[i].y);
      maxY = std::max(maxY, worldCorners[i].y);
   }
   const bool crossing[4] = {minX < worldLimitMin.x, maxX > worldLimitMax.x, minY < worldLimitMin.y,
                             maxY > worldLimitMax.y};
   if (!crossing[0] && !crossing[1] && !crossing[2] && !crossing[3])
      return;
   static const InternedString wallNames[4] = {StringTable->insert("left"), StringTable->insert("right"),
                                               StringTable->insert("top"), StringTable->insert("bottom")};
   plxCollisionStatus* status = worldLimitWallRecords().status;
   bool handled = false;
   for (U32 i = 0; i < 4; i++) {
      if (!crossing[i] || !plxPhysics::calculateCollision(elapsed, status[i]))
         continue;
      handled = true;
      if (!handleWorldLimit(status[i], wallNames[i]))
         return;
   }
   if (handled)
      updateSpatialConfig(false);
}

bool plxSceneObject::handleWorldLimit(plxCollisionStatus& status, InternedString wallName)
{
   // Only RIGID acts on a crossing still ahead within the step; the other
   // modes wait until the object overlaps the wall.
   if (!status.overlapped && worldLimitMode != plxLimitRigid)
      return true;
   if (worldLimitCallback) {
      const plxSceneGraph* scene = getSceneGraph();
      Con::executefObject(this, 3, "onWorldLimit", worldLimitModeToName(worldLimitMode), wallName);
      if (isRemoved() || getSceneGraph() != scene)
         return false;
   }
   plxPhysics::mergeContacts(status);
   switch (worldLimitMode) {
   case plxLimitRigid:
   case plxLimitBounce:
   case plxLimitClamp: {
      const plxCollisionResponseMode saved = physics.getCollisionResponse();
      physics.setCollisionResponse(worldLimitMode == plxLimitRigid    ? plxResponseRigid
                                   : worldLimitMode == plxLimitBounce ? plxResponseBounce
                                                                      : plxResponseClamp);
      plxPhysics::resolveOverlap(status);
      plxPhysics::resolveForwardCollision(status);
      physics.setCollisionResponse(saved);
      break;
   }
   case plxLimitSticky:
      plxPhysics::resolveOverlap(status);
      physics.stop();
      physics.clearNetForces();
      break;
   case plxLimitKill:
      safeDeleteObject();
      break;
   default:
      // NULL, and the invalid value a field may hold: the callback alone.
      break;
   }
   return true;
}
