#pragma once
// Places animated sprites playing the chosen animation, sized by default to
// the pixels of its current frame.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderAnimatedSpriteTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderAnimatedSpriteTool();
   DECLARE_CONOBJECT(LevelBuilderAnimatedSpriteTool);

   plxSceneObject* makeObject() override;
   Point2I getDefaultPixelSize() override;

   /// False (with a warning) unless the name is an animation datablock.
   bool setAnimation(const char* name);
   InternedString getAnimation() const { return animation; }

private:
   InternedString animation = nullptr;
};
