// libFuzzer target: font caches (".uft"), old fonts (".gft") and material
// lists come from mods and downloads. The first byte picks the reader; a font
// that loads is measured, drawn into nothing and written out again.
#include <cstdint>

#include "base/stringTable.h"
#include "core/memStream.h"
#include "script/console.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/gOldFont.h"
#include "xgl/materialList.h"
#include "xgl/textureManager.h"

// Runs each input through one of three readers and then uses whatever was accepted, so that a bad
// index or size the reader let through shows when glyphs are fetched, measured or saved. The
// string table, console and texture manager are set up on the first call and kept for later ones,
// while the streams, fonts and material list are built anew for each input. A failed read skips
// all of that use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started) {
      StringTable::create();
      Con::setTerminalEcho(false);
      Con::init();
      TextureManager::create();
      started = true;
   }
   // The lower bound has to come before data[0] is read, and it keeps size - 1 from wrapping; the
   // upper one is 4 MiB, the size of the output buffer.
   if (size < 1 || size > (1u << 22))
      return 0;
   MemStream in(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
   static U8 out[1 << 22];
   MemStream sink(sizeof(out), out, false, true);
   switch (data[0] % 3) {
   case 0: {
      GFont font;
      if (font.read(in)) {
         // Every glyph record and sheet the reader accepted is used.
         for (U32 unit = 0; unit < GFont::RemapSize; unit++)
            if (font.getGlyphIndex(UTF16(unit)) >= 0) {
               const GFont::CharInfo& glyph = font.getCharInfo(UTF16(unit));
               // An empty glyph has no last pixel: width 0 at sheetX 0 would ask for column -1.
               if (glyph.width && glyph.height) {
                  const GBitmap* sheet = font.getSheetTexture(U32(glyph.sheetIndex)).getBitmap();
                  // Reads the glyph's last pixel, column 14 for sheetX 10 and width 5; volatile
                  // keeps the compiler from dropping the read.
                  volatile U8 corner =
                     *sheet->getAddress(glyph.sheetX + S32(glyph.width) - 1, glyph.sheetY + S32(glyph.height) - 1);
                  (void)corner;
               }
            }
         font.measureText("The quick brown fox\tjumps");
         font.write(sink);
      }
      break;
   }
   case 1: {
      GOldFont font;
      if (font.read(in)) {
         for (U32 code = 0; code < 256; code++)
            if (const GOldFont::CharInfo* glyph = font.getCharInfo(U8(code)))
               if (glyph->width && glyph->height) {
                  const GBitmap* sheet = font.getSheetTexture(U32(glyph->sheetIndex)).getBitmap();
                  volatile U8 corner =
                     *sheet->getAddress(glyph->sheetX + glyph->width - 1, glyph->sheetY + glyph->height - 1);
                  (void)corner;
               }
         font.measureText("The quick brown fox\tjumps");
         font.write(sink);
      }
      break;
   }
   default: {
      MaterialList list;
      if (list.read(in)) {
         list.write(sink);
         list.writeText(sink);
      }
      break;
   }
   }
   return 0;
}
