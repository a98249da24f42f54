/*
 * Holds one value for each configurable field of a scene object and pushes later changes out to
 * the objects that use it. declareFields ties script names to offsets inside the values struct, so
 * the field system reads and writes that struct directly. When a field changes, onFieldModified
 * reads the new value back as text and sets the field of the same name on the objects in the
 * member list, which addMember and removeMember maintain. One datablock can also be marked as the
 * process-wide default, kept apart from the member lists.
 */
#include "plx/core/plxSceneObjectDatablock.h"

#include <string>

#include "plx/core/plxSceneObject.h"
#include "plx/util/plxConsoleTypes.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(plxSceneObjectDatablock);

namespace
{
// The cell is a function-local static, so it is built on first use and does not depend on the
// order in which other files' statics are initialised. SimObjectPtr drops its target when that
// object is deleted, so a deleted default reads back as null, not as a dangling pointer.
SimObjectPtr<SimObject>& defaultDatablockCell()
{
   static SimObjectPtr<SimObject> cell;
   return cell;
}
}

// Sets just the values that need something other than their type's own default; the plain numbers
// and flags get theirs from the initialisers in FieldValues.
plxSceneObjectDatablock::plxSceneObjectDatablock()
{
   values.blendColor.set(1.0f, 1.0f, 1.0f, 1.0f);
   values.size.set(10.0f, 10.0f);
   values.collisionPolyScale.set(1.0f, 1.0f);
   // The starting polygon is a square from -1 to 1 on both axes, listed corner by corner around
   // its edge. Keep the corners in perimeter order, since swapping two of them would make the
   // outline cross itself.
   values.collisionPolyList.push_back(Point2F(-1.0f, -1.0f));
   values.collisionPolyList.push_back(Point2F(1.0f, -1.0f));
   values.collisionPolyList.push_back(Point2F(1.0f, 1.0f));
   values.collisionPolyList.push_back(Point2F(-1.0f, 1.0f));
}

// Objects that applied this datablock hold it by a clear-on-delete pointer,
// so they forget it when it goes.
plxSceneObjectDatablock::~plxSceneObjectDatablock() = default;

plxSceneObjectDatablock* plxSceneObjectDatablock::getDefaultDatablock()
{
   // The downcast needs no check because setDefaultDatablock is the one writer of the cell and
   // takes this type. With no default set the result is null, which callers have to handle.
   return static_cast<plxSceneObjectDatablock*>(defaultDatablockCell().getObject());
}

// Replaces any earlier default; null leaves the process without one. Neither the old nor the new
// datablock is deleted or changed here.
void plxSceneObjectDatablock::setDefaultDatablock(plxSceneObjectDatablock* datablock)
{
   defaultDatablockCell() = datablock;
}

