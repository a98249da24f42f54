#pragma once
// A datablock with one value per configuration field of a scene object.
// Applying it copies its fields into an object; changing one of its fields
// later changes it in every object that applied it.
#include "plx/core/plxBaseDatablock.h"
#include "plx/util/plxMath.h"
#include "math/mColor.h"

class plxSceneObject;

class plxSceneObjectDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   plxSceneObjectDatablock();
   ~plxSceneObjectDatablock() override;
   DECLARE_CONOBJECT(plxSceneObjectDatablock);
   static void declareFields();

   void onFieldModified(const char* fieldName) override;

   void addMember(plxSceneObject* object);
   void removeMember(plxSceneObject* object);
   const Vector<plxSceneObject*>& getMembers() const { return objects; }

   /// The process-wide default datablock (none until set): fields whose value
   /// it holds are neither applied nor written.
   static plxSceneObjectDatablock* getDefaultDatablock();
   static void setDefaultDatablock(plxSceneObjectDatablock* datablock);

private:
   // The scene objects that applied this datablock.
   Vector<plxSceneObject*> objects;

   // The values of the declared fields, which only the field system reads
   // and writes (by their offsets), as it applies them to the members.
   struct FieldValues
   {
      InternedString superClassName = nullptr;
      InternedString className = nullptr;
      bool useMouseEvents = false;
      bool enabled = true;
      bool paused = false;
      bool visible = true;
      F32 lifetime = 0.0f;
      plxVector position;
      plxVector size;
      F32 rotation = 0.0f;
      F32 autoRotation = 0.0f;
      bool flipX = false;
      bool flipY = false;
      plxVector sortPoint;
      S32 layer = 0;
      S32 graphGroup = 0;
      F32 mountRotation = 0.0f;
      F32 autoMountRotation = 0.0f;
      S32 worldLimitMode = 0;
      plxVector worldLimitMin;
      plxVector worldLimitMax;
      bool worldLimitCallback = false;
      bool collisionActiveSend = false;
      bool collisionActiveReceive = false;
      bool collisionPhysicsSend = true;
      bool collisionPhysicsReceive = true;
      S32 collisionGroups = -1;
      S32 collisionLayers = -1;
      bool collisionCallback = false;
      plxVector collisionPolyScale;
      F32 collisionCircleScale = 1.0f;
      S32 collisionMaxIterations = 0;
      S32 collisionDetectionMode = 2;
      S32 collisionResponseMode = 3;
      bool collisionCircleSuperscribed = true;
      Vector<Point2F> collisionPolyList;
      bool blendingEnabled = true;
      S32 srcBlendFactor = 0x302;
      S32 dstBlendFactor = 0x303;
      ColorF blendColor;
      plxVector constantForce;
      bool constantForceGravitic = false;
      F32 forceScale = 1.0f;
      bool immovable = false;
      bool forwardOnly = false;
      bool autoMassInertia = true;
      F32 mass = 1.0f;
      F32 inertia = 16.6f;
      F32 density = 0.01f;
      F32 friction = 0.3f;
      F32 restitution = 1.0f;
      F32 damping = 0.0f;
      plxVector linearVelocity;
      F32 angularVelocity = 0.0f;
      F32 minLinearVelocity = 0.0f;
      F32 maxLinearVelocity = 10000.0f;
      F32 minAngularVelocity = 0.0f;
      F32 maxAngularVelocity = 10000.0f;
      Vector<Point2F> linkPoints;
      plxVector mountOffset;
      F32 mountForce = 0.0f;
      bool mountTrackRotation = true;
      bool mountOwned = true;
      bool mountInheritAttributes = true;
   } values;
};
