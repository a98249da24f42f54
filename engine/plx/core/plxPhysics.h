#pragma once
// Everything that moves and collides in a 2D object: the transform, the
// collision circle and convex polygon derived from the size, the material,
// velocities with their limits, force accumulators, auto rotation, forward
// movement and position and rotation targets. Scene objects embed one for
// themselves and one for each wall of their world limit.
#include "plx/core/plxCollisionStatus.h"
#include "plx/core/plxVersionHandler.h"
#include "plx/util/plxMath.h"
#include "script/consoleObject.h"
#include "base/stringTable.h"
#include "base/tVector.h"

class SimObject;
class plxSceneObject;

/// Which shapes take part in collision tests.
enum plxCollisionDetectionMode : S32
{
   plxDetectFull = 0,
   plxDetectCircle = 1,
   plxDetectPolygon = 2,
   plxDetectCustom = 3,
   /// What an unrecognised label converts to; refused by the setter.
   plxDetectInvalid = 4,
};

/// How a collision changes the objects it acts on; 0 (the world-limit
/// walls) answers no response.
enum plxCollisionResponseMode : S32
{
   plxResponseNone = 0,
   plxResponseRigid = 1,
   plxResponseBounce = 2,
   plxResponseClamp = 3,
   plxResponseSticky = 4,
   plxResponseKill = 5,
   plxResponseCustom = 6,
   plxResponseInvalid = 7,
};

namespace plxCollisionModes
{
extern const EnumTable detectionTable;
extern const EnumTable responseTable;
/// Label lookups ignoring case: unknown labels give the invalid value.
plxCollisionDetectionMode detectionFromName(const char* label);
plxCollisionResponseMode responseFromName(const char* label);
/// The label, or "" for a value outside the table.
const char* detectionToName(S32 mode);
const char* responseToName(S32 mode);
}

class plxPhysics
{
public:
   /// Most vertices a collision polygon may have.
   static constexpr U32 MaxPolygonVertices = 64;

   plxPhysics();
   virtual ~plxPhysics();

