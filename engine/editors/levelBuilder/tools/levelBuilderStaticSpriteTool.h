#pragma once
// Places static sprites showing a frame of the chosen image map, sized by
// default to that frame's pixels.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderStaticSpriteTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderStaticSpriteTool();
   DECLARE_CONOBJECT(LevelBuilderStaticSpriteTool);

   plxSceneObject* makeObject() override;
   Point2I getDefaultPixelSize() override;

   /// False (with a warning) unless the name is an image map datablock.
   bool setImageMap(const char* name, S32 frame);
   InternedString getImageMap() const { return imageMap; }
   S32 getFrame() const { return frame; }

private:
   InternedString imageMap = nullptr;
   S32 frame = 0;
};
