// The per-step update of a scene object: forces, movement with collision
// iterations, mount rotation and mount, lifetime, and the refresh of its
// spatial data and container bins.
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/util/plxUtility.h"
#include "platform/profiler.h"

void plxSceneObject::preIntegrate(F32, F32 elapsed, plxDebugStats*)
{
   if (isMountedRigidly()) {
      // The mount update places the object; nothing may push it.
      physics.clearNetForces();
      return;
   }
   plxSceneGraph* scene = getSceneGraph();
   const bool sceneForce = scene && scene->getConstantForceActive();
   // Forces act on resting objects too: a body let go from rest must fall.
   if ((physics.getConstantForceActive() || sceneForce) && !physics.getImmovable()) {
      plxVector g;
      if (sceneForce) {
         g = scene->getConstantForce();
         if (scene->getConstantForceGravitic())
            g *= physics.getMass();
      }
      plxVector f = physics.getConstantForce();
      if (physics.getConstantForceGravitic())
         f *= physics.getMass();
      physics.accumulateNetForce(f + g);
   }
   physics.updateNetVelocity(elapsed);
}

void plxSceneObject::integrateObject(F32, F32 elapsed, plxDebugStats* debugStats)
{
   plxSceneGraph* scene = getSceneGraph();
   const bool editing = scene && scene->getEditCount() > 0;
   if (integratedOnce && !editing) {
      updateLocalPhysics(elapsed, debugStats);
      // A target callback may have taken the object out of its scene.
      if (isRemoved() || getSceneGraph() != scene)
         return;
   }
   if (autoMountRotationActive)
      setMountRotation(mountRotation + autoMountRotation * elapsed);
   if (mountParent)
      updateMount(elapsed);
   if (worldLimitMode != plxLimitOff && !editing) {
      updateWorldLimit(elapsed);
      // "onWorldLimit" may have taken the object out of its scene.
      if (isRemoved() || getSceneGraph() != scene)
         return;
   }
   integratedOnce = true;
   if (lifetimeActive && !editing)
      updateLifetime(elapsed);
   updateSpatialConfig(true);
   if (attachments && attachments->guiControl && attachments->sceneWindow)
      updateAttachedGui();
}

// Every contact of the step is resolved in turn. A pass processes the
// earliest collision left: one present now (touching or overlapping) is
// resolved where the object stands, taking away its part of the velocity
// before the object moves; one ahead moves the object to it (the response
// does) and the rest of the step goes on from there. Each body is processed
// once a step while it only touches, so the loop ends: a pass that finds
// nothing new lets the object move the rest of the step freely. Only the
// passes that move the object count against its iteration limit; at the
// limit the rest of the step is not moved.
void plxSceneObject::updateLocalPhysics(F32 elapsed, plxDebugStats* debugStats)
{
   PROFILE_SCOPE(PLX_plxSceneObject_updateLocalPhysics);
   updateSpatialConfig(false);
   if (!collisionActiveSend || collisionSuppress) {
      physics.updateGrossVelocity(elapsed);
      physics.updateSpatials(elapsed);
      updateSpatialConfig(false);
      return;
   }
   F32 remaining = elapsed;
   plxCollisionStatus status;
   const U32 limit = physics.getCollisionMaxIterations();
   U32 moves = 0;
   plxSceneGraph* scene = getSceneGraph();
   Vector<CollisionLists::Met>& met = collisionLists().met;
   met.clear();
   // What the rest test reads of the search.
   searchSince = plxSceneContainer::changeClock();
   const U32 potentialBefore = debugStats ? debugStats->objectsPotentialCollisions : 0;
   const U32 binsBefore = scene ? scene->getDebugStats().binCollisions : 0;
   for (;;) {
      checkCollisionSend(remaining, status, debugStats);
      searchPotentialCollisions = debugStats ? debugStats->objectsPotentialCollisions - potentialBefore : 0;
      searchBinCollisions = scene ? scene->getDebugStats().binCollisions - binsBefore : 0;
      // "onCollision" may have deleted the object or taken it out of its
      // scene: it is not moved any further.
      if (isRemoved() || getSceneGraph() != scene || getSafeDeletePending()) {
         met.clear();
         return;
      }
      if (!status.handled || physics.getImmovable())
         break;
      const F32 t = status.collisionTime;
      if (!plxMath::isNearZero(t)) {
         // The response has taken the object to the contact; what it
         // touched before, it has moved on from.
         for (U32 i = 0; i + 1 < met.size(); i++)
            met[i].touching = false;
         remaining -= t;
         physics.updateGrossVelocity(t);
         physics.updateRotation(t);
         updateSpatialConfig(false);
         if ((limit > 0 && ++moves == limit) || !(remaining > 0.0f)) {
            met.clear();
            return;
         }
      }
      keepOutOfTouchedBodies();
   }
   met.clear();
   physics.updateGrossVelocity(remaining);
   physics.updateSpatials(remaining);
   updateSpatialConfig(false);
}

