/*
 * Draws a chunked image across a scene object's world quad and stores the choice of image and
 * repeats in a stream. Scripts and loadVersion1 set the image through setChunkedImage and the
 * counts through setRepeat, which keeps both at one or more. renderObject splits the quad into
 * repeatX by repeatY tiles and hands each to renderChunkedTexture, which places the chunks in it.
 * Drawing and saving both ask getChunkedImage for the image, so one that was deleted or is no
 * longer valid is skipped.
 */
#include "plx/content/plxChunkedSprite.h"

#include "plx/content/plxContentDraw.h"
#include "plx/content/plxContentStream.h"

IMPLEMENT_CONOBJECT(plxChunkedSprite);

plxChunkedImageDatablock* plxChunkedSprite::getChunkedImage() const
{
   plxChunkedImageDatablock* image = chunkedImage;
   return image && image->getIsAdded() ? image : nullptr;
}

bool plxChunkedSprite::setChunkedImage(const char* name)
{
   if (!name || !*name)
      return false;
   SimObject* found = Sim::findObject(name);
   plxChunkedImageDatablock* image = dynamic_cast<plxChunkedImageDatablock*>(found);
   // A name that finds nothing and one that finds another type both end up null here, and the
   // image already shown stays.
   if (!image || !image->getIsAdded()) {
      const char* shown = image ? plxContentStream::storedName(image) : "UNKNOWN!";
      Con::warnf("plxChunkedSprite::setChunkedImage() - plxChunkedImageDatablock Datablock is invalid! (%s)", shown);
      return false;
   }
   chunkedImage = image;
   return true;
}

void plxChunkedSprite::setRepeat(S32 x, S32 y)
{
   // Negative counts are refused with zero: as unsigned counts they would ask
   // for thousands of millions of draws.
   if (x < 1 || y < 1)
      Con::warnf("plxChunkedSprite::setRepeat() - Repeats cannot be less than one!");
   repeatX = x < 2 ? 1 : U32(x);
   repeatY = y < 2 ? 1 : U32(y);
}

// Places chunks by stepping in texels from q[0] along the edges to q[1] and q[3]; q[2] is not
// read, so the quad is taken to be a parallelogram.
void plxChunkedSprite::renderChunkedTexture(const ChunkedTexture& texture, const plxVector* q)
{
   const U32 w = texture.width, h = texture.height;
   const U32 across = texture.chunksAcross, down = texture.chunksDown;
   if (!w || !h || !across || !down)
      return;
   const plxVector stepX = (q[1] - q[0]) * (1.0f / F32(w));
   const plxVector stepY = (q[3] - q[0]) * (1.0f / F32(h));
   const F32 size = F32(ChunkedTexture::ChunkSize);
   // The last column and row hold what the full chunks leave: 600 texels across 3 chunks leave 600
   // - 512 = 88.
   const U32 lastW = w - (across - 1) * ChunkedTexture::ChunkSize;
   const U32 lastH = h - (down - 1) * ChunkedTexture::ChunkSize;
   for (U32 r = 0; r < down; r++)
      for (U32 c = 0; c < across; c++) {
         const TextureHandle chunk = texture.getChunkTexture(c, r);
         const bool lastColumn = c == across - 1, lastRow = r == down - 1;
         F32 u = 1.0f, v = 1.0f;
         plxVector edgeX = stepX * size, edgeY = stepY * size;
         if (lastColumn) {
            edgeX = stepX * F32(lastW);
            // The last chunk's texture can be wider than its part of the image: 88 texels in a 128
            // wide texture stop at u = 0.6875, which keeps the unused rest off the sprite.
            u = chunk.getWidth() ? F32(lastW) / F32(chunk.getWidth()) : 1.0f;
         }
         if (lastRow) {
            edgeY = stepY * F32(lastH);
            v = chunk.getHeight() ? F32(lastH) / F32(chunk.getHeight()) : 1.0f;
         }
         const plxVector origin = q[0] + stepX * (size * F32(c)) + stepY * (size * F32(r));
         const plxVector corners[4] = {origin, origin + edgeX, origin + edgeX + edgeY, origin + edgeY};
         glBindTexture(GL_TEXTURE_2D, chunk.getGLTextureName());
         plxContentDraw::modulate();
         plxContentDraw::quad(corners, 0.0f, 0.0f, u, v);
      }
}

void plxChunkedSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   plxChunkedImageDatablock* image = getChunkedImage();
   if (!image)
      return;
   const ChunkedTextureHandle handle = image->getChunkedTexture();
   const ChunkedTexture* texture = handle.getObject();
   if (!texture || !texture->chunksAcross || !texture->chunksDown)
      return;
   glEnable(GL_TEXTURE_2D);
   setBlendOptions();
   const plxVector* c = getWorldCorners();
   if (repeatX == 1 && repeatY == 1)
      renderChunkedTexture(*texture, c);
   else {
      // A quad 90 units wide with repeatX 3 gives tiles 30 wide. Each tile's start is multiplied
      // out from its index instead of summed, so rounding errors do not add up along a row.
      const plxVector right = (c[1] - c[0]) * (1.0f / F32(repeatX));
      const plxVector down = (c[3] - c[0]) * (1.0f / F32(repeatY));
      for (U32 row = 0; row < repeatY; row++) {
         const plxVector rowStart = c[0] + down * F32(row);
         for (U32 column = 0; column < repeatX; column++) {
            const plxVector p = rowStart + right * F32(column);
            const plxVector tile[4] = {p, p + right, p + right + down, p + down};
            renderChunkedTexture(*texture, tile);
         }
      }
   }
   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(viewPort, viewIntersection);
}

// ==========================================================================
// The "2DCS" stream
// ==========================================================================
const plxVersionTable<plxChunkedSprite>& plxChunkedSprite::streamVersionTable()
{
   static const plxVersionHandler<plxChunkedSprite> rows[] = {
      {1, false, &plxChunkedSprite::loadVersion1, &plxChunkedSprite::saveVersion1},
   };
   static const plxVersionTable<plxChunkedSprite> table{"plxChunkedSprite", plxHeaderId("2DCS"), rows, 1};
   return table;
}

bool plxChunkedSprite::saveStream(Stream& stream, U32 key, S32 id)
{
   // A key that claimKey turns down writes nothing and still counts as success.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxChunkedSprite::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

// The record is a flag for the image, its name when the flag is set, then the two repeats;
// loadVersion1 reads them in the same order.
bool plxChunkedSprite::saveVersion1(plxChunkedSprite& o, Stream& s, U32, S32)
{
   plxChunkedImageDatablock* image = o.getChunkedImage();
   if (!s.write(image != nullptr))
      return false;
   if (image && !s.writeString(plxContentStream::storedName(image)))
      return false;
   return s.write(o.repeatX) && s.write(o.repeatY);
}

// Reads the whole record before changing the sprite, so a short stream leaves image and repeats as
// they were. An image that can no longer be found does not fail the load.
bool plxChunkedSprite::loadVersion1(plxChunkedSprite& o, Stream& s, const plxLoadContext&)
{
   bool has = false;
   // Room for the longest name a length byte allows, 255 characters, and the terminator.
   char name[256] = "";
   U32 x = 1, y = 1;
   if (!s.read(&has) || (has && !plxContentStream::readName(s, name)) || !s.read(&x) || !s.read(&y))
      return false;
   if (has)
      o.setChunkedImage(name);
   o.setRepeat(S32(x), S32(y));
   return true;
}
