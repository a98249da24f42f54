/*
 * Holds one object's motion and collision shape. Forces gather in net sums until updateNetVelocity
 * turns them into velocity and clears them; updateGrossVelocity damps that velocity, and
 * updateSpatials turns it into position and rotation, testing active targets on the way. The
 * setters keep derived values and flags such as `moving` in line with what they store, so that the
 * step methods can return early, and report changes to a watcher. The polygon is kept as a basis
 * in units of half the size, which is what the stream holds, and is scaled when it is read.
 */
#include "plx/core/plxPhysics.h"

#include <cmath>

#include "plx/core/plxSceneObject.h"
#include "platform/profiler.h"
#include "script/console.h"
#include "base/str.h"

// ==========================================================================
// Mode labels
// ==========================================================================
namespace
{
const EnumTable::Enums kDetectionEnums[] = {
   {plxDetectFull, "FULL"},
   {plxDetectCircle, "CIRCLE"},
   {plxDetectPolygon, "POLYGON"},
   {plxDetectCustom, "CUSTOM"},
};
const EnumTable::Enums kResponseEnums[] = {
   {plxResponseRigid, "RIGID"}, {plxResponseBounce, "BOUNCE"}, {plxResponseClamp, "CLAMP"},
   {plxResponseSticky, "STICKY"}, {plxResponseKill, "KILL"},     {plxResponseCustom, "CUSTOM"},
};

// Labels match whatever their case. An unknown one gives `invalid`, which setCollisionDetection
// and setCollisionResponse refuse with a warning.
S32 fromName(const EnumTable& table, const char* label, S32 invalid)
{
   for (S32 i = 0; i < table.size; i++)
      if (!Str::compareNoCase(table.table[i].label, label))
         return table.table[i].index;
   return invalid;
}

const char* toName(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}

bool isFiniteValue(F32 value)
{
   return std::isfinite(value);
}

// At most / at least, with near-equal values counting as equal.
bool atMost(F32 a, F32 b)
{
   return a <= b || plxMath::isNearEqual(a, b);
}

bool atLeast(F32 a, F32 b)
{
   return a >= b || plxMath::isNearEqual(a, b);
}
}

// The counts must match the rows above: fromName and toName walk exactly that many, so a row added
// without raising its count is not found.
const EnumTable plxCollisionModes::detectionTable(4, kDetectionEnums);
const EnumTable plxCollisionModes::responseTable(6, kResponseEnums);

plxCollisionDetectionMode plxCollisionModes::detectionFromName(const char* label)
{
   return plxCollisionDetectionMode(fromName(detectionTable, label, plxDetectInvalid));
}

plxCollisionResponseMode plxCollisionModes::responseFromName(const char* label)
{
   return plxCollisionResponseMode(fromName(responseTable, label, plxResponseInvalid));
}

const char* plxCollisionModes::detectionToName(S32 mode)
{
   return toName(detectionTable, mode);
}

const char* plxCollisionModes::responseToName(S32 mode)
{
   return toName(responseTable, mode);
}

// ==========================================================================
// Construction
// ==========================================================================
plxPhysics::plxPhysics() : headerId(plxHeaderId("2DPM"))
{
   // Set before setSize, which generates the polygon and multiplies by this scale.
   polyScale.set(1.0f, 1.0f);
   setSize(plxVector(10.0f, 10.0f));
}

plxPhysics::~plxPhysics() = default;

// Resets motion, forces, targets, friction, restitution and the polygon. Size, density, the
// collision modes and the circle and polygon scales keep what they had.
void plxPhysics::initialise(SimObject* ownerObject, const char* name)
{
   owner = ownerObject;
   setReferenceName(name);
   physicsSuppress = false;
   // Targets go off before the setPosition and setRotation calls below, which would otherwise test
   // them and could raise their callbacks.
   positionTargetActive = false;
   rotationTargetActive = false;
   minLinearVelocity = 0.0f;
   minAngularVelocity = 0.0f;
   maxLinearVelocity = 10000.0f;
   maxAngularVelocity = 10000.0f;
   setLinearVelocity(plxVector::getZero());
   setAngularVelocity(0.0f);
   clearNetForces();
   friction = 0.3f;
   restitution = 1.0f;
   forceScale = 1.0f;
   setDamping(0.0f);
   setPosition(plxVector::getZero());
   setAutoRotation(0.0f);
   setRotation(0.0f);
   setConstantForce(plxVector::getZero(), false);
   setCollisionPolyPrimitive(4);
   initialised = true;
}

void plxPhysics::setReferenceName(const char* name)
{
   referenceName = StringTable->insert(name ? name : "");
}

// Clearing is silent, but it arms markSpatialsDirty again, so the next change reaches the watcher.
void plxPhysics::setSpatialsDirty(bool dirty)
{
   if (dirty)
      markSpatialsDirty();
   else
      spatialsDirty = false;
}

void plxPhysics::markSpatialsDirty()
{
   // Only the change from fresh to stale is news: the watcher lists the
   // object once until it is refreshed.
   if (spatialsDirty)
      return;
   spatialsDirty = true;
   if (spatialsWatcher)
      spatialsWatcher->onSpatialsDirtied();
}

void plxPhysics::noteCollisionChange()
{
   if (spatialsWatcher)
      spatialsWatcher->noteCollisionChange();
}

void plxPhysics::noteStepChange()
{
   if (spatialsWatcher)
      spatialsWatcher->noteStepChange();
}

void plxPhysics::raiseOwnerCallback(const char* name)
{
   if (owner)
      Con::executefObject(owner, 1, name);
}

// ==========================================================================
// Transform
// ==========================================================================
void plxPhysics::setPosition(const plxVector& value)
{
   // An infinite or undefined position would land the object in no bin of
   // the container and poison everything computed from it.
   if (!value.isFinite()) {
      Con::warnf("plxPhysics::setPosition() - Invalid position (%f, %f) ignored!", F64(value.x), F64(value.y));
      return;
   }
   position = value;
   markSpatialsDirty();
   // A direct move may land on the target too; a dt of 0 has the position judged as it stands. The
   // guard keeps checkPositionTarget's own setPosition calls from coming back here.
   if (positionTargetActive && !inPositionTargetCheck)
      checkPositionTarget(0.0f);
}

