/*
 * Remembers an animation by name, builds sprites that play it, and reads the default pixel size
 * from the sprite just created.
 */
#include "editors/levelBuilder/tools/levelBuilderAnimatedSpriteTool.h"

#include "plx/content/plxAnimatedSprite.h"
#include "plx/content/plxAnimationDatablock.h"

IMPLEMENT_CONOBJECT(LevelBuilderAnimatedSpriteTool);

LevelBuilderAnimatedSpriteTool::LevelBuilderAnimatedSpriteTool()
{
   toolName = StringTable->insert("Animated Sprite Tool", false);
   animation = StringTable->insert("", false);
}

bool LevelBuilderAnimatedSpriteTool::setAnimation(const char* name)
{
   if (!dynamic_cast<plxAnimationDatablock*>(Sim::findObject(name))) {
      Con::warnf("LevelBuilderAnimatedSpriteTool::setAnimation - Invalid animation: %s", name);
      return false;
   }
   // Only the name is kept, not the datablock; an invalid name leaves the earlier choice in place.
   animation = StringTable->insert(name, false);
   return true;
}

plxSceneObject* LevelBuilderAnimatedSpriteTool::makeObject()
{
   plxAnimatedSprite* sprite = static_cast<plxAnimatedSprite*>(constructByClassName("plxAnimatedSprite"));
   if (!sprite)
      return nullptr;
   sprite->playAnimation(animation, false, -1, false);
   // Looked up again by name, since the datablock may have gone since it was chosen. An empty
   // default config is not applied.
   if (plxAnimationDatablock* datablock = dynamic_cast<plxAnimationDatablock*>(Sim::findObject(animation)))
      if (*datablock->getDefaultConfig())
         sprite->applyConfigDatablock(datablock->getDefaultConfig());
   return sprite;
}

Point2I LevelBuilderAnimatedSpriteTool::getDefaultPixelSize()
{
   // Without a created animated sprite there is no frame to measure, so the parent's size is used.
   plxAnimatedSprite* sprite = dynamic_cast<plxAnimatedSprite*>(created());
   if (!sprite)
      return Parent::getDefaultPixelSize();
   return sprite->getController().getFrameArea().extent;
}
