#pragma once
// Places scrollers showing the chosen image map, sized by default to the
// pixels of its first frame.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderScrollerTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderScrollerTool();
   DECLARE_CONOBJECT(LevelBuilderScrollerTool);

   plxSceneObject* makeObject() override;
   Point2I getDefaultPixelSize() override;

   /// False (with a warning) unless the name is an image map datablock.
   bool setImageMap(const char* name);
   InternedString getImageMap() const { return imageMap; }

private:
   InternedString imageMap = nullptr;
};
