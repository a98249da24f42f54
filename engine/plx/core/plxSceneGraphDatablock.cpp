/*
 * Exposes a datablock's container and physics-rate settings to script as named fields; a scene
 * graph copies the values when it applies its config.
 */
#include "plx/core/plxSceneGraphDatablock.h"

#include "script/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(plxSceneGraphDatablock);

void plxSceneGraphDatablock::declareFields()
{
   Parent::declareFields();
   typedef plxSceneGraphDatablock D;
   addField("containerBinSize", TypeF32, Offset(containerBinSize, D));
   // Signed, while the scene's initialise takes an unsigned count: applyConfigDatablock passes a
   // negative value such as -5 on as 0.
   addField("containerBinCount", TypeS32, Offset(containerBinCount, D));
   addField("useLayerSorting", TypeBool, Offset(useLayerSorting, D));
   addField("lastInFrontSorting", TypeBool, Offset(lastInFrontSorting, D));
   addField("scenePhysicsLimitFPS", TypeF32, Offset(scenePhysicsLimitFPS, D));
   addField("scenePhysicsTargetFPS", TypeF32, Offset(scenePhysicsTargetFPS, D));
   addField("scenePhysicsMaxIterations", TypeS32, Offset(scenePhysicsMaxIterations, D));
   addField("scenePhysicsFPSActive", TypeBool, Offset(scenePhysicsFPSActive, D));
}
