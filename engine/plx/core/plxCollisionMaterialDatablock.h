#pragma once
// A shared set of physical material values that a scene object copies into
// its physics with one call (setCollisionMaterial). It holds no behaviour;
// none of its fields travel in datablock packets.
#include "plx/core/plxBaseDatablock.h"

class plxCollisionMaterialDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   plxCollisionMaterialDatablock() = default;
   ~plxCollisionMaterialDatablock() override = default;
   DECLARE_CONOBJECT(plxCollisionMaterialDatablock);
   static void declareFields();

   F32 friction = 0.3f;
   F32 restitution = 1.0f;
   F32 density = 0.01f;
   F32 mass = 1.0f;
   F32 inertialMoment = 16.6f;
   F32 forceScale = 1.0f;
   F32 damping = 0.0f;
   bool autoMassInertia = true;
   bool immovable = false;
};