void plxPhysics::setRotation(F32 degrees)
{
   if (!isFiniteValue(degrees)) {
      Con::warnf("plxPhysics::setRotation() - Invalid rotation (%f) ignored!", F64(degrees));
      return;
   }
   // fmod keeps the sign, so -90 stays -90 until 360 is added below, giving 270, and 725 becomes
   // 5. A result near zero is left as it is and gets the exact identity matrix.
   rotation = std::fmod(degrees, 360.0f);
   if (plxMath::isNearZero(rotation)) {
      rotationMatrix.setIdentity();
   } else {
      if (rotation < 0.0f)
         rotation += 360.0f;
      rotationMatrix.setRotation(rotation);
   }
   markSpatialsDirty();
   if (rotationTargetActive && !inRotationTargetCheck)
      checkRotationTarget(0.0f, 0.0f);
}

void plxPhysics::setSize(const plxVector& value)
{
   if (!value.isFinite()) {
      Con::warnf("plxPhysics::setSize() - Invalid size (%f, %f) ignored!", F64(value.x), F64(value.y));
      return;
   }
   // Nought or less becomes 0.0002, a half size of 0.0001, so generateCollisionCircle, which
   // divides by the larger half size, does not divide by zero.
   size.x = (plxMath::isNearZero(value.x) || value.x < 0.0f) ? 0.0002f : value.x;
   size.y = (plxMath::isNearZero(value.y) || value.y < 0.0f) ? 0.0002f : value.y;
   halfSize = size * 0.5f;
   generateCollisionCircle();
   generateCollisionPoly();
   markSpatialsDirty();
}

// ==========================================================================
// Material
// ==========================================================================
void plxPhysics::setDensity(F32 value)
{
   density = value;
   applyAutoMassInertia();
}

void plxPhysics::setMass(F32 value)
{
   mass = value;
   // A mass of 4 gives 0.25. A mass near zero gives 0 instead of infinity, so updateNetVelocity
   // adds nothing to the velocity however large the force; the inertial moment follows the same
   // rule.
   inverseMass = plxMath::isNearZero(value) ? 0.0f : 1.0f / value;
   // A mass of nought makes the record immovable, so forces pass it by.
   noteStepChange();
}

void plxPhysics::setInertialMoment(F32 value)
{
   inertialMoment = value;
   inverseInertialMoment = plxMath::isNearZero(value) ? 0.0f : 1.0f / value;
}

void plxPhysics::setAutoMassInertia(bool on)
{
   // Switching this on replaces the given mass and moment at once; switching it off keeps the last
   // ones worked out.
   autoMassInertia = on;
   applyAutoMassInertia();
}

void plxPhysics::setDamping(F32 value)
{
   damping = value;
   dampingActive = !plxMath::isNearZero(value);
}

// Works out mass and inertial moment from the density and the scaled polygon, taking the polygon
// as triangles between the object's centre and each edge. It must run again whenever density,
// size, scale or basis changes, which setDensity and generateCollisionPoly see to.
void plxPhysics::applyAutoMassInertia()
{
   if (!autoMassInertia)
      return;
   // The polygon as it stands, without making it for good.
   plxVector scaled[MaxPolygonVertices];
   const plxVector* poly = scaled;
   U32 n;
   if (polygonStale)
      n = scalePolygon(scaled);
   else {
      n = collisionPoly.size();
      poly = collisionPoly.address();
   }
   // The negated test also catches an undefined density, which a plain `density <= 0` would let
   // through.
   if (!(density > 0.0f) || n == 0) {
      setMass(0.0f);
      setInertialMoment(0.0f);
      return;
   }
   // A point has no area, so its mass is five times the density. The two-point line below comes to
   // the same, its area of 10 being halved.
   if (n == 1) {
      setMass(density * 5.0f);
      setInertialMoment(0.0f);
      return;
   }
   F32 area = 0.0f;
   if (n == 2)
      area = 10.0f;
   else
      for (U32 i = 0; i < n; i++) {
         const plxVector& p = poly[i];
         const plxVector& q = poly[i == 0 ? n - 1 : i - 1];
         area += std::fabs(p.y * q.x - p.x * q.y);
      }
   const F32 newMass = area * density * 0.5f;

   // Each triangle's share is weighted by its area. A 10 by 10 quad of density 0.01 has four cross
   // products of 50, so its mass is 200 * 0.01 / 2 = 1; its weighted sum is 20000, and its moment
   // 20000 / 200 * 1 / 6, about 16.7.
   F32 weighted = 0.0f, crossSum = 0.0f;
   for (U32 i = 0; i < n; i++) {
      const plxVector& p = poly[i];
      const plxVector& q = poly[i == 0 ? n - 1 : i - 1];
      const F32 c = std::fabs(q.y * p.x - q.x * p.y);
      weighted += c * (p.dot(q) + p.lenSquared() + q.lenSquared());
      crossSum += c;
   }
   setMass(newMass);
   // A polygon whose edges all run through its centre (the two-point line)
   // encloses nothing to turn: its moment is taken as 0, not 0 / 0 (or the
   // rounding noise of sines and cosines divided by itself).
   setInertialMoment(plxMath::isNearZero(crossSum) ? 0.0f : weighted / crossSum * newMass / 6.0f);
}

// ==========================================================================
// Motion
// ==========================================================================
void plxPhysics::setLinearVelocity(const plxVector& value)
{
   if (!value.isFinite()) {
      Con::warnf("plxPhysics::setLinearVelocity() - Invalid velocity (%f, %f) ignored!", F64(value.x), F64(value.y));
      return;
   }
   plxVector v = value;
   // Too fast is cut to the maximum, but too slow is stopped, not raised to the minimum: with
   // limits of 2 and 100, a speed of 150 becomes 100 and a speed of 1 becomes 0.
   const F32 speed = v.len();
   if (speed > maxLinearVelocity)
      v.setLength(maxLinearVelocity);
   else if (speed < minLinearVelocity)
      v.set(0.0f, 0.0f);
   // A velocity near zero is made exactly zero, so `moving` and the stored velocity agree and
   // updateSpatials may trust the flag alone.
   moving = !plxMath::isNearZero(v.lenSquared());
   if (!moving)
      v.set(0.0f, 0.0f);
   if (v.x != linearVelocity.x || v.y != linearVelocity.y)
      noteCollisionChange();
   linearVelocity = v;
}

