/*
 * Creates plxTrigger objects by class name and, once one exists, switches on a debug mode and its
 * visible flag so that it can be seen while editing.
 */
#include "editors/levelBuilder/tools/levelBuilderTriggerTool.h"

#include "plx/core/plxSceneObject.h"

IMPLEMENT_CONOBJECT(LevelBuilderTriggerTool);

LevelBuilderTriggerTool::LevelBuilderTriggerTool()
{
   toolName = StringTable->insert("Trigger Tool", false);
}

plxSceneObject* LevelBuilderTriggerTool::makeObject()
{
   return constructByClassName("plxTrigger");
}

void LevelBuilderTriggerTool::showCreatedObject()
{
   if (plxSceneObject* object = created()) {
      object->enableDebugModes(1u << 2);
      object->setVisibleFlag(true);
   }
}