   /// Binds to the owner (whose script callbacks this raises) and resets the
   /// material, velocities, limits, targets and transform; the polygon
   /// becomes the quad.
   void initialise(SimObject* owner, const char* referenceName);

   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);
   /// The key of the save pass that last wrote the record.
   U32 getSerialiseKey() const { return serialiseKey; }
   void setSerialiseKey(U32 key) { serialiseKey = key; }

   // Transform.
   void setPosition(const plxVector& position);
   void setRotation(F32 degrees);
   void setSize(const plxVector& size);
   const plxVector& getPosition() const { return position; }
   F32 getRotation() const { return rotation; }
   const plxVector& getSize() const { return size; }
   const plxVector& getHalfSize() const { return halfSize; }
   const plxMatrix2& getRotationMatrix() const { return rotationMatrix; }
   /// A turn's inverse is its transpose: made when asked for, not kept.
   plxMatrix2 getInverseRotationMatrix() const { return rotationMatrix.transposed(); }
   bool getSpatialsDirty() const { return spatialsDirty; }
   void setSpatialsDirty(bool dirty);
   /// The scene object to tell when the transform goes stale after a
   /// refresh, and when its velocity or collision shape changes; only an
   /// object's own physics has one.
   void setSpatialsWatcher(plxSceneObject* object) { spatialsWatcher = object; }

   // Material.
   void setDensity(F32 value);
   void setMass(F32 value);
   void setInertialMoment(F32 value);
   void setAutoMassInertia(bool on);
   void setImmovable(bool on)
   {
      immovable = on;
      noteStepChange();
   }
   void setFriction(F32 value) { friction = value; }
   void setRestitution(F32 value) { restitution = value; }
   void setForceScale(F32 value) { forceScale = value; }
   void setDamping(F32 value);
   F32 getDensity() const { return density; }
   F32 getMass() const { return mass; }
   F32 getInertialMoment() const { return inertialMoment; }
   F32 getInverseMass() const { return inverseMass; }
   F32 getInverseInertialMoment() const { return inverseInertialMoment; }
   bool getAutoMassInertia() const { return autoMassInertia; }
   /// Immovable when so flagged or when the mass is near zero.
   bool getImmovable() const { return immovable || plxMath::isNearZero(mass); }
   F32 getFriction() const { return friction; }
   F32 getRestitution() const { return restitution; }
   F32 getForceScale() const { return forceScale; }
   F32 getDamping() const { return damping; }

   // Motion.
   void setLinearVelocity(const plxVector& velocity);
   void setAngularVelocity(F32 degreesPerSecond);
   void setMinLinearVelocity(F32 value);
   void setMaxLinearVelocity(F32 value);
   void setMinAngularVelocity(F32 value);
   void setMaxAngularVelocity(F32 value);
   void setAutoRotation(F32 degreesPerSecond);
   void setForwardMovementOnly(bool on) { forwardOnly = on; }
   void setConstantForce(const plxVector& force, bool gravitic);
   void setPhysicsSuppress(bool on);
   const plxVector& getLinearVelocity() const { return linearVelocity; }
   F32 getAngularVelocity() const { return angularVelocity; }
   F32 getMinLinearVelocity() const { return minLinearVelocity; }
   F32 getMaxLinearVelocity() const { return maxLinearVelocity; }
   F32 getMinAngularVelocity() const { return minAngularVelocity; }
   F32 getMaxAngularVelocity() const { return maxAngularVelocity; }
   F32 getAutoRotation() const { return autoRotation; }
   bool getAutoRotationActive() const { return autoRotationActive; }
   bool getForwardMovementOnly() const { return forwardOnly; }
   const plxVector& getConstantForce() const { return constantForce; }
   bool getConstantForceActive() const { return constantForceActive; }
   bool getConstantForceGravitic() const { return constantForceGravitic; }
   bool getPhysicsSuppress() const { return physicsSuppress; }
   bool getMoving() const { return moving; }
   bool getRotating() const { return rotating; }
   bool isAtRest() const { return linearVelocity.isNearZero() && plxMath::isNearZero(angularVelocity); }
   /// Nothing moves or turns the record in a step: no velocity, turn or
   /// auto rotation, and no force gathered for the next one.
   bool isStill() const
   {
      return !moving && !rotating && !autoRotationActive && !netForceActive && !netAngularForceActive;
   }

   // Targets.
   void setPositionTarget(const plxVector& target, bool autoStop, bool callback, bool snap, F32 margin);
   void setPositionTargetOff() { positionTargetActive = false; }
   void setRotationTarget(F32 target, bool autoStop, bool callback, bool snap, F32 margin);
   void setRotationTargetOff() { rotationTargetActive = false; }
   bool getPositionTargetActive() const { return positionTargetActive; }
   bool getRotationTargetActive() const { return rotationTargetActive; }
   const plxVector& getPositionTarget() const { return positionTarget; }
   F32 getRotationTarget() const { return rotationTarget; }
   F32 getPositionTargetMargin() const { return positionTargetMargin; }

   // Forces and stopping.
   void accumulateNetForce(const plxVector& force);
   void accumulateNetAngularForce(F32 force);
   void addImpulse(const plxVector& impulse);
   void stop();
   void clearNetForces();
   void halt();
   void stopLinearMotion();
   void stopAngularMotion();
   const plxVector& getNetForce() const { return netForce; }
   bool getNetForceActive() const { return netForceActive; }

   // The step: updateNetVelocity once, then updateGrossVelocity and
   // updateSpatials for each part of the step.
   void updateNetVelocity(F32 dt);
   void updateGrossVelocity(F32 dt);
   void updateSpatials(F32 dt);
   /// The turning part of updateSpatials alone: for a part of the step over
   /// which the collision response has already moved the object.
   void updateRotation(F32 dt);

   // Collision shape.
   void setCollisionMaxIterations(U32 count) { collisionMaxIterations = count; }
   U32 getCollisionMaxIterations() const { return collisionMaxIterations; }
   void setCollisionDetection(S32 mode);
   void setCollisionResponse(S32 mode);
   plxCollisionDetectionMode getCollisionDetection() const { return detectionMode; }
   plxCollisionResponseMode getCollisionResponse() const { return responseMode; }
   void setCollisionCircleSuperscribed(bool on);
   void setCollisionCircleScale(F32 scale);
   void setCollisionPolyScale(const plxVector& scale);
   bool getCollisionCircleSuperscribed() const { return circleSuperscribed; }
   F32 getCollisionCircleScale() const { return circleScale; }
   const plxVector& getCollisionPolyScale() const { return polyScale; }
   F32 getCollisionCircleRadius() const { return collisionCircleRadius; }
   void setCollisionPolyPrimitive(U32 edges);
   void setCollisionPolyCustom(U32 count, const plxVector* vertices);
   const Vector<plxVector>& getCollisionPolyBasis() const { return quadBasis ? quadPolygon() : collisionPolyBasis; }
   /// The basis scaled by the half size, the polygon scale and the flips as
   /// the last generateCollisionPoly found them.
   const Vector<plxVector>& getCollisionPoly() const;
   static bool isPolygonConvex(U32 count, const plxVector* vertices, bool& winding);
   void generateCollisionCircle();
   void generateCollisionPoly();

   /// First hit of the segment with the shapes of the detection mode; with
   /// start = end, the point test.
   bool castLine(const plxVector& start, const plxVector& end, plxVector& normal, F32& timeFraction) const;

   // Collision detection: the record arrives with both physics (and the
   // objects, when there are any) set; true when the two touch now or
   // before `elapsed` ends, with the record filled.
   static bool calculateCollision(F32 elapsed, plxCollisionStatus& status);
   /// Debug drawing of the shapes the detection mode uses.
   void renderCollisionBounds() const;

   // Collision response to a filled record; acts on the objects its apply
   // flags allow.
   static void resolveCollision(plxCollisionStatus& status);
   static void moveToContact(plxCollisionStatus& status);
   static void resolveOverlap(plxCollisionStatus& status);
   static void resolveForwardCollision(plxCollisionStatus& status);
   /// Two contacts become their midpoint on each side.
   static void mergeContacts(plxCollisionStatus& status);
   /// How the destination moves over the rest of the source's step: by its
   /// velocity, or not at all once its own move of the step is done.
   static plxVector destinationVelocity(const plxCollisionStatus& status);

   // Contact history of this physics as a source, kept while enabled.
   void setContactHistoryEnabled(bool on);
   bool getContactHistoryEnabled() const { return contactHistoryEnabled; }
   const Vector<plxCollisionStatus>& getContactHistory() const { return contactHistory; }
   void updateContactHistory(const plxCollisionStatus& status);
   void renderContactHistory() const;

   bool isInitialised() const { return initialised; }
   SimObject* getOwner() const { return owner; }
   InternedString getReferenceName() const { return referenceName; }
   void setReferenceName(const char* name);

   // The members the scene objects expose as persistent fields are read
   // through their addresses, so they stay public.
   plxVector position;
   plxVector size;
   F32 rotation = 0.0f;
   F32 autoRotation = 0.0f;
   plxVector linearVelocity;
   F32 angularVelocity = 0.0f;
   F32 density = 0.01f;
   F32 mass = 1.0f;
   F32 inertialMoment = 16.6f;
   F32 friction = 0.3f;
   F32 restitution = 1.0f;
   F32 forceScale = 1.0f;
   F32 damping = 0.0f;
   F32 minLinearVelocity = 0.0f;
   F32 maxLinearVelocity = 10000.0f;
   F32 minAngularVelocity = 0.0f;
   F32 maxAngularVelocity = 10000.0f;
   plxVector constantForce;
   bool constantForceGravitic = false;
   bool forwardOnly = false;
   bool immovable = false;
   bool autoMassInertia = true;
   bool circleSuperscribed = true;
   U32 collisionMaxIterations = 0;
   plxCollisionDetectionMode detectionMode = plxDetectPolygon;
   plxCollisionResponseMode responseMode = plxResponseClamp;
   F32 circleScale = 1.0f;
   plxVector polyScale;

