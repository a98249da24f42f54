#include "plx/core/plxCollisionMaterialDatablock.h"

#include "plx/core/plxSceneObject.h"
#include "script/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(plxCollisionMaterialDatablock);

void plxCollisionMaterialDatablock::declareFields()
{
   Parent::declareFields();
   typedef plxCollisionMaterialDatablock D;
   addField("friction", TypeF32, Offset(friction, D));
   addField("restitution", TypeF32, Offset(restitution, D));
   addField("density", TypeF32, Offset(density, D));
   addField("mass", TypeF32, Offset(mass, D));
   addField("inertialmoment", TypeF32, Offset(inertialMoment, D));
   addField("forceScale", TypeF32, Offset(forceScale, D));
   addField("damping", TypeF32, Offset(damping, D));
   addField("automassinertia", TypeBool, Offset(autoMassInertia, D));
   addField("immovable", TypeBool, Offset(immovable, D));
}

void plxSceneObject::setCollisionMaterial(const char* name)
{
   if (!name || !*name)
      return;
   plxCollisionMaterialDatablock* material = dynamic_cast<plxCollisionMaterialDatablock*>(Sim::findObject(name));
   if (!material || !material->getIsAdded()) {
      Con::warnf("plxSceneObject::setCollisionMaterial() - Invalid plxCollisionMaterialDatablock datablock (%s)", name);
      return;
   }
   // Each value through its checked setter: a refused one keeps the old
   // value and the rest still apply. Density comes after mass and inertia,
   // so automatic mass and inertia win over the given ones.
   setDynamicFriction(material->friction);
   setRestitution(material->restitution);
   physics.setAutoMassInertia(material->autoMassInertia);
   physics.setMass(material->mass);
   physics.setInertialMoment(material->inertialMoment);
   setDensity(material->density);
   physics.setForceScale(material->forceScale);
   setDamping(material->damping);
   physics.setImmovable(material->immovable);
}
