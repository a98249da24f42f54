/*
 * Builds sprites for the level builder from a remembered image map name and frame. setImageMap
 * checks the name and stores both values, makeObject looks the map up again by name to apply its
 * default config, and getDefaultPixelSize measures the frame that the created sprite holds.
 */
#include "editors/levelBuilder/tools/levelBuilderStaticSpriteTool.h"

#include "plx/content/plxImageMapDatablock.h"
#include "plx/content/plxStaticSprite.h"

IMPLEMENT_CONOBJECT(LevelBuilderStaticSpriteTool);

LevelBuilderStaticSpriteTool::LevelBuilderStaticSpriteTool()
{
   toolName = StringTable->insert("Static Sprite Tool", false);
   imageMap = StringTable->insert("", false);
}

bool LevelBuilderStaticSpriteTool::setImageMap(const char* name, S32 newFrame)
{
   // A refused name leaves the earlier map and frame in place.
   if (!dynamic_cast<plxImageMapDatablock*>(Sim::findObject(name))) {
      Con::warnf("LevelBuilderStaticSpriteTool::setImageMap - Invalid image map: %s", name);
      return false;
   }
   imageMap = StringTable->insert(name, false);
   frame = newFrame;
   return true;
}

plxSceneObject* LevelBuilderStaticSpriteTool::makeObject()
{
   plxStaticSprite* sprite = static_cast<plxStaticSprite*>(constructByClassName("plxStaticSprite"));
   if (!sprite)
      return nullptr;
   sprite->setImageMap(imageMap, U32(frame));
   if (plxImageMapDatablock* map = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(imageMap)))
      if (*map->getDefaultConfig())
         sprite->applyConfigDatablock(map->getDefaultConfig());
   return sprite;
}

Point2I LevelBuilderStaticSpriteTool::getDefaultPixelSize()
{
   plxStaticSprite* sprite = dynamic_cast<plxStaticSprite*>(created());
   plxImageMapDatablock* map = sprite ? sprite->getImageMap() : nullptr;
   // Frames count from zero: on a map of 4 frames, frame 3 is the last one measured, and frame 4
   // falls back to the parent's size.
   if (!plxImageMapDatablock::isValid(map) || sprite->getFrame() >= map->getImageMapFrameCount())
      return Parent::getDefaultPixelSize();
   return map->getFrameArea(S32(sprite->getFrame())).extent;
}
