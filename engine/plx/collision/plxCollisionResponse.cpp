// What a collision does to the objects it may act on: overlapping shapes
// are pushed apart, a swept source is moved to the contact, and then the
// response modes change the velocities (rigid impulse, bounce, clamp,
// sticky), delete the objects or hand them to their own response. The
// source keeps a short history of its contact points for debug drawing.
#include <cmath>

#include "plx/core/plxPhysics.h"
#include "plx/core/plxSceneObject.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "script/console.h"

namespace
{
F32 cross(const plxVector& a, const plxVector& b)
{
   return a.x * b.y - a.y * b.x;
}

/// Degrees per second (the screen's y axis pointing down) to the turning
/// rate the impulse works with, and back.
constexpr F32 DegreesToRate = F32(-M_PI / 180.0);
constexpr F32 RateToDegrees = F32(180.0 / -M_PI);

/// Which of the two objects one handler call acts on.
struct Targets
{
   bool source;
   bool destination;
};

plxPhysics* movable(plxPhysics* physics, bool actedOn)
{
   return actedOn && physics && !physics->getImmovable() ? physics : nullptr;
}

/// An object that has left its scene, or is already queued for deletion,
/// takes no further response.
bool canDelete(plxSceneObject* object)
{
   return object && !object->isRemoved() && !object->getSafeDeletePending();
}

void resolveRigid(Targets acts, plxCollisionStatus& status, U32 index)
{
   plxPhysics::mergeContacts(status);
   if (index >= status.contactCount)
      index = status.contactCount ? status.contactCount - 1 : 0;
   plxPhysics& a = *status.sourcePhysics;
   plxPhysics& b = *status.destinationPhysics;
   const plxVector n = -status.normal;
   const plxVector rs = status.sourceContacts[index] - a.getPosition();
   const plxVector rd = status.destinationContacts[index] - b.getPosition();
   const F32 ks = a.getAngularVelocity() * DegreesToRate;
   const F32 kd = b.getAngularVelocity() * DegreesToRate;
   const plxVector vs = a.getLinearVelocity() - plxVector(-rs.y, rs.x) * ks;
   const plxVector vd = b.getLinearVelocity() - plxVector(-rd.y, rd.x) * kd;
   const plxVector vr = vd - vs;
   const F32 vn = vr.dot(n);
   if (vn > 0.0f)
      return;
   plxVector tangent = vr - n * vn;
   tangent.normalise();
   const F32 crossS = cross(rs, n), crossD = cross(rd, n);
   // An immovable body (flagged, whatever its mass) stands as one of
   // infinite mass: the other takes the whole impulse.
   const F32 inverseMassA = a.getImmovable() ? 0.0f : a.getInverseMass();
   const F32 inverseMassB = b.getImmovable() ? 0.0f : b.getInverseMass();
   const F32 inverseInertiaA = a.getImmovable() ? 0.0f : a.getInverseInertialMoment();
   const F32 inverseInertiaB = b.getImmovable() ? 0.0f : b.getInverseInertialMoment();
   const F32 denominator = inverseMassA + inverseMassB + crossS * crossS * inverseInertiaA +
                           crossD * crossD * inverseInertiaB;
   // Two bodies that nothing can move take no impulse.
   if (!(denominator > 0.0f))
      return;
   const F32 j = vn / denominator;
   const plxVector impulse = n * (-(1.0f + a.getRestitution()) * j) + tangent * (a.getFriction() * j);
   if (plxPhysics* p = movable(&a, acts.source)) {
      p->setLinearVelocity(p->getLinearVelocity() - impulse * p->getInverseMass());
      p->setAngularVelocity((ks + cross(rs, impulse) * p->getInverseInertialMoment()) * RateToDegrees);
   }
   if (plxPhysics* p = movable(&b, acts.destination)) {
      p->setLinearVelocity(p->getLinearVelocity() + impulse * p->getInverseMass());
      p->setAngularVelocity((kd - cross(rd, impulse) * p->getInverseInertialMoment()) * RateToDegrees);
   }
}

/// Reflects the velocity of `p` about the normal when it carries `p` into
/// the other object (`towards` is the normal pointing from `p` to it). A
/// velocity that already leaves the other is kept: reflecting it would send
/// a bounced pair back into each other, so that both sides of one contact
/// (each finds it in its own step) or a pair still touching a step later
/// would bounce again and again and never part.
void bounce(plxPhysics* p, const plxVector& towards)
{
   if (!p)
      return;
   const plxVector& v = p->getLinearVelocity();
   const F32 along = v.dot(towards);
   if (along > 0.0f && !plxMath::isNearZero(along))
      p->setLinearVelocity((v - towards * (2.0f * along)) * p->getRestitution());
}

void resolveBounce(Targets acts, plxCollisionStatus& status)
{
   // The normal points from the destination towards the source.
   bounce(movable(status.sourcePhysics, acts.source), -status.normal);
   bounce(movable(status.destinationPhysics, acts.destination), status.normal);
}

void resolveClamp(Targets acts, plxCollisionStatus& status)
{
   const plxVector& normal = status.normal;
   // The source keeps a velocity that leaves the destination, and loses what
   // carries it into the destination as that moves: on a platform going up
   // it goes up with it, and one going down does not leave it behind. The
   // destination loses its normal part whichever way it points.
   if (plxPhysics* p = movable(status.sourcePhysics, acts.source)) {
      const F32 along = (p->getLinearVelocity() - plxPhysics::destinationVelocity(status)).dot(normal);
      if (along < 0.0f)
         p->setLinearVelocity(p->getLinearVelocity() - normal * along);
   }
   if (plxPhysics* p = movable(status.destinationPhysics, acts.destination)) {
      const F32 along = p->getLinearVelocity().dot(normal);
      if (!plxMath::isNearZero(along))
         p->setLinearVelocity(p->getLinearVelocity() - normal * along);
   }
}

void resolveSticky(Targets acts, plxCollisionStatus& status)
{
   if (plxPhysics* p = movable(status.sourcePhysics, acts.source))
      p->halt();
   if (plxPhysics* p = movable(status.destinationPhysics, acts.destination))
      p->halt();
}

void resolveKill(Targets acts, plxCollisionStatus& status)
{
   if (acts.source && canDelete(status.sourceObject))
      status.sourceObject->safeDeleteObject();
   if (acts.destination && canDelete(status.destinationObject))
      status.destinationObject->safeDeleteObject();
}

void resolveCustom(Targets acts, plxCollisionStatus& status)
{
   if (acts.source && status.sourceObject && !status.sourceObject->isRemoved())
      status.sourceObject->onCustomCollisionResponse(status);
   if (acts.destination && status.destinationObject && !status.destinationObject->isRemoved())
      status.destinationObject->onCustomCollisionResponse(status);
}

void runHandler(S32 mode, Targets acts, plxCollisionStatus& status, U32 index)
{
   switch (mode) {
   case plxResponseRigid:
      resolveRigid(acts, status, index);
      break;
   case plxResponseBounce:
      // One reflection per record: a second one for a second contact would
      // turn the velocity back into the other object.
      if (index == 0)
         resolveBounce(acts, status);
      break;
   case plxResponseClamp:
      resolveClamp(acts, status);
      break;
   case plxResponseSticky:
      resolveSticky(acts, status);
      break;
   case plxResponseKill:
      resolveKill(acts, status);
      break;
   case plxResponseCustom:
      resolveCustom(acts, status);
      break;
   default:
      // No response (the world-limit walls) or a value outside the table.
      return;
   }
   status.handled = true;
}
}