void plxPhysics::setAngularVelocity(F32 value)
{
   if (!isFiniteValue(value)) {
      Con::warnf("plxPhysics::setAngularVelocity() - Invalid velocity (%f) ignored!", F64(value));
      return;
   }
   F32 w = value;
   if (std::fabs(w) > maxAngularVelocity)
      w = w < 0.0f ? -maxAngularVelocity : maxAngularVelocity;
   else if (std::fabs(w) < minAngularVelocity)
      w = 0.0f;
   rotating = !plxMath::isNearZero(w);
   angularVelocity = rotating ? w : 0.0f;
   noteStepChange();
}

void plxPhysics::setMinLinearVelocity(F32 value)
{
   // A minimum above the maximum is brought down to it: 50 with a maximum of 20 is stored as 20.
   // The current velocity stays; the limit takes effect at the next setLinearVelocity.
   minLinearVelocity = value < maxLinearVelocity ? value : maxLinearVelocity;
}

void plxPhysics::setMaxLinearVelocity(F32 value)
{
   maxLinearVelocity = value > 0.0f ? value : 0.0f;
}

void plxPhysics::setMinAngularVelocity(F32 value)
{
   minAngularVelocity = value < maxAngularVelocity ? value : maxAngularVelocity;
}

void plxPhysics::setMaxAngularVelocity(F32 value)
{
   maxAngularVelocity = value > 0.0f ? value : 0.0f;
}

void plxPhysics::setAutoRotation(F32 value)
{
   // While active this replaces the angular velocity in updateRotation; the two do not add up.
   autoRotation = value;
   autoRotationActive = !plxMath::isNearZero(value);
   noteStepChange();
}

void plxPhysics::setConstantForce(const plxVector& force, bool gravitic)
{
   constantForce = force;
   constantForceGravitic = gravitic;
   constantForceActive = !plxMath::isNearZero(force.lenSquared());
   noteStepChange();
}

void plxPhysics::setPhysicsSuppress(bool on)
{
   // Switching on drops velocities and gathered forces for good; switching off does not bring them
   // back.
   physicsSuppress = on;
   if (on)
      halt();
}

// ==========================================================================
// Targets
// ==========================================================================
void plxPhysics::setPositionTarget(const plxVector& target, bool autoStop, bool callback, bool snap, F32 margin)
{
   positionTarget = target;
   positionTargetAutoStop = autoStop;
   positionTargetCallback = callback;
   positionTargetSnap = snap;
   // The sign is dropped and 0.001 is the least margin, so that rounding does not make a target
   // unreachable: -0.5 gives 0.5 and 0 gives 0.001.
   positionTargetMargin = std::fabs(margin);
   if (positionTargetMargin < 0.001f)
      positionTargetMargin = 0.001f;
   // Nothing is tested here, even when the object already stands on the target; the first test
   // comes with a later move.
   positionTargetActive = true;
}

void plxPhysics::setRotationTarget(F32 target, bool autoStop, bool callback, bool snap, F32 margin)
{
   // Brought into the same range as setRotation keeps, so the two can be compared: -90 becomes
   // 270.
   F32 t = std::fmod(target, 360.0f);
   if (t < 0.0f)
      t += 360.0f;
   rotationTarget = t;
   rotationTargetAutoStop = autoStop;
   rotationTargetCallback = callback;
   rotationTargetSnap = snap;
   rotationTargetMargin = margin;
   rotationTargetActive = true;
}

// With a dt other than zero this makes the move itself, in place of updateSpatials' setPosition.
// It tests the path and not just its end, so that a fast object does not jump over its target.
bool plxPhysics::checkPositionTarget(F32 dt)
{
   if (inPositionTargetCheck || !positionTargetActive)
      return false;
   inPositionTargetCheck = true;
   plxVector d;
   if (plxMath::isNearZero(dt))
      d = positionTarget - position;
   else {
      const plxVector old = position;
      setPosition(position + linearVelocity * dt);
      // Measured from the position actually taken: a move that setPosition refused gives zero here
      // and is judged by where the object stands.
      const plxVector m = position - old;
      const F32 mm = m.lenSquared();
      // A move too small to give a direction is judged by where it ended.
      if (mm > 0.0f) {
         // The point of the path nearest the target, as a fraction of the move: going from x = 0
         // to 10 with the target at 4, u is 40 / 100 = 0.4. Below 0 the target lies behind the
         // start, above 1 beyond the end.
         const F32 u = (positionTarget - old).dot(m) / mm;
         if (!atLeast(u, 0.0f) || !atMost(u, 1.0f)) {
            // Each way out has to lower the guard, or no later check would run.
            inPositionTargetCheck = false;
            return false;
         }
         d = old + m * u - positionTarget;
      } else
         d = positionTarget - position;
   }
   const bool reached = d.len() <= positionTargetMargin;
   if (reached) {
      // A target is spent once reached, so its callback comes once. Both flags are down by the
      // time the script runs, so it may set a new target. Without snapping, the object stays where
      // the move ended.
      positionTargetActive = false;
      if (positionTargetAutoStop)
         setLinearVelocity(plxVector::getZero());
      if (positionTargetSnap)
         setPosition(positionTarget);
   }
   inPositionTargetCheck = false;
   // Last, so that nothing here runs after the script (which may delete the owner).
   if (reached && positionTargetCallback)
      raiseOwnerCallback("onPositionTarget");
   return reached;
}

