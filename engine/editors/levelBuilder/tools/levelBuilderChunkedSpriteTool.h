#pragma once
// Places chunked sprites showing the chosen chunked image, sized by default
// to a tenth of the image's pixels.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderChunkedSpriteTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderChunkedSpriteTool();
   DECLARE_CONOBJECT(LevelBuilderChunkedSpriteTool);

   plxSceneObject* makeObject() override;
   void showCreatedObject() override;
   Point2F getDefaultObjectSize(LevelBuilderSceneWindow* window) override;

   /// False (with a warning) unless the name is a chunked image datablock.
   bool setImageMap(const char* name);
   InternedString getImageMap() const { return imageMap; }

private:
   InternedString imageMap = nullptr;
};