void plxPhysics::resolveCollision(plxCollisionStatus& status)
{
   if (!status.collided)
      return;
   if (status.overlapped)
      resolveOverlap(status);
   else
      moveToContact(status);
   resolveForwardCollision(status);
   if (status.sourcePhysics)
      status.sourcePhysics->updateContactHistory(status);
}

void plxPhysics::moveToContact(plxCollisionStatus& status)
{
   plxPhysics* src = status.sourcePhysics;
   if (status.overlapped || !src || src->getImmovable())
      return;
   plxVector move = src->getLinearVelocity() * status.collisionTime;
   // The contact was found against where the destination stands now; one
   // moving away from the source would be met where it has not yet gone
   // (it moves in its own step), so the source stops short of that by the
   // destination's part of the approach.
   if (const plxPhysics* dst = status.destinationPhysics) {
      const F32 along = dst->getLinearVelocity().dot(status.normal);
      if (along < 0.0f)
         move -= status.normal * (along * status.collisionTime);
   }
   move.clampNearZero();
   if (plxMath::isNearZero(move.lenSquared()))
      return;
   // Stop a hair short of the contact so that the next test does not start
   // in an overlap.
   plxVector backOff = src->getLinearVelocity();
   backOff.setLength(F32(plxMath::Tolerance));
   backOff.clampNearZero();
   if (move.lenSquared() > backOff.lenSquared())
      move -= backOff;
   src->setPosition(src->getPosition() + move);
}