bool plxPhysics::checkRotationTarget(F32 speed, F32 dt)
{
   if (inRotationTargetCheck || !rotationTargetActive)
      return false;
   inRotationTargetCheck = true;
   const F32 T = rotationTarget, M = rotationTargetMargin;
   bool reached;
   if (plxMath::isNearZero(dt) || plxMath::isNearZero(speed))
      reached = atMost(std::fabs(rotation - T), M);
   else {
      const F32 old = rotation;
      const F32 delta = speed * dt;
      // `a` stays unwrapped, although setRotation wraps the stored angle, so that the tests below
      // can tell a turn through 0. Turning from 10 by -30 gives -20: with a margin of 1, targets
      // up to 11 or from 339 on are reached, so 350 counts.
      const F32 a = old + delta;
      setRotation(a);
      if (atLeast(std::fabs(delta + M), 360.0f))
         reached = true;
      else if (a < 0.0f)
         reached = atMost(T, old + M) || atLeast(T, a - M + 360.0f);
      else if (a > 360.0f)
         reached = atLeast(T, old - M) || atMost(T, a + M - 360.0f);
      else {
         const F32 lo = old < a ? old : a, hi = old < a ? a : old;
         reached = atLeast(T, lo - M) && atMost(T, hi + M);
      }
   }
   if (reached) {
      rotationTargetActive = false;
      if (rotationTargetAutoStop) {
         // Both sources of turning stop, or an active auto rotation would carry the object on past
         // the target.
         setAngularVelocity(0.0f);
         setAutoRotation(0.0f);
      }
      if (rotationTargetSnap)
         setRotation(T);
   }
   inRotationTargetCheck = false;
   if (reached && rotationTargetCallback)
      raiseOwnerCallback("onRotationTarget");
   return reached;
}

// ==========================================================================
// Forces and the step
// ==========================================================================
void plxPhysics::accumulateNetForce(const plxVector& force)
{
   if (getImmovable())
      return;
   // Scaled on the way in, so a later change of forceScale leaves forces already gathered alone.
   // The flag follows the sum: pushes of 5 and -5 cancel and leave updateNetVelocity nothing to
   // do.
   netForce += force * forceScale;
   netForceActive = !plxMath::isNearZero(netForce.lenSquared());
   noteStepChange();
}

void plxPhysics::accumulateNetAngularForce(F32 force)
{
   if (getImmovable())
      return;
   netAngularForce += force * forceScale;
   netAngularForceActive = !plxMath::isNearZero(netAngularForce);
   noteStepChange();
}

void plxPhysics::addImpulse(const plxVector& impulse)
{
   if (getImmovable())
      return;
   // Goes straight into the velocity, with no mass or time: an impulse of 3 at a force scale of 2
   // adds 6. The speed limits still apply.
   setLinearVelocity(linearVelocity + impulse * forceScale);
}

// Leaves the net forces standing, so a force already gathered can set the object moving again at
// the next updateNetVelocity; halt() drops those too. Neither ends auto rotation.
void plxPhysics::stop()
{
   if (moving)
      noteCollisionChange();
   linearVelocity.set(0.0f, 0.0f);
   angularVelocity = 0.0f;
   moving = rotating = false;
}

void plxPhysics::clearNetForces()
{
   netForce.set(0.0f, 0.0f);
   netAngularForce = 0.0f;
   netForceActive = netAngularForceActive = false;
}

void plxPhysics::halt()
{
   stop();
   clearNetForces();
}

void plxPhysics::stopLinearMotion()
{
   if (moving)
      noteCollisionChange();
   linearVelocity.set(0.0f, 0.0f);
   netForce.set(0.0f, 0.0f);
   moving = netForceActive = false;
}

void plxPhysics::stopAngularMotion()
{
   angularVelocity = 0.0f;
   netAngularForce = 0.0f;
   rotating = netAngularForceActive = false;
}

void plxPhysics::updateNetVelocity(F32 dt)
{
   // Most objects feel no force: they return before the profiler block.
   if (!netForceActive && !netAngularForceActive)
      return;
   PROFILE_SCOPE(PLX_plxPhysics_updateNetVelocity);
   if (!physicsSuppress) {
      if (netForceActive)
         setLinearVelocity(linearVelocity + netForce * (inverseMass * dt));
      if (netAngularForceActive)
         setAngularVelocity(angularVelocity + netAngularForce * inverseInertialMoment * dt);
   }
   // Cleared even while suppressed, so that forces do not pile up and act all at once on release.
   clearNetForces();
}

void plxPhysics::updateGrossVelocity(F32 dt)
{
   if (!dampingActive)
      return;
   PROFILE_SCOPE(PLX_plxPhysics_updateGrossVelocity);
   const F32 k = damping * dt;
   if (moving) {
      const F32 s = linearVelocity.len();
      // A damping of 2 over a dt of 0.1 takes a fifth, so 50 becomes 40. Once damping * dt passes
      // 1 the result would point backwards, hence the floor at 0.
      F32 reduced = s - s * k;
      if (reduced < 0.0f)
         reduced = 0.0f;
      plxVector v = linearVelocity;
      v.setLength(reduced);
      setLinearVelocity(v);
   }
   if (rotating) {
      const F32 w = angularVelocity;
      const F32 reduced = w - w * k;
      // A changed sign means the damping overshot: -10 with k = 1.5 gives 5, so the turning ends
      // at 0.
      setAngularVelocity((reduced < 0.0f) == (w < 0.0f) ? reduced : 0.0f);
   }
}

void plxPhysics::updateRotation(F32 dt)
{
   if (rotating || autoRotationActive) {
      const F32 speed = autoRotationActive ? autoRotation : angularVelocity;
      // checkRotationTarget turns the object itself, so only one of the two calls may run.
      if (rotationTargetActive)
         checkRotationTarget(speed, dt);
      else
         setRotation(rotation + speed * dt);
   }
}

