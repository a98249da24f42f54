#include "plx/core/plxSceneObjectDatablock.h"

#include <string>

#include "plx/core/plxSceneObject.h"
#include "plx/util/plxConsoleTypes.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(plxSceneObjectDatablock);

namespace
{
SimObjectPtr<SimObject>& defaultDatablockCell()
{
   static SimObjectPtr<SimObject> cell;
   return cell;
}
}

plxSceneObjectDatablock::plxSceneObjectDatablock() : blendColor(1.0f, 1.0f, 1.0f, 1.0f)
{
   size.set(10.0f, 10.0f);
   collisionPolyScale.set(1.0f, 1.0f);
   collisionPolyList.push_back(Point2F(-1.0f, -1.0f));
   collisionPolyList.push_back(Point2F(1.0f, -1.0f));
   collisionPolyList.push_back(Point2F(1.0f, 1.0f));
   collisionPolyList.push_back(Point2F(-1.0f, 1.0f));
}

// Objects that applied this datablock hold it by a clear-on-delete pointer,
// so they forget it when it goes.
plxSceneObjectDatablock::~plxSceneObjectDatablock() = default;

plxSceneObjectDatablock* plxSceneObjectDatablock::getDefaultDatablock()
{
   return static_cast<plxSceneObjectDatablock*>(defaultDatablockCell().getObject());
}

void plxSceneObjectDatablock::setDefaultDatablock(plxSceneObjectDatablock* datablock)
{
   defaultDatablockCell() = datablock;
}

