#include "xgl/fontSupport.h"

#include <atomic>
#include <cstring>
#include <string>

#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "script/scriptFiles.h"
#include "xgl/gBitmap.h"

U32 FontSupport::nextSheetNumber()
{
   static std::atomic<U32> counter{0};
   return counter++;
}

U64 FontSupport::drawnPixels(const GBitmap& sheet, const std::vector<const PlatformFont::CharInfo*>& glyphs)
{
   const U32 width = sheet.getWidth(), height = sheet.getHeight();
   // Each row's covered columns: +1 where a rectangle starts, -1 past its end.
   std::vector<S32> edges(U64(width + 1) * height, 0);
   for (const PlatformFont::CharInfo* glyph : glyphs) {
      if (glyph->sheetX < 0 || glyph->sheetY < 0 || U64(glyph->sheetX) + glyph->width > width ||
          U64(glyph->sheetY) + glyph->height > height)
         continue;
      for (U32 row = U32(glyph->sheetY); row < U32(glyph->sheetY) + glyph->height; row++) {
         edges[U64(row) * (width + 1) + U32(glyph->sheetX)]++;
         edges[U64(row) * (width + 1) + U32(glyph->sheetX) + glyph->width]--;
      }
   }
   const U32 bpp = sheet.getBytesPerPixel();
   // Where a sheet has alpha, that alone says whether a pixel is drawn.
   const U32 firstByte = sheet.getFormat() == GBitmap::RGBA ? 3 : 0;
   U64 drawn = 0;
   for (U32 row = 0; row < height; row++) {
      S32 cover = 0;
      const U8* pixel = sheet.getAddress(0, S32(row));
      for (U32 col = 0; col < width; col++, pixel += bpp) {
         cover += edges[U64(row) * (width + 1) + col];
         if (cover <= 0)
            continue;
         for (U32 b = firstByte; b < bpp; b++)
            if (pixel[b]) {
               drawn++;
               break;
            }
      }
   }
   return drawn;
}

namespace
{
/// "fonts" in the player's data folder; false when there is no data folder.
bool dataFontFolder(std::string& folder)
{
   char data[1024];
   if (!Platform::getUserDataFolder(data, sizeof(data)))
      return false;
   folder = std::string(data) + "/fonts";
   return true;
}
}

const char* FontSupport::cacheDirectory(const char* setting, bool* keepsFiles)
{
   static std::string folder;
   if (keepsFiles)
      *keepsFiles = true;
   if (setting && setting[0])
      return setting;
   if (dataFontFolder(folder))
      return folder.c_str();
   if (keepsFiles)
      *keepsFiles = false;
   return ".";
}

bool FontSupport::openForWrite(FileStream& stream, const char* path)
{
   // Cache names are built from script settings and face names, and strips
   // are named by scripts: none of them may reach outside the game's tree,
   // or outside the data folder's font folder the engine itself chose.
   std::string fonts;
   const bool inFontFolder = path && dataFontFolder(fonts) && !std::strncmp(path, fonts.c_str(), fonts.size()) &&
                             path[fonts.size()] == '/';
   if (!ResourceManager ||
       !(inFontFolder ? !ScriptFiles::hasParentStep(path + fonts.size()) : ScriptFiles::isConfinedPath(path)))
      return false;
   // Font files are among the few files the engine keeps at the top of the
   // game's folder (when $GUI::fontCacheDirectory is empty), named there
   // as a path in the folder ".".
   if (!std::strchr(path, '/')) {
      char local[1024];
      Str::format(local, sizeof(local), "./%s", path);
      return ResourceManager->openFileForWrite(stream, local, File::WriteReplace, true);
   }
   return ResourceManager->openFileForWrite(stream, path, File::WriteReplace, true);
}
