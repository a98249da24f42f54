/*
 * Makes a plxPath as the tool's object and, once it exists, turns on its debug mode bit 2 (mask 4)
 * and makes it visible.
 */
#include "editors/levelBuilder/tools/levelBuilderPathTool.h"

#include "plx/core/plxSceneObject.h"

IMPLEMENT_CONOBJECT(LevelBuilderPathTool);

LevelBuilderPathTool::LevelBuilderPathTool()
{
   toolName = StringTable->insert("Path Tool", false);
}

plxSceneObject* LevelBuilderPathTool::makeObject()
{
   return constructByClassName("plxPath");
}

void LevelBuilderPathTool::showCreatedObject()
{
   if (plxSceneObject* object = created()) {
      object->enableDebugModes(1u << 2);
      object->setVisibleFlag(true);
   }
}