private:
   void applyAutoMassInertia();
   void clearCollisionPoly();
   bool checkPositionTarget(F32 dt);
   bool checkRotationTarget(F32 speed, F32 dt);
   bool castCircle(const plxVector& start, const plxVector& end, plxVector& normal, F32& fraction) const;
   bool castPolygon(const plxVector& start, const plxVector& end, plxVector& normal, F32& fraction) const;
   void raiseOwnerCallback(const char* name);
   void markSpatialsDirty();

   static bool loadVersion2(plxPhysics& physics, Stream& stream, const plxLoadContext& context);
   static bool loadVersion3(plxPhysics& physics, Stream& stream, const plxLoadContext& context);
   static bool loadVersion4(plxPhysics& physics, Stream& stream, const plxLoadContext& context);
   static bool loadVersion5(plxPhysics& physics, Stream& stream, const plxLoadContext& context);
   static bool saveVersion5(plxPhysics& physics, Stream& stream, U32 serialiseKey, S32 serialiseID);
   static bool loadBody(plxPhysics& physics, Stream& stream, U32 version);
   /// Tells the watcher that what a collision search reads changed.
   void noteCollisionChange();
   /// Tells the watcher that the record may move or turn in the steps to come.
   void noteStepChange();
   static const plxVersionTable<plxPhysics> sVersionTable;

   bool initialised = false;
   bool spatialsDirty = true;
   plxSceneObject* spatialsWatcher = nullptr;
   SimObject* owner = nullptr;
   InternedString referenceName = nullptr;
   /// The quad every object starts with, shared.
   static const Vector<plxVector>& quadPolygon();
   /// Writes the polygon the last generate call described; returns its count.
   U32 scalePolygon(plxVector* out) const;
   /// Empty while the basis is the shared quad.
   Vector<plxVector> collisionPolyBasis;
   // Most objects never collide, pick or draw their bounds: their polygon
   // is only described (scale and winding) until someone reads it.
   mutable Vector<plxVector> collisionPoly;
   mutable bool polygonStale = false;
   bool quadBasis = false;
   bool polygonReversed = false;
   plxVector polygonScale;
   bool physicsSuppress = false;
   bool constantForceActive = false;
   bool autoRotationActive = false;
   bool dampingActive = false;

   bool positionTargetActive = false;
   plxVector positionTarget;
   bool positionTargetAutoStop = false;
   bool positionTargetCallback = false;
   bool positionTargetSnap = false;
   F32 positionTargetMargin = 0.0f;
   bool rotationTargetActive = false;
   F32 rotationTarget = 0.0f;
   bool rotationTargetAutoStop = false;
   bool rotationTargetCallback = false;
   bool rotationTargetSnap = false;
   F32 rotationTargetMargin = 0.0f;

   plxMatrix2 rotationMatrix;
   plxVector netForce;
   F32 netAngularForce = 0.0f;
   bool netForceActive = false;
   bool netAngularForceActive = false;
   bool moving = false;
   bool rotating = false;
   bool inPositionTargetCheck = false;
   bool inRotationTargetCheck = false;
   F32 inverseMass = 0.0f;
   F32 inverseInertialMoment = 0.0f;
   plxVector halfSize;
   F32 collisionCircleRadius = 0.0f;
   U32 serialiseKey = 1;
   U32 headerId;
   Vector<plxCollisionStatus> contactHistory;
   bool contactHistoryEnabled = false;
};