void plxPhysics::updateSpatials(F32 dt)
{
   PROFILE_SCOPE(PLX_plxPhysics_updateSpatials);
   // The turn comes first because forward-only motion below takes its heading from the new
   // rotation matrix.
   updateRotation(dt);
   if (!moving)
      return;
   if (forwardOnly) {
      // Keeps the speed but points it along the object's own negative y axis: a speed of 5 at
      // rotation 0 gives (0, -5). A position target is then tested by setPosition, at the end
      // point only.
      setLinearVelocity(plxVector(0.0f, -linearVelocity.len()).matrixMultiply(rotationMatrix));
      setPosition(position + linearVelocity * dt);
   } else if (positionTargetActive)
      checkPositionTarget(dt);
   else
      setPosition(position + linearVelocity * dt);
}

// ==========================================================================
// Collision shape
// ==========================================================================
void plxPhysics::setCollisionDetection(S32 mode)
{
   // Checked before the cast, so a value outside the modes never reaches the switch in castLine; a
   // refused one leaves the old mode standing.
   if (mode < plxDetectFull || mode >= plxDetectInvalid) {
      Con::warnf("plxPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      return;
   }
   detectionMode = plxCollisionDetectionMode(mode);
   markSpatialsDirty();
}

void plxPhysics::setCollisionResponse(S32 mode)
{
   if (mode < plxResponseNone || mode >= plxResponseInvalid) {
      Con::warnf("plxPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   responseMode = plxCollisionResponseMode(mode);
}

void plxPhysics::setCollisionCircleSuperscribed(bool on)
{
   circleSuperscribed = on;
   generateCollisionCircle();
   markSpatialsDirty();
}

void plxPhysics::setCollisionCircleScale(F32 scale)
{
   circleScale = scale;
   generateCollisionCircle();
}

void plxPhysics::setCollisionPolyScale(const plxVector& scale)
{
   polyScale = scale;
   generateCollisionPoly();
}

void plxPhysics::generateCollisionCircle()
{
   PROFILE_SCOPE(PLX_plxPhysics_generateCollisionCircle);
   const F32 hw = halfSize.x, hh = halfSize.y;
   F32 scale = circleScale;
   // Widens the radius from the longer half side to the half diagonal, so the circle reaches the
   // corners: half sizes of 3 and 4 give a ratio of 0.75, a scale of 1.25 and a radius of 5
   // instead of 4.
   if (circleSuperscribed) {
      const F32 lo = hw < hh ? hw : hh, hi = hw < hh ? hh : hw;
      const F32 ratio = lo / hi;
      scale = circleScale * std::sqrt(1.0f + ratio * ratio);
   }
   const F32 rx = hw * scale, ry = hh * scale;
   collisionCircleRadius = rx > ry ? rx : ry;
   markSpatialsDirty();
}

void plxPhysics::generateCollisionPoly()
{
   PROFILE_SCOPE(PLX_plxPhysics_generateCollisionPoly);
   noteCollisionChange();
   // An empty basis leaves the last polygon as it is, so the setters that can empty the basis call
   // clearCollisionPoly first.
   if (getCollisionPolyBasis().empty())
      return;
   bool flipX = false, flipY = false;
   // The flips are read at this moment, so a changed flip shows only after another call here. An
   // owner that is no scene object counts as unflipped.
   if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(owner)) {
      flipX = object->getFlipX();
      flipY = object->getFlipY();
   }
   polygonScale.set(halfSize.x * polyScale.x * (flipX ? -1.0f : 1.0f), halfSize.y * polyScale.y * (flipY ? -1.0f : 1.0f));
   // A single flip would turn the winding round; storing the vertices in
   // reverse keeps it.
   polygonReversed = flipX != flipY;
   // Only the scale is settled here; getCollisionPoly fills in the vertices when next read. The
   // flag goes up before applyAutoMassInertia, which would otherwise weigh the old vertices.
   polygonStale = true;
   applyAutoMassInertia();
}

U32 plxPhysics::scalePolygon(plxVector* out) const
{
   const Vector<plxVector>& basis = getCollisionPolyBasis();
   const U32 n = basis.size();
   for (U32 i = 0; i < n; i++) {
      // The basis is in half sizes: (1, -1) at a scale of 5 gives (5, -5). `out` needs room for
      // the whole basis, at most MaxPolygonVertices.
      const plxVector& b = basis[polygonReversed ? n - 1 - i : i];
      out[i].set(b.x * polygonScale.x, b.y * polygonScale.y);
   }
   return n;
}

const Vector<plxVector>& plxPhysics::getCollisionPoly() const
{
   if (polygonStale) {
      collisionPoly.setSize(getCollisionPolyBasis().size());
      scalePolygon(collisionPoly.address());
      polygonStale = false;
   }
   return collisionPoly;
}

// One quad shared by the records whose quadBasis is set, which keep their own basis empty. Corner
// order matters, since loadBody compares against it vertex by vertex.
const Vector<plxVector>& plxPhysics::quadPolygon()
{
   static const Vector<plxVector> quad = [] {
      Vector<plxVector> corners;
      corners.push_back(plxVector(-1.0f, -1.0f));
      corners.push_back(plxVector(1.0f, -1.0f));
      corners.push_back(plxVector(1.0f, 1.0f));
      corners.push_back(plxVector(-1.0f, 1.0f));
      return corners;
   }();
   return quad;
}

void plxPhysics::setCollisionPolyPrimitive(U32 edges)
{
   if (edges > MaxPolygonVertices) {
      Con::warnf("plxPhysics::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 S32(edges), S32(MaxPolygonVertices));
      return;
   }
   collisionPolyBasis.clear();
   // Four edges take the shared quad, whose corners fill the whole box; the formula below would
   // put them at about 0.707 instead of 1.
   quadBasis = edges == 4;
   if (edges == 1)
      collisionPolyBasis.push_back(plxVector(0.0f, 0.0f));
   else if (edges != 4)
      for (U32 i = 0; i < edges; i++) {
         // Vertices stand on the unit circle, 2 * pi / edges apart: with six edges the first is at
         // 90 degrees and the second at 150.
         const F64 angle = F64(2 * i + 3) * M_PI / F64(edges);
         collisionPolyBasis.push_back(plxVector(F32(std::cos(angle)), F32(std::sin(angle))));
      }
   if (collisionPolyBasis.empty())
      collisionPolyBasis.compact();
   // With nought edges generateCollisionPoly would keep the old polygon, so it is cleared first.
   if (getCollisionPolyBasis().empty())
      clearCollisionPoly();
   generateCollisionPoly();
}

void plxPhysics::clearCollisionPoly()
{
   noteCollisionChange();
   collisionPoly.clear();
   collisionPoly.compact();
   polygonStale = false;
}

// Takes the cross product at each corner and wants one sign throughout; the first corner decides
// `winding`. For (0, 0), (1, 0), (1, 1) it is 1, so winding is true. A straight corner counts as
// not positive, which spoils a polygon of positive winding. Counts of 0, 1 and 2 pass.
bool plxPhysics::isPolygonConvex(U32 count, const plxVector* v, bool& winding)
{
   winding = true;
   for (U32 i = 0; i < count; i++) {
      const plxVector& a = v[i];
      const plxVector& b = v[(i + 1) % count];
      const plxVector& c = v[(i + 2) % count];
      const bool positive = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) > 0.0f;
      if (i == 0)
         winding = positive;
      else if (positive != winding)
         return false;
   }
   return true;
}

void plxPhysics::setCollisionPolyCustom(U32 count, const plxVector* vertices)
{
   if (count > MaxPolygonVertices) {
      Con::warnf("plxPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 S32(count), S32(MaxPolygonVertices));
      return;
   }
   bool winding;
   if (!isPolygonConvex(count, vertices, winding)) {
      char text[1024] = "";
      for (U32 i = 0; i < count; i++) {
         const dsize_t used = Str::length(text);
         Str::format(text + used, sizeof(text) - used, "%s(%g, %g)", i ? " " : "", F64(vertices[i].x),
                     F64(vertices[i].y));
      }
      Con::warnf("plxPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)", text);
      setCollisionPolyPrimitive(4);
      return;
   }
   quadBasis = false;
   collisionPolyBasis.setSize(count);
   // Stored in positive winding, as castPolygon relies on for its outward normals. The vertices
   // are in units of half the size, so 1 reaches the edge of the box.
   for (U32 i = 0; i < count; i++)
      collisionPolyBasis[i] = winding ? vertices[i] : vertices[count - 1 - i];
   if (collisionPolyBasis.empty())
      clearCollisionPoly();
   generateCollisionPoly();
}

// ==========================================================================
// Line and point tests
// ==========================================================================
bool plxPhysics::castCircle(const plxVector& start, const plxVector& end, plxVector& normal, F32& fraction) const
{
   const plxVector dir = end - start;
   plxVector perp(-dir.y, dir.x);
   perp.normalise();
   // Starting inside is a hit at 0, tested before the length so that it holds for a line of no
   // length too.
   if ((start - position).len() <= collisionCircleRadius) {
      normal = perp;
      fraction = 0.0f;
      return true;
   }
   const F32 dd = dir.lenSquared();
   if (dd <= 0.0f)
      return false;
   // The fraction given is that of the point nearest the centre: from x = -10 to 10 across a
   // circle at 0 it is 0.5, whatever the radius. The normal is at right angles to the line.
   const F32 u = (position - start).dot(dir) / dd;
   if (u < 0.0f || u > 1.0f)
      return false;
   if ((start + dir * u - position).len() > collisionCircleRadius)
      return false;
   normal = perp;
   fraction = u;
   return true;
}

bool plxPhysics::castPolygon(const plxVector& start, const plxVector& end, plxVector& normal, F32& fraction) const
{
   // Read through the getter so that a stale polygon is scaled first; the local hides the member
   // of the same name.
   const Vector<plxVector>& collisionPoly = getCollisionPoly();
   const U32 n = collisionPoly.size();
   if (n == 0)
      return false;
   // Into the polygon's frame: undo the translation, then the rotation.
   const plxMatrix2 inverse = getInverseRotationMatrix();
   const plxVector s = (start - position).matrixMultiply(inverse);
   const plxVector dir = (end - start).matrixMultiply(inverse);
   // Clips the line edge by edge; the part inside all edges so far runs from entry to exit, and a
   // miss shows when the two cross. From (-10, 0) to (10, 0) through a 10 by 10 quad at the
   // origin, the left edge raises entry to 0.25 and the right lowers exit to 0.75: a hit at 0.25.
   F32 entry = 0.0f, exit = 1.0f;
   plxVector entryNormal(0.0f, 0.0f);
   for (U32 i = 0; i < n; i++) {
      const plxVector& a = collisionPoly[i == 0 ? n - 1 : i - 1];
      const plxVector& b = collisionPoly[i];
      const plxVector e = b - a;
      // Points outwards because the winding is kept positive. Its length cancels out in num / den,
      // so it is not normalised here.
      const plxVector edgeNormal(e.y, -e.x);
      const F32 num = edgeNormal.dot(a - s);
      const F32 den = edgeNormal.dot(dir);
      if (plxMath::isNearZero(den)) {
         // The line runs along this edge: starting outside it, it can never come in; otherwise the
         // edge sets no limit.
         if (num < 0.0f)
            return false;
         continue;
      }
      const F32 t = num / den;
      if (den < 0.0f) {
         if (t > exit)
            return false;
         if (t > entry) {
            entry = t;
            entryNormal = edgeNormal;
         }
      } else {
         if (t < entry)
            return false;
         if (t < exit)
            exit = t;
      }
   }
   if (entry >= 1.0f)
      return false;
   // Back into the world's frame; a direction needs the rotation only, not the position.
   normal = entryNormal.matrixMultiply(rotationMatrix);
   normal.normalise();
   fraction = entry;
   return true;
}

bool plxPhysics::castLine(const plxVector& start, const plxVector& end, plxVector& normal, F32& fraction) const
{
   switch (detectionMode) {
   case plxDetectFull:
      // The circle is a quick first test; on a hit the polygon's normal and fraction replace the
      // circle's. A polygon miss leaves the circle's values behind, so callers read them only when
      // the result is true.
      if (!castCircle(start, end, normal, fraction))
         return false;
      return castPolygon(start, end, normal, fraction);
   case plxDetectCircle:
      return castCircle(start, end, normal, fraction);
   case plxDetectPolygon:
      return castPolygon(start, end, normal, fraction);
   default:
      return false;
   }
}

// ==========================================================================
// The "2DPM" stream
// ==========================================================================
const plxVersionTable<plxPhysics> plxPhysics::sVersionTable = [] {
   // Versions 2 to 4 can only be read; saving has one row, version 5. A new format needs its own
   // row and the count below raised to match.
   static plxVersionHandler<plxPhysics> rows[] = {
      {2, true, &plxPhysics::loadVersion2, nullptr},
      {3, true, &plxPhysics::loadVersion3, nullptr},
      {4, true, &plxPhysics::loadVersion4, nullptr},
      {5, false, &plxPhysics::loadVersion5, &plxPhysics::saveVersion5},
   };
   return plxVersionTable<plxPhysics>{"plxPhysics", plxHeaderId("2DPM"), rows, 4};
}();

bool plxPhysics::saveStream(Stream& stream, U32 key, S32 serialiseID)
{
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return sVersionTable.save(*this, stream, key, serialiseID);
}

bool plxPhysics::loadStream(Stream& stream, const plxLoadContext& context)
{
   return sVersionTable.load(*this, stream, context);
}

bool plxPhysics::saveVersion5(plxPhysics& p, Stream& s, U32, S32)
{
   // The basis is saved, not the scaled polygon, which size and scale restore. The order of fields
   // is the format: loadBody has to read version 5 in just this order, the vertex count first but
   // the vertices after the fixed fields. Gathered net forces are not saved.
   const Vector<plxVector>& basis = p.getCollisionPolyBasis();
   const U32 n = basis.size();
   bool ok = s.write(n) && s.write(p.polyScale.x) && s.write(p.polyScale.y) && s.write(p.circleScale) &&
             s.write(p.constantForce.x) && s.write(p.constantForce.y) && s.write(p.forceScale) &&
             s.write(p.constantForceGravitic) && s.write(p.physicsSuppress) && s.write(p.position.x) &&
             s.write(p.position.y) && s.write(p.size.x) && s.write(p.size.y) && s.write(p.rotation) &&
             s.write(p.autoRotation) && s.write(p.positionTargetActive) && s.write(p.positionTarget.x) &&
             s.write(p.positionTarget.y) && s.write(p.positionTargetAutoStop) && s.write(p.positionTargetCallback) &&
             s.write(p.positionTargetSnap) && s.write(p.positionTargetMargin) && s.write(p.rotationTargetActive) &&
             s.write(p.rotationTarget) && s.write(p.rotationTargetAutoStop) && s.write(p.rotationTargetCallback) &&
             s.write(p.rotationTargetSnap) && s.write(p.rotationTargetMargin) && s.write(p.getImmovable()) &&
             s.write(p.autoMassInertia) && s.write(p.mass) && s.write(p.inertialMoment) && s.write(p.density) &&
             s.write(p.friction) && s.write(p.restitution) && s.write(p.linearVelocity.x) &&
             s.write(p.linearVelocity.y) && s.write(p.angularVelocity) && s.write(p.minLinearVelocity) &&
             s.write(p.minAngularVelocity) && s.write(p.maxLinearVelocity) && s.write(p.maxAngularVelocity) &&
             s.write(p.collisionMaxIterations) && s.write(U32(p.responseMode)) && s.write(U32(p.detectionMode)) &&
             s.write(p.circleSuperscribed);
   for (U32 i = 0; ok && i < n; i++)
      ok = s.write(basis[i].x) && s.write(basis[i].y);
   return ok && s.writeString(p.referenceName ? p.referenceName : "");
}

bool plxPhysics::loadVersion2(plxPhysics& p, Stream& s, const plxLoadContext&)
{
   return loadBody(p, s, 2);
}

bool plxPhysics::loadVersion3(plxPhysics& p, Stream& s, const plxLoadContext&)
{
   return loadBody(p, s, 3);
}

bool plxPhysics::loadVersion4(plxPhysics& p, Stream& s, const plxLoadContext&)
{
   return loadBody(p, s, 4);
}

bool plxPhysics::loadVersion5(plxPhysics& p, Stream& s, const plxLoadContext&)
{
   return loadBody(p, s, 5);
}

bool plxPhysics::loadBody(plxPhysics& p, Stream& s, U32 version)
{
   // Every field is read before anything is applied, so a short stream
   // leaves the physics as it was.
   struct
   {
      U32 n = 0;
      plxVector polyScale, constantForce, position, size, positionTarget, linearVelocity;
      F32 circleScale = 0, forceScale = 0, rotation = 0, autoRotation = 0, positionMargin = 0, rotationTarget = 0;
      F32 rotationMargin = 0, mass = 0, inertia = 0, density = 0, friction = 0, restitution = 0, angular = 0;
      F32 minLinear = 0, minAngular = 0, maxLinear = 0, maxAngular = 0, unused = 0;
      bool gravitic = false, suppress = false, positionActive = false, positionAutoStop = false;
      bool positionCallback = false, positionSnap = false, rotationActive = false, rotationAutoStop = false;
      bool rotationCallback = false, rotationSnap = false, immovable = false, autoMass = false, superscribed = false;
      U32 iterations = 0, response = 0, detection = 0;
      Vector<plxVector> basis;
      char name[256] = "";
   } f;
   const bool v45 = version >= 4;
   bool ok = s.read(&f.n) && s.read(&f.polyScale.x) && s.read(&f.polyScale.y);
   if (ok && version == 5)
      ok = s.read(&f.circleScale);
   else if (ok && version == 4) {
      // Version 4 holds two circle scales where version 5 holds one; the larger is kept, so 1 and
      // 1.5 give 1.5.
      F32 a = 0, b = 0;
      ok = s.read(&a) && s.read(&b);
      f.circleScale = a > b ? a : b;
   }
   ok = ok && s.read(&f.constantForce.x) && s.read(&f.constantForce.y) && s.read(&f.forceScale) &&
        s.read(&f.gravitic) && s.read(&f.suppress) && s.read(&f.position.x) && s.read(&f.position.y) &&
        s.read(&f.size.x) && s.read(&f.size.y) && s.read(&f.rotation) && s.read(&f.autoRotation);
   if (ok && v45)
      ok = s.read(&f.positionActive) && s.read(&f.positionTarget.x) && s.read(&f.positionTarget.y) &&
           s.read(&f.positionAutoStop) && s.read(&f.positionCallback) && s.read(&f.positionSnap) &&
           s.read(&f.positionMargin) && s.read(&f.rotationActive) && s.read(&f.rotationTarget) &&
           s.read(&f.rotationAutoStop) && s.read(&f.rotationCallback) && s.read(&f.rotationSnap) &&
           s.read(&f.rotationMargin);
   if (ok && version == 5)
      ok = s.read(&f.immovable);
   if (ok && version >= 3)
      ok = s.read(&f.autoMass) && s.read(&f.mass) && s.read(&f.inertia);
   ok = ok && s.read(&f.density) && s.read(&f.friction) && s.read(&f.restitution);
   // Older versions hold one more value here; it is read only to keep the stream in step, then
   // dropped.
   if (ok && version <= 4)
      ok = s.read(&f.unused);
   ok = ok && s.read(&f.linearVelocity.x) && s.read(&f.linearVelocity.y) && s.read(&f.angular) &&
        s.read(&f.minLinear) && s.read(&f.minAngular) && s.read(&f.maxLinear) && s.read(&f.maxAngular);
   if (ok && v45)
      ok = s.read(&f.iterations) && s.read(&f.response) && s.read(&f.detection) && s.read(&f.superscribed);
   else if (ok && version == 3)
      ok = s.read(&f.response);
   if (!ok)
      return false;
   // The vertex count comes from the file: more than a polygon may have, or
   // modes outside their tables, mean the record is corrupt.
   if (f.n > MaxPolygonVertices || !s.canHold(f.n, 8) || (v45 && (f.detection >= U32(plxDetectInvalid) || f.response >= U32(plxResponseInvalid))) ||
       (version == 3 && f.response >= U32(plxResponseInvalid))) {
      Con::warnf("plxPhysics::loadStream() - Invalid physics record!");
      return false;
   }
   f.basis.setSize(f.n);
   for (U32 i = 0; i < f.n; i++)
      if (!s.read(&f.basis[i].x) || !s.read(&f.basis[i].y))
         return false;
   // A length byte is at most 255, which leaves room in the 256 characters for the closing null.
   U8 nameLength = 0;
   if (!s.read(&nameLength) || (nameLength && !s.read(nameLength, f.name)))
      return false;
   f.name[nameLength] = 0;
   // Version 3 holds the angular velocity in radians: pi becomes 180 degrees.
   if (version == 3)
      f.angular = F32(f.angular * 180.0 / M_PI);

   if (version == 5)
      p.setImmovable(f.immovable);
   if (version >= 3) {
      // Set directly, since setAutoMassInertia would work from the old density and polygon.
      p.autoMassInertia = f.autoMass;
      p.setMass(f.mass);
      p.setInertialMoment(f.inertia);
   }
   if (v45) {
      // Both go in before setSize, which makes the circle from them.
      p.circleSuperscribed = f.superscribed;
      p.circleScale = f.circleScale;
   }
   p.polyScale = f.polyScale;
   p.setSize(f.size);
   // A convex basis is kept as written; anything else becomes the quad.
   bool winding;
   if (isPolygonConvex(f.n, f.basis.address(), winding)) {
      // An empty basis leaves the polygon as it was (the next generate call
      // has nothing to scale), so what it was is written out first.
      if (f.n == 0)
         p.getCollisionPoly();
      // A basis equal to the shared quad, corner for corner, is held as the flag alone, just as
      // setCollisionPolyPrimitive(4) holds it.
      const Vector<plxVector>& quad = quadPolygon();
      p.quadBasis = f.n == quad.size();
      for (U32 i = 0; p.quadBasis && i < f.n; i++)
         p.quadBasis = f.basis[i].x == quad[i].x && f.basis[i].y == quad[i].y;
      if (p.quadBasis)
         p.collisionPolyBasis = Vector<plxVector>();
      else
         p.collisionPolyBasis = f.basis;
   } else
      p.setCollisionPolyPrimitive(4);
   // With automatic mass on, this works mass and moment out anew, over those read from the stream.
   p.setDensity(f.density);
   p.generateCollisionCircle();
   p.generateCollisionPoly();
   if (v45) {
      p.setCollisionMaxIterations(f.iterations);
      p.setCollisionDetection(S32(f.detection));
   }
   if (version >= 3)
      p.setCollisionResponse(S32(f.response));
   p.setReferenceName(f.name);
   // Comes before the velocities: suppressing halts the object and would wipe them.
   p.setPhysicsSuppress(f.suppress);
   p.setLinearVelocity(f.linearVelocity);
   p.setAngularVelocity(f.angular);
   p.setMinLinearVelocity(f.minLinear);
   p.setMinAngularVelocity(f.minAngular);
   p.setMaxLinearVelocity(f.maxLinear);
   p.setMaxAngularVelocity(f.maxAngular);
   p.setConstantForce(f.constantForce, f.gravitic);
   p.friction = f.friction;
   p.restitution = f.restitution;
   p.forceScale = f.forceScale;
   // Old targets go off before the object is put in its place, and loaded ones are set only
   // afterwards, so loading raises no target callback.
   p.positionTargetActive = false;
   p.rotationTargetActive = false;
   p.setPosition(f.position);
   p.setRotation(f.rotation);
   p.setAutoRotation(f.autoRotation);
   if (v45 && f.positionActive)
      p.setPositionTarget(f.positionTarget, f.positionAutoStop, f.positionCallback, f.positionSnap, f.positionMargin);
   if (v45 && f.rotationActive)
      p.setRotationTarget(f.rotationTarget, f.rotationAutoStop, f.rotationCallback, f.rotationSnap, f.rotationMargin);
   p.clearNetForces();
   return true;
}
