#pragma once
// Places text objects one unit wide and a line high; while the box is
// dragged out the text keeps its line height instead of scaling with it.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderTextObjectTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderTextObjectTool();
   DECLARE_CONOBJECT(LevelBuilderTextObjectTool);

   plxSceneObject* makeObject() override;
   void showCreatedObject() override;
   Point2F getDefaultObjectSize(LevelBuilderSceneWindow* window) override;
   void onObjectCreated(plxSceneObject* object) override;
};
