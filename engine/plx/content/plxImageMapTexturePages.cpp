// The page half of an image map: page bitmaps copied from the source with
// their filter borders, the optional PNG dump of every page, the page
// textures and their GL filter and wrap settings.
#include <cstring>

#include "core/fileStream.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "plx/content/plxImageMapDatablock.h"
#include "script/console.h"
#include "script/scriptFiles.h"
#include "base/str.h"
#include "xgl/gBitmap.h"

namespace
{

/// A context to talk to: a display device is active and GL is bound.
bool glReady()
{
   return Video::getCurrentDevice() && GLBinding::isGLLoaded();
}

/// The GL name of a page texture that can take settings now, or 0.
GLuint settableTexture(const ImageMapTexturePage& page)
{
   const GLuint name = page.texture.getGLTextureName();
   return name && glReady() ? name : 0;
}

void copyPixel(GBitmap& page, S32 toX, S32 toY, const GBitmap& from, S32 fromX, S32 fromY, U32 bpp)
{
   std::memcpy(page.getAddress(toX, toY), from.getAddress(fromX, fromY), bpp);
}
}

S32 getHardwareMaxTextureSize()
{
   if (!glReady())
      return 0;
   GLint size = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
   return size;
}

bool plxImageMapDatablock::createTexturePages()
{
   if (!srcBitmap && !loadSourceBitmap())
      return fail(ErrorInvalidBitmap);
   const GBitmap& source = *srcBitmap;
   // The file may have changed since the frames were cut (pages are rebuilt
   // whenever a first user comes back): every frame must still lie inside it.
   for (const ImageMapFrame& f : frameRecords)
      if (f.srcX < 0 || f.srcY < 0 || f.width < 1 || f.height < 1 ||
          U64(U32(f.srcX)) + U32(f.width) > source.getWidth() || U64(U32(f.srcY)) + U32(f.height) > source.getHeight()) {
         delete srcBitmap;
         srcBitmap = nullptr;
         return fail(ErrorInvalidBitmap);
      }

   const U32 bpp = source.getBytesPerPixel();
   for (ImageMapTexturePage& page : pageRecords) {
      page.bitmap = new GBitmap(page.width, page.height, false, source.getFormat());
      std::memset(page.bitmap->getBits(), 0, page.bitmap->byteSize);
      if (source.getPalette())
         page.bitmap->setPalette(new GPalette(*source.getPalette()));
   }

   for (const ImageMapFrame& f : frameRecords) {
      GBitmap& page = *pageRecords[size_t(f.page)].bitmap;
      const S32 x = f.pageRect.point.x;
      const S32 y = f.pageRect.point.y;
      const S32 w = f.width;
      const S32 h = f.height;
      for (S32 r = 0; r < h; r++)
         std::memcpy(page.getAddress(x, y + r), source.getAddress(f.srcX, f.srcY + r), size_t(w) * bpp);
      if (!pagesPadded)
         continue;
      // A one-texel border repeating the frame's edge, so that filtering at
      // the edge never mixes in the neighbouring frame.
      for (S32 r = 0; r < h; r++) {
         copyPixel(page, x - 1, y + r, source, f.srcX, f.srcY + r, bpp);
         copyPixel(page, x + w, y + r, source, f.srcX + w - 1, f.srcY + r, bpp);
      }
      std::memcpy(page.getAddress(x, y - 1), source.getAddress(f.srcX, f.srcY), size_t(w) * bpp);
      std::memcpy(page.getAddress(x, y + h), source.getAddress(f.srcX, f.srcY + h - 1), size_t(w) * bpp);
      copyPixel(page, x - 1, y - 1, page, x - 1, y, bpp);
      copyPixel(page, x + w, y - 1, page, x + w, y, bpp);
      copyPixel(page, x - 1, y + h, page, x - 1, y + h - 1, bpp);
      copyPixel(page, x + w, y + h, page, x + w, y + h - 1, bpp);
   }

   delete srcBitmap;
   srcBitmap = nullptr;

   if (Con::getBoolVariable("$pref::PLX::imageMapDumpTextures", false))
      dumpPages();

   for (ImageMapTexturePage& page : pageRecords) {
      if (!TextureManager::isCreated()) {
         delete page.bitmap;
         page.bitmap = nullptr;
         continue;
      }
      // The texture keeps the bitmap from here on and frees it with itself.
      page.texture = TextureHandle(TextureManager::registerTexture(nullptr, page.bitmap, true));
      if (glReady())
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   }
   applyFilterMode(filterMode);
   texturesLoaded = true;
   return true;
}

void plxImageMapDatablock::dumpPages() const
{
   for (const ImageMapTexturePage& page : pageRecords) {
      char path[1024];
      Str::format(path, sizeof(path), "imageMapDump/%s_Page_%d.png", getNameText(), page.pageIndex);
      // The name comes from script: the file stays inside the game's folders.
      FileStream stream;
      if (!ScriptFiles::openForWrite(stream, path))
         continue;
      if (!page.bitmap->writePNG(stream))
         stream.discard();
      else
         stream.close();
   }
}

void plxImageMapDatablock::unloadTextures()
{
   delete srcBitmap;
   srcBitmap = nullptr;
   // A LINK map's pages are the joined maps' textures: it lets go of them
   // only when it is cleared.
   if (compiledMode != LINK)
      for (ImageMapTexturePage& page : pageRecords) {
         page.texture = TextureHandle();
         page.bitmap = nullptr;
      }
   texturesLoaded = false;
}

void plxImageMapDatablock::applyFilterMode(S32 mode)
{
   const bool nearest = mode == FilterNone;
   for (ImageMapTexturePage& page : pageRecords) {
      if (TextureObject* object = page.texture.getObject())
         object->filterNearest = nearest;
      if (const GLuint name = settableTexture(page)) {
         glBindTexture(GL_TEXTURE_2D, name);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
      }
   }
}

void plxImageMapDatablock::setTextureWrap(S32 wrapS, S32 wrapT)
{
   for (ImageMapTexturePage& page : pageRecords)
      if (const GLuint name = settableTexture(page)) {
         glBindTexture(GL_TEXTURE_2D, name);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
      }
}
