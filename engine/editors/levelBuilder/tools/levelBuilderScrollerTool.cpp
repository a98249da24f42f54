/*
 * Makes scrollers that show a chosen image map. setImageMap checks the name and stores it,
 * makeObject passes it to each new scroller, and getDefaultPixelSize looks it up again to size the
 * object.
 */
#include "editors/levelBuilder/tools/levelBuilderScrollerTool.h"

#include "plx/content/plxImageMapDatablock.h"
#include "plx/content/plxScroller.h"

IMPLEMENT_CONOBJECT(LevelBuilderScrollerTool);

LevelBuilderScrollerTool::LevelBuilderScrollerTool()
{
   toolName = StringTable->insert("Scroller Tool", false);
   imageMap = StringTable->insert("", false);
}

bool LevelBuilderScrollerTool::setImageMap(const char* name)
{
   if (!dynamic_cast<plxImageMapDatablock*>(Sim::findObject(name))) {
      Con::warnf("LevelBuilderScrollerTool::setImageMap - Invalid image map: %s", name);
      return false;
   }
   imageMap = StringTable->insert(name, false);
   return true;
}

plxSceneObject* LevelBuilderScrollerTool::makeObject()
{
   // A failed construction gives null, which the cast keeps and the caller receives.
   plxScroller* scroller = static_cast<plxScroller*>(constructByClassName("plxScroller"));
   if (scroller)
      scroller->setImageMap(imageMap);
   return scroller;
}

Point2I LevelBuilderScrollerTool::getDefaultPixelSize()
{
   // Looked up by name each time, so a datablock that has since gone, or one without frames, falls
   // back to the base size.
   plxImageMapDatablock* map = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(imageMap));
   if (!dynamic_cast<plxScroller*>(created()) || !plxImageMapDatablock::isValid(map) ||
       map->getImageMapFrameCount() == 0)
      return Parent::getDefaultPixelSize();
   return map->getFrameArea(0).extent;
}
