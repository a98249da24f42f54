#pragma once
// Places paths, shown with their outline so that an empty path can be seen.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderPathTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderPathTool();
   DECLARE_CONOBJECT(LevelBuilderPathTool);

   plxSceneObject* makeObject() override;
   void showCreatedObject() override;
   Point2F getDefaultObjectSize(LevelBuilderSceneWindow* window) override { return Point2F(10, 10); }
};
