/*
 * Makes a plxSceneObject by its class name, and once it has been created switches on its debug
 * mode bit 2 and its visibility.
 */
#include "editors/levelBuilder/tools/levelBuilderSceneObjectTool.h"

#include "plx/core/plxSceneObject.h"

IMPLEMENT_CONOBJECT(LevelBuilderSceneObjectTool);

LevelBuilderSceneObjectTool::LevelBuilderSceneObjectTool()
{
   toolName = StringTable->insert("Scene Object Tool", false);
}

plxSceneObject* LevelBuilderSceneObjectTool::makeObject()
{
   return constructByClassName("plxSceneObject");
}

void LevelBuilderSceneObjectTool::showCreatedObject()
{
   if (plxSceneObject* object = created()) {
      object->enableDebugModes(1u << 2);
      object->setVisibleFlag(true);
   }
}