// The quoted names are what script uses and also what onFieldModified hands to the scene objects,
// so a name changed here must be changed on the scene object too, or later edits stop reaching the
// matching field. Each type constant has to fit the member at its offset, because the field system
// writes there without knowing the C++ type.
void plxSceneObjectDatablock::declareFields()
{
   Parent::declareFields();
   typedef plxSceneObjectDatablock D;
   addField("SuperClass", TypeString, Offset(values.superClassName, D));
   addField("Class", TypeString, Offset(values.className, D));
   addField("UseMouseEvents", TypeBool, Offset(values.useMouseEvents, D));
   addField("Enabled", TypeBool, Offset(values.enabled, D));
   addField("Paused", TypeBool, Offset(values.paused, D));
   addField("Visible", TypeBool, Offset(values.visible, D));
   addField("Lifetime", TypeF32, Offset(values.lifetime, D));
   addField("Position", TypePoint2F, Offset(values.position, D));
   addField("Size", TypePoint2F, Offset(values.size, D));
   addField("Rotation", TypeF32, Offset(values.rotation, D));
   addField("AutoRotation", TypeF32, Offset(values.autoRotation, D));
   addField("FlipX", TypeBool, Offset(values.flipX, D));
   addField("FlipY", TypeBool, Offset(values.flipY, D));
   addField("SortPoint", TypePoint2F, Offset(values.sortPoint, D));
   addField("Layer", TypeS32, Offset(values.layer, D));
   addField("GraphGroup", TypeS32, Offset(values.graphGroup, D));
   addField("MountRotation", TypeF32, Offset(values.mountRotation, D));
   addField("AutoMountRotation", TypeF32, Offset(values.autoMountRotation, D));
   // Enum fields are stored as S32 and carry a table that maps between number and script text. The
   // 1 before the table is the element count: a single value, not an array.
   addField("WorldLimitMode", TypeEnum, Offset(values.worldLimitMode, D), 1, &plxSceneObject::worldLimitTable());
   addField("WorldLimitMin", TypePoint2F, Offset(values.worldLimitMin, D));
   addField("WorldLimitMax", TypePoint2F, Offset(values.worldLimitMax, D));
   addField("WorldLimitCallback", TypeBool, Offset(values.worldLimitCallback, D));
   addField("CollisionActiveSend", TypeBool, Offset(values.collisionActiveSend, D));
   addField("CollisionActiveReceive", TypeBool, Offset(values.collisionActiveReceive, D));
   addField("CollisionPhysicsSend", TypeBool, Offset(values.collisionPhysicsSend, D));
   addField("CollisionPhysicsReceive", TypeBool, Offset(values.collisionPhysicsReceive, D));
   addField("CollisionGroups", TypeS32, Offset(values.collisionGroups, D));
   addField("CollisionLayers", TypeS32, Offset(values.collisionLayers, D));
   addField("CollisionCallback", TypeBool, Offset(values.collisionCallback, D));
   addField("CollisionPolyScale", TypePoint2F, Offset(values.collisionPolyScale, D));
   addField("CollisionCircleScale", TypeF32, Offset(values.collisionCircleScale, D));
   addField("CollisionMaxIterations", TypeS32, Offset(values.collisionMaxIterations, D));
   addField("CollisionDetectionMode", TypeEnum, Offset(values.collisionDetectionMode, D), 1,
            &plxCollisionModes::detectionTable);
   addField("CollisionResponseMode", TypeEnum, Offset(values.collisionResponseMode, D), 1,
            &plxCollisionModes::responseTable);
   addField("CollisionCircleSuperscribed", TypeBool, Offset(values.collisionCircleSuperscribed, D));
   addField("CollisionPolyList", TypePoint2FVector, Offset(values.collisionPolyList, D));
   addField("BlendingEnabled", TypeBool, Offset(values.blendingEnabled, D));
   addField("SrcBlendFactor", TypeEnum, Offset(values.srcBlendFactor, D), 1, &plxSceneObject::srcBlendTable());
   addField("DstBlendFactor", TypeEnum, Offset(values.dstBlendFactor, D), 1, &plxSceneObject::dstBlendTable());
   addField("BlendColor", TypeColorF, Offset(values.blendColor, D));
   addField("ConstantForce", TypePoint2F, Offset(values.constantForce, D));
   addField("ConstantForceGravitic", TypeBool, Offset(values.constantForceGravitic, D));
   addField("ForceScale", TypeF32, Offset(values.forceScale, D));
   addField("Immovable", TypeBool, Offset(values.immovable, D));
   addField("ForwardOnly", TypeBool, Offset(values.forwardOnly, D));
   addField("AutoMassInertia", TypeBool, Offset(values.autoMassInertia, D));
   addField("Mass", TypeF32, Offset(values.mass, D));
   addField("Inertia", TypeF32, Offset(values.inertia, D));
   addField("Density", TypeF32, Offset(values.density, D));
   addField("Friction", TypeF32, Offset(values.friction, D));
   addField("Restitution", TypeF32, Offset(values.restitution, D));
   addField("Damping", TypeF32, Offset(values.damping, D));
   addField("LinearVelocity", TypePoint2F, Offset(values.linearVelocity, D));
   addField("AngularVelocity", TypeF32, Offset(values.angularVelocity, D));
   addField("MinLinearVelocity", TypeF32, Offset(values.minLinearVelocity, D));
   addField("MaxLinearVelocity", TypeF32, Offset(values.maxLinearVelocity, D));
   addField("MinAngularVelocity", TypeF32, Offset(values.minAngularVelocity, D));
   addField("MaxAngularVelocity", TypeF32, Offset(values.maxAngularVelocity, D));
   addField("LinkPoints", TypePoint2FVector, Offset(values.linkPoints, D));
   addField("MountOffset", TypePoint2F, Offset(values.mountOffset, D));
   addField("MountForce", TypeF32, Offset(values.mountForce, D));
   addField("MountTrackRotation", TypeBool, Offset(values.mountTrackRotation, D));
   addField("MountOwned", TypeBool, Offset(values.mountOwned, D));
   addField("MountInheritAttributes", TypeBool, Offset(values.mountInheritAttributes, D));
}

// The scan makes a second add of the same object a no-op. Without it, a field change would be set
// twice on that object, and one removeMember would leave a stale pointer behind.
void plxSceneObjectDatablock::addMember(plxSceneObject* object)
{
   for (plxSceneObject* member : objects)
      if (member == object)
         return;
   objects.push_back(object);
}

// Returns right after the erase, which is enough because addMember lets an object in once. An
// object that is not in the list is ignored.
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
   // The name is interned because the field system identifies field names by their string table
   // pointer.
   const InternedString name = StringTable->insert(fieldName);
   // The text is copied into a std::string so that it stays valid while the loop below runs
   // setters and script, which may reuse the console's buffers.
   const std::string value = getDataField(name, nullptr);
   // Setting a field may run script that deletes objects: walk their ids.
   Vector<SimObjectId> members;
   for (plxSceneObject* object : objects)
      members.push_back(object->getId());
   // An id whose object was deleted by an earlier pass finds nothing, the cast of null stays null,
   // and the loop moves on. Objects that join during the loop are not visited, since the id list
   // is already fixed.
   for (SimObjectId id : members)
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(id)))
         object->setDataField(name, nullptr, value.c_str());
}