void plxSceneObjectDatablock::declareFields()
{
   Parent::declareFields();
   typedef plxSceneObjectDatablock D;
   addField("SuperClass", TypeString, Offset(superClassName, D));
   addField("Class", TypeString, Offset(className, D));
   addField("UseMouseEvents", TypeBool, Offset(useMouseEvents, D));
   addField("Enabled", TypeBool, Offset(enabled, D));
   addField("Paused", TypeBool, Offset(paused, D));
   addField("Visible", TypeBool, Offset(visible, D));
   addField("Lifetime", TypeF32, Offset(lifetime, D));
   addField("Position", TypePoint2F, Offset(position, D));
   addField("Size", TypePoint2F, Offset(size, D));
   addField("Rotation", TypeF32, Offset(rotation, D));
   addField("AutoRotation", TypeF32, Offset(autoRotation, D));
   addField("FlipX", TypeBool, Offset(flipX, D));
   addField("FlipY", TypeBool, Offset(flipY, D));
   addField("SortPoint", TypePoint2F, Offset(sortPoint, D));
   addField("Layer", TypeS32, Offset(layer, D));
   addField("GraphGroup", TypeS32, Offset(graphGroup, D));
   addField("MountRotation", TypeF32, Offset(mountRotation, D));
   addField("AutoMountRotation", TypeF32, Offset(autoMountRotation, D));
   addField("WorldLimitMode", TypeEnum, Offset(worldLimitMode, D), 1, &plxSceneObject::worldLimitTable());
   addField("WorldLimitMin", TypePoint2F, Offset(worldLimitMin, D));
   addField("WorldLimitMax", TypePoint2F, Offset(worldLimitMax, D));
   addField("WorldLimitCallback", TypeBool, Offset(worldLimitCallback, D));
   addField("CollisionActiveSend", TypeBool, Offset(collisionActiveSend, D));
   addField("CollisionActiveReceive", TypeBool, Offset(collisionActiveReceive, D));
   addField("CollisionPhysicsSend", TypeBool, Offset(collisionPhysicsSend, D));
   addField("CollisionPhysicsReceive", TypeBool, Offset(collisionPhysicsReceive, D));
   addField("CollisionGroups", TypeS32, Offset(collisionGroups, D));
   addField("CollisionLayers", TypeS32, Offset(collisionLayers, D));
   addField("CollisionCallback", TypeBool, Offset(collisionCallback, D));
   addField("CollisionPolyScale", TypePoint2F, Offset(collisionPolyScale, D));
   addField("CollisionCircleScale", TypeF32, Offset(collisionCircleScale, D));
   addField("CollisionMaxIterations", TypeS32, Offset(collisionMaxIterations, D));
   addField("CollisionDetectionMode", TypeEnum, Offset(collisionDetectionMode, D), 1,
            &plxCollisionModes::detectionTable);
   addField("CollisionResponseMode", TypeEnum, Offset(collisionResponseMode, D), 1, &plxCollisionModes::responseTable);
   addField("CollisionCircleSuperscribed", TypeBool, Offset(collisionCircleSuperscribed, D));
   addField("CollisionPolyList", TypePoint2FVector, Offset(collisionPolyList, D));
   addField("BlendingEnabled", TypeBool, Offset(blendingEnabled, D));
   addField("SrcBlendFactor", TypeEnum, Offset(srcBlendFactor, D), 1, &plxSceneObject::srcBlendTable());
   addField("DstBlendFactor", TypeEnum, Offset(dstBlendFactor, D), 1, &plxSceneObject::dstBlendTable());
   addField("BlendColor", TypeColorF, Offset(blendColor, D));
   addField("ConstantForce", TypePoint2F, Offset(constantForce, D));
   addField("ConstantForceGravitic", TypeBool, Offset(constantForceGravitic, D));
   addField("ForceScale", TypeF32, Offset(forceScale, D));
   addField("Immovable", TypeBool, Offset(immovable, D));
   addField("ForwardOnly", TypeBool, Offset(forwardOnly, D));
   addField("AutoMassInertia", TypeBool, Offset(autoMassInertia, D));
   addField("Mass", TypeF32, Offset(mass, D));
   addField("Inertia", TypeF32, Offset(inertia, D));
   addField("Density", TypeF32, Offset(density, D));
   addField("Friction", TypeF32, Offset(friction, D));
   addField("Restitution", TypeF32, Offset(restitution, D));
   addField("Damping", TypeF32, Offset(damping, D));
   addField("LinearVelocity", TypePoint2F, Offset(linearVelocity, D));
   addField("AngularVelocity", TypeF32, Offset(angularVelocity, D));
   addField("MinLinearVelocity", TypeF32, Offset(minLinearVelocity, D));
   addField("MaxLinearVelocity", TypeF32, Offset(maxLinearVelocity, D));
   addField("MinAngularVelocity", TypeF32, Offset(minAngularVelocity, D));
   addField("MaxAngularVelocity", TypeF32, Offset(maxAngularVelocity, D));
   addField("LinkPoints", TypePoint2FVector, Offset(linkPoints, D));
   addField("MountOffset", TypePoint2F, Offset(mountOffset, D));
   addField("MountForce", TypeF32, Offset(mountForce, D));
   addField("MountTrackRotation", TypeBool, Offset(mountTrackRotation, D));
   addField("MountOwned", TypeBool, Offset(mountOwned, D));
   addField("MountInheritAttributes", TypeBool, Offset(mountInheritAttributes, D));
}

void plxSceneObjectDatablock::addMember(plxSceneObject* object)
{
   for (plxSceneObject* member : objects)
      if (member == object)
         return;
   objects.push_back(object);
}

void plxSceneObjectDatablock::removeMember(plxSceneObject* object)
{
   for (U32 i = 0; i < objects.size(); i++)
      if (objects[i] == object) {
         objects.erase(i);
         return;
      }
}

void plxSceneObjectDatablock::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   const InternedString name = StringTable->insert(fieldName);
   const std::string value = getDataField(name, nullptr);
   // Setting a field may run script that deletes objects: walk their ids.
   Vector<SimObjectId> members;
   for (plxSceneObject* object : objects)
      members.push_back(object->getId());
   for (SimObjectId id : members)
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(id)))
         object->setDataField(name, nullptr, value.c_str());
}