void plxSceneObject::keepOutOfTouchedBodies()
{
   if (physics.getCollisionResponse() != plxResponseClamp || !getCollisionPhysicsSend() || isMountedRigidly() ||
       physics.getImmovable())
      return;
   // Each contact's clamp can turn the velocity into another's where two
   // surfaces meet at a sharp angle; a few rounds settle it, and a velocity
   // still pressing into them is stopped.
   const Vector<CollisionLists::Met>& met = collisionLists().met;
   plxVector v = physics.getLinearVelocity();
   bool pressing = false, changed = false;
   for (U32 round = 0; round < 4; round++) {
      pressing = false;
      for (const CollisionLists::Met& m : met) {
         if (!m.touching)
            continue;
         const F32 along = (v - m.velocity).dot(m.normal);
         if (along < -F32(plxMath::Tolerance)) {
            v -= m.normal * along;
            pressing = changed = true;
         }
      }
      if (!pressing)
         break;
   }
   if (pressing)
      v.set(0.0f, 0.0f);
   if (changed)
      physics.setLinearVelocity(v);
}

bool plxSceneObject::isAtRestAfterStep(U32 step) const
{
   if (integratedInStep != step || collidedInStep == step || safeDeletePending || !enabled || paused)
      return false;
   if (mountParent || !mountNodes.empty() || autoMountRotationActive || worldLimitMode != plxLimitOff ||
       lifetimeActive)
      return false;
   // A path moves what it carries; a control follows its object.
   if (attachments && (attachments->path || attachments->guiControl))
      return false;
   if (physics.getSpatialsDirty() || !physics.isStill())
      return false;
   plxSceneGraph* scene = getSceneGraph();
   if ((physics.getConstantForceActive() || scene->getConstantForceActive()) && !physics.getImmovable())
      return false;
   // A search that met nothing meets nothing again while nothing in the
   // bins it read has changed since it began.
   if (getCollisionActiveSend() &&
       !scene->getContainer().unchangedSince(const_cast<plxSceneObject*>(this), searchSince))
      return false;
   return restsBetweenSteps();
}

void plxSceneObject::leaveRest()
{
   if (plxSceneGraph* scene = getSceneGraph())
      scene->wake(this);
   else
      resting = false;
}

std::array<plxVector, 4> plxSceneObject::getLocalCorners() const
{
   const plxVector& half = physics.getHalfSize();
   const plxVector& size = physics.getSize();
   std::array<plxVector, 4> corners;
   corners[0].set(-half.x, -half.y);
   corners[1].set(-half.x + size.x, -half.y);
   corners[2].set(-half.x + size.x, -half.y + size.y);
   corners[3].set(-half.x, -half.y + size.y);
   if (flipX) {
      corners[0].swap(corners[1]);
      corners[2].swap(corners[3]);
   }
   if (flipY) {
      corners[0].swap(corners[3]);
      corners[1].swap(corners[2]);
   }
   return corners;
}

void plxSceneObject::updateSpatialConfig(bool updateMountNodes)
{
   // Called several times a step for every object and most often with
   // nothing to do: such calls return before the profiler block.
   const bool refresh = physics.getSpatialsDirty() && enabled;
   if (!refresh && !(updateMountNodes && !mountNodes.empty()))
      return;
   PROFILE_SCOPE(PLX_plxSceneObject_updateSpatialConfig);
   if (updateMountNodes)
      calculateMountNodes();
   plxSceneGraph* scene = getSceneGraph();
   if (!refresh || !scene)
      return;

   const std::array<plxVector, 4> localCorners = getLocalCorners();
   plxUtility::transformRect2D(physics.getRotationMatrix(), localCorners.data(), physics.getPosition(),
                               worldCorners);

   F32 minX = worldCorners[0].x, maxX = minX, minY = worldCorners[0].y, maxY = minY;
   for (U32 i = 1; i < 4; i++) {
      minX = worldCorners[i].x < minX ? worldCorners[i].x : minX;
      maxX = worldCorners[i].x > maxX ? worldCorners[i].x : maxX;
      minY = worldCorners[i].y < minY ? worldCorners[i].y : minY;
      maxY = worldCorners[i].y > maxY ? worldCorners[i].y : maxY;
   }
   areaRect.set(minX, minY, maxX - minX, maxY - minY);
   worldClipRect = areaRect;
   noteAreaChange();

   const plxCollisionDetectionMode mode = physics.getCollisionDetection();
   if (mode == plxDetectFull || mode == plxDetectCircle) {
      const F32 d = physics.getCollisionCircleRadius() * 2.0f;
      if (d > worldClipRect.extent.x) {
         worldClipRect.point.x -= (d - worldClipRect.extent.x) * 0.5f;
         worldClipRect.extent.x = d;
      }
      if (d > worldClipRect.extent.y) {
         worldClipRect.point.y -= (d - worldClipRect.extent.y) * 0.5f;
         worldClipRect.extent.y = d;
      }
   }
   scene->updateObjectBins(this);
   physics.setSpatialsDirty(false);
}

void plxSceneObject::setLifetime(F32 seconds)
{
   PROFILE_SCOPE(PLX_plxSceneObject_setLifetime);
   lifetimeActive = seconds > 0.0f;
   lifetime = seconds > 0.0f ? seconds : 0.0f;
   noteStepChange();
}

void plxSceneObject::updateLifetime(F32 elapsed)
{
   if (!lifetimeActive)
      return;
   setLifetime(lifetime - elapsed);
   if (!lifetimeActive || plxMath::isNearZero(lifetime)) {
      setLifetime(0.0f);
      safeDeleteObject();
   }
}
