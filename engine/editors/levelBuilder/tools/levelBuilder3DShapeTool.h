#pragma once
// Places 3D shape objects showing the chosen shape file.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilder3DShapeTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilder3DShapeTool();
   DECLARE_CONOBJECT(LevelBuilder3DShapeTool);

   plxSceneObject* makeObject() override;

   /// False (with a warning) unless the file exists.
   bool setShape(const char* file);
   InternedString getShape() const { return shape; }

private:
   InternedString shape = nullptr;
};
