#pragma once
// Places triggers, shown with their outline since they draw nothing.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderTriggerTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderTriggerTool();
   DECLARE_CONOBJECT(LevelBuilderTriggerTool);

   plxSceneObject* makeObject() override;
   void showCreatedObject() override;
};
