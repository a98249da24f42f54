/*
 * Makes a chunked sprite for the press, drag and release steps of the create tool. setImageMap
 * keeps the name of a checked image, makeObject puts it on the new sprite, and
 * getDefaultObjectSize reads the texture back from that sprite, so the size follows the image only
 * once the sprite exists.
 */
#include "editors/levelBuilder/tools/levelBuilderChunkedSpriteTool.h"

#include "plx/content/plxChunkedSprite.h"

IMPLEMENT_CONOBJECT(LevelBuilderChunkedSpriteTool);

LevelBuilderChunkedSpriteTool::LevelBuilderChunkedSpriteTool()
{
   toolName = StringTable->insert("Chunked Sprite Tool", false);
   imageMap = StringTable->insert("", false);
}

bool LevelBuilderChunkedSpriteTool::setImageMap(const char* name)
{
   // A missing object and one of another class both fail the cast, and the earlier image then
   // stays in place.
   if (!dynamic_cast<plxChunkedImageDatablock*>(Sim::findObject(name))) {
      Con::warnf("LevelBuilderChunkedSpriteTool::setImageMap - Invalid image map: %s", name);
      return false;
   }
   imageMap = StringTable->insert(name, false);
   return true;
}

plxSceneObject* LevelBuilderChunkedSpriteTool::makeObject()
{
   plxChunkedSprite* sprite = static_cast<plxChunkedSprite*>(constructByClassName("plxChunkedSprite"));
   if (sprite)
      sprite->setChunkedImage(imageMap);
   return sprite;
}

void LevelBuilderChunkedSpriteTool::showCreatedObject()
{
   if (plxSceneObject* object = created())
      object->setVisibleFlag(true);
}

Point2F LevelBuilderChunkedSpriteTool::getDefaultObjectSize(LevelBuilderSceneWindow* window)
{
   plxChunkedSprite* sprite = dynamic_cast<plxChunkedSprite*>(created());
   plxChunkedImageDatablock* image = sprite ? sprite->getChunkedImage() : nullptr;
   ChunkedTexture* texture = image ? image->getChunkedTexture().getObject() : nullptr;
   if (!texture)
      return Point2F(10, 10);
   // A texture of 512 by 256 pixels gives 51.2 by 25.6 world units.
   return Point2F(F32(texture->width) * 0.1f, F32(texture->height) * 0.1f);
}
