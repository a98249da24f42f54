/*
 * Loads a chunked texture from the file a script names and keeps its handle for sprites to draw;
 * without a texture the datablock stays invalid and is refused.
 */
#include "plx/content/plxChunkedImageDatablock.h"

#include "script/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(plxChunkedImageDatablock);

void plxChunkedImageDatablock::declareFields()
{
   Parent::declareFields();
   addField("imageName", TypeFilename, Offset(imageName, plxChunkedImageDatablock));
}

bool plxChunkedImageDatablock::onAdd()
{
   added = false;
   texture = ChunkedTextureHandle(ChunkedTexture::load(getImageName()));
   if (!texture.getObject()) {
      Con::warnf("plxChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
      return false;
   }
   added = true;
   return Parent::onAdd();
}
