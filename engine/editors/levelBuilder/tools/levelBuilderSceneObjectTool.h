#pragma once
// Places plain scene objects, shown with their outline since they draw nothing.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderSceneObjectTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderSceneObjectTool();
   DECLARE_CONOBJECT(LevelBuilderSceneObjectTool);

   plxSceneObject* makeObject() override;
   void showCreatedObject() override;
};