void plxPhysics::resolveOverlap(plxCollisionStatus& status)
{
   PROFILE_SCOPE(PLX_plxPhysics_resolveOverlap);
   plxPhysics* src = movable(status.sourcePhysics, status.applySource);
   plxPhysics* dst = movable(status.destinationPhysics, status.applyDestination);
   // Two movable objects share the push, so that they end touching rather
   // than a whole depth apart.
   const F32 share = src && dst ? 0.5f : 1.0f;
   // The separation already applied: a second contact of the same overlap
   // only adds what the first did not clear.
   plxVector applied;
   for (U32 i = 0; i < status.contactCount && i < 2; i++) {
      const plxVector depth = (status.destinationContacts[i] - status.sourceContacts[i]) * 1.0001f;
      if (plxMath::isNearZero(depth.lenSquared()))
         continue;
      const plxVector push = depth - applied;
      if (push.dot(depth) <= 0.0f)
         continue;
      if (src)
         src->setPosition(src->getPosition() + push * share);
      if (dst)
         dst->setPosition(dst->getPosition() - push * share);
      if (src || dst)
         applied += push;
   }
   status.handled = true;
}

void plxPhysics::resolveForwardCollision(plxCollisionStatus& status)
{
   PROFILE_SCOPE(PLX_plxPhysics_resolveForwardCollision);
   if (status.collisionTime < 0.0f)
      status.collisionTime = 0.0f;
   const bool s = status.applySource, d = status.applyDestination;
   if (!s && !d)
      return;
   const S32 sourceMode = status.sourcePhysics->getCollisionResponse();
   const S32 destinationMode = status.destinationPhysics->getCollisionResponse();
   // The count is read again after each call: a handler that merges the
   // contacts ends the loop.
   if (sourceMode == destinationMode || s != d) {
      const S32 mode = s ? sourceMode : destinationMode;
      for (U32 i = 0; i < status.contactCount; i++)
         runHandler(mode, {s, d}, status, i);
      return;
   }
   for (U32 i = 0; i < status.contactCount; i++) {
      runHandler(sourceMode, {true, false}, status, i);
      runHandler(destinationMode, {false, true}, status, i);
   }
}

plxVector plxPhysics::destinationVelocity(const plxCollisionStatus& status)
{
   const plxSceneObject* source = status.sourceObject;
   const plxSceneObject* destination = status.destinationObject;
   if (!status.destinationPhysics || (source && destination && destination->isSteppedBefore(*source)))
      return plxVector();
   return status.destinationPhysics->getLinearVelocity();
}

void plxPhysics::mergeContacts(plxCollisionStatus& status)
{
   if (status.contactCount != 2)
      return;
   status.sourceContacts[0] = (status.sourceContacts[0] + status.sourceContacts[1]) * 0.5f;
   status.destinationContacts[0] = (status.destinationContacts[0] + status.destinationContacts[1]) * 0.5f;
   status.contactCount = 1;
}

// ==========================================================================
// Contact history
// ==========================================================================
void plxPhysics::setContactHistoryEnabled(bool on)
{
   contactHistoryEnabled = on;
   if (!on)
      contactHistory.clear();
}

void plxPhysics::updateContactHistory(const plxCollisionStatus& status)
{
   if (!contactHistoryEnabled)
      return;
   const S32 max = Con::getIntVariable("$pref::PLX::contactHistoryMax", 16);
   const F32 change = Con::getFloatVariable("$pref::PLX::contactHistoryChange", 0.5f);
   const plxVector& at = status.sourceContacts[0];
   for (S32 i = S32(contactHistory.size()) - 1; i >= 0; i--)
      if (at.isNearEqualWithin(contactHistory[i].sourceContacts[0], change))
         return;
   if (!contactHistory.empty() && S32(contactHistory.size()) >= max)
      contactHistory.erase(U32(0));
   contactHistory.push_back(status);
}

void plxPhysics::renderContactHistory() const
{
   if (contactHistory.empty())
      return;
   glBegin(GL_LINE_STRIP);
   for (const plxCollisionStatus& record : contactHistory) {
      // Byte-scale components: the drawing layer clamps them to full red
      // or full green.
      if (record.overlapped)
         glColor3f(255.0f, 0.0f, 0.0f);
      else
         glColor3f(0.0f, 255.0f, 0.0f);
      for (U32 i = 0; i < record.contactCount && i < 2; i++)
         glVertex2f(record.sourceContacts[i].x, record.sourceContacts[i].y);
   }
   glEnd();
}
