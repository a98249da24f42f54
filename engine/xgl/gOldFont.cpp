/*
 * Implements a bitmap font of at most 256 single-byte characters, kept in ".gft" files.
 * GOldFont::create looks for a loaded or cached font first and otherwise has createGdiFont render
 * one, which hands glyph pictures to insertBitmap and then calls pack once to lay them out on
 * texture sheets. After that the pictures exist only in the sheets, and mRemap leads from a
 * character code to its record in mGlyphs. Measuring, breaking and wrapping work from those
 * records alone, and read and write must keep to the same field order.
 */
#include "xgl/gOldFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "base/platformAssert.h"
#include "base/str.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformFont.h"
#include "xgl/fontSupport.h"
#include "xgl/gBitmap.h"

namespace
{
// Limits the value instead of letting it wrap: 200 becomes 127, where a plain cast would give -56.
S8 toS8(S32 value)
{
   return S8(std::clamp(value, -128, 127));
}

/// The UTF-16 unit of a Windows-1252 byte; 0 for the five unassigned bytes.
UTF16 fromWindows1252(U8 code)
{
   // Only 0x80 to 0x9F need the table: 0x80 gives 0x20AC and 0x81 gives 0. Other bytes equal their
   // UTF-16 unit.
   static const UTF16 high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
   return code >= 0x80 && code < 0xA0 ? high[code - 0x80] : UTF16(code);
}
} // namespace

GOldFont* GOldFontHandle::getFont() const
{
   return dynamic_cast<GOldFont*>(getInstance());
}

GOldFont::GOldFont()
{
   // -1 marks a code without a glyph. Index 0 is a real record, so a zeroed table would send every
   // code to the first glyph.
   std::fill(mRemap, mRemap + 256, S16(-1));
}

GOldFont::~GOldFont()
{
   // Frees pictures that were inserted but never packed; pack leaves null pointers behind, for
   // which delete[] does nothing.
   for (CharInfo& glyph : mGlyphs) {
      delete[] glyph.imageData;
      glyph.imageData = nullptr;
   }
   mSheets.clear();
   mGlyphs.clear();
}

const GOldFont::CharInfo* GOldFont::getCharInfo(U8 code) const
{
   // The result points into mGlyphs, so do not keep it across insertBitmap or read, which change
   // that vector.
   return mRemap[code] >= 0 ? &mGlyphs[U32(mRemap[code])] : nullptr;
}

const TextureHandle& GOldFont::getSheetTexture(U32 n) const
{
   static const TextureHandle none;
   return n < mSheets.size() ? mSheets[n] : none;
}

// Copies the picture row by row into a tight buffer, so the caller keeps ownership of image and
// may use any pitch of at least width. Without a usable picture the record has zero size but still
// carries its advance, as a space needs. Inserting a code twice points mRemap at the newer record
// and leaves the older one in mGlyphs.
void GOldFont::insertBitmap(U8 code, const U8* image, U32 pitch, U32 width, U32 height, S32 originX, S32 originY,
                            S32 advance)
{
   CharInfo glyph = {-1, 0, 0, 0, 0, toS8(originX), toS8(originY), toS8(advance), nullptr};
   // Sides are bytes in the file; a larger glyph would wrap and overrun its sheet.
   if (image && width && height && width <= MaxGlyphSide && height <= MaxGlyphSide && pitch >= width) {
      glyph.width = U8(width);
      glyph.height = U8(height);
      glyph.imageData = new U8[width * height];
      for (U32 row = 0; row < height; row++)
         std::memcpy(glyph.imageData + row * width, image + U64(row) * pitch, width);
   }
   mGlyphs.push_back(glyph);
   mRemap[code] = S16(mGlyphs.size() - 1);
}

// Call once, after the last insertBitmap: it frees the pictures, so a second call would build
// blank sheets.
void GOldFont::pack(U32 height, U32 baseline)
{
   mHeight = height;
   mBaseline = baseline;
   // Sorts indices and not the records, because mRemap refers to positions in mGlyphs. Going from
   // tallest to shortest puts glyphs of similar height in one row and wastes less space.
   std::vector<U32> order(mGlyphs.size());
   for (U32 i = 0; i < order.size(); i++)
      order[i] = i;
   std::stable_sort(order.begin(), order.end(),
                    [this](U32 a, U32 b) { return mGlyphs[a].height > mGlyphs[b].height; });

   // Rows below the tallest glyph of the row; a sheet closes at 256 rows.
   S32 sheet = 0, x = 0, y = 0, rowHeight = 0;
   for (U32 index : order) {
      CharInfo& glyph = mGlyphs[index];
      // With glyphs 100 wide, two fit at x 0 and 100; the third would end at 300, past 256, and
      // starts a new row.
      if (x + glyph.width > S32(SheetWidth)) {
         x = 0;
         y += rowHeight;
         rowHeight = 0;
      }
      if (y + glyph.height > S32(SheetWidth)) {
         sheet++;
         x = 0;
         y = 0;
         rowHeight = 0;
      }
      glyph.sheetIndex = S16(sheet);
      // A glyph of zero width passes the row check even when x is 256, which a byte would store as
      // 0, hence the limit of 255.
      glyph.sheetX = U8(std::min(x, 255));
      glyph.sheetY = U8(std::min(y, 255));
      x += glyph.width;
      rowHeight = std::max(rowHeight, S32(glyph.height));
   }
   if (mGlyphs.empty())
      return;

   const S32 lastBottom = y + rowHeight;
   // The last sheet takes the smallest of three heights that holds its rows: a bottom edge at 70
   // gives 128.
   const U32 lastRows = lastBottom <= 64 ? 64 : (lastBottom <= 128 ? 128 : 256);
   std::vector<GBitmap*> bitmaps;
   for (S32 s = 0; s <= sheet; s++) {
      const U32 rows = s == sheet ? lastRows : 256;
      GBitmap* bitmap = new GBitmap(SheetWidth, rows, false, GBitmap::Alpha);
      // Cleared because the copies below fill only the glyph areas, and the gaps must stay blank.
      std::memset(bitmap->getBits(), 0, SheetWidth * rows);
      bitmaps.push_back(bitmap);
   }
   for (CharInfo& glyph : mGlyphs) {
      if (glyph.imageData) {
         GBitmap* bitmap = bitmaps[U32(glyph.sheetIndex)];
         for (U32 row = 0; row < glyph.height; row++)
            std::memcpy(bitmap->getAddress(glyph.sheetX, glyph.sheetY + S32(row)),
                        glyph.imageData + row * glyph.width, glyph.width);
      }
      delete[] glyph.imageData;
      glyph.imageData = nullptr;
   }
   mSheets.clear();
   for (GBitmap* bitmap : bitmaps) {
      char name[32];
      Str::format(name, sizeof(name), "font_%d", FontSupport::nextSheetNumber());
      TextureHandle handle(name, bitmap, false);
      handle.setFilterNearest();
      mSheets.push_back(handle);
   }
}

// ==========================================================================
// Measuring
// ==========================================================================
S32 GOldFont::advanceOf(U8 code) const
{
   // A tab advances by three spaces, so 12 pixels when a space takes 4, and by 0 if the font has
   // no space.
   if (code == '\t') {
      const CharInfo* space = getCharInfo(' ');
      return space ? 3 * space->advance : 0;
   }
   const CharInfo* glyph = getCharInfo(code);
   return glyph ? glyph->advance : 0;
}

U32 GOldFont::measure(const char* text, U32 n, bool exact) const
{
   if (!text)
      return 0;
   S64 total = 0;
   U32 i = 0;
   for (; i < n && text[i]; i++)
      total += advanceOf(U8(text[i]));
   // The last glyph may draw past its advance: width 9 with advance 7 adds 2 pixels to the exact
   // result.
   if (exact && i) {
      const CharInfo* last = getCharInfo(U8(text[i - 1]));
      if (last && S32(last->width) > last->advance)
         total += S32(last->width) - last->advance;
   }
   // Advances are signed, so a sum can fall below zero; it is reported as 0.
   return U32(std::clamp<S64>(total, 0, S64(0x7FFFFFFF)));
}

U32 GOldFont::measureText(const char* text) const
{
   return text ? measure(text, U32(std::strlen(text)), false) : 0;
}

U32 GOldFont::measureTextN(const char* text, U32 n) const
{
   return measure(text, n, false);
}

U32 GOldFont::measureTextExact(const char* text) const
{
   return text ? measure(text, U32(std::strlen(text)), true) : 0;
}

U32 GOldFont::measureTextNExact(const char* text, U32 n) const
{
   return measure(text, n, true);
}

U32 GOldFont::findBreakPos(const char* text, U32 n, U32 width, bool breakOnSpace) const
{
   if (!text)
      return 0;
   S64 left = width;
   U32 count = 0, afterSpace = 0;
   bool sawSpace = false;
   for (U32 i = 0; i < n && text[i]; i++) {
      // Treated as a space from here on, so a tab is also a place to break.
      U8 c = U8(text[i]);
      if (c == '\t')
         c = ' ';
      const CharInfo* glyph = getCharInfo(c);
      // A character without a glyph takes no room but is counted, since the result is a number of
      // bytes in text.
      if (!glyph) {
         count++;
         continue;
      }
      // Both the picture and the advance must fit. With width 20 and glyphs of 8, left goes 20,
      // 12, 4 and the third does not fit, giving 2. If breaking on spaces, the result is the count
      // just past the last space, or the plain count when there was none.
      if (left < S64(glyph->width) || left < S64(glyph->advance))
         return (breakOnSpace && sawSpace) ? afterSpace : count;
      left -= glyph->advance;
      count++;
      if (c == ' ') {
         sawSpace = true;
         afterSpace = count;
      }
   }
   return count;
}

void GOldFont::wrapString(const char* text, U32 width, Vector<U32>& lineStarts, Vector<U32>& lineLengths) const
{
   lineStarts.clear();
   lineLengths.clear();
   // A width too narrow for a 'W' yields no lines at all; the output lists have already been
   // emptied.
   const CharInfo* w = getCharInfo('W');
   if (!text || !text[0] || width < (w ? U32(w->width) : 0))
      return;
   // The second callback dereferences the record unchecked, so it may be called only for codes the
   // first one accepts.
   FontSupport::wrapBytes(
      text, width, [this](U8 c) { return hasGlyph(c); }, [this](U8 c) { return S32(getCharInfo(c)->advance); },
      lineStarts, lineLengths);
}

// ==========================================================================
// The ".gft" file
// ==========================================================================
bool GOldFont::read(Stream& stream)
{
   // Everything is read into locals and checked before any member changes, so a refused file
   // leaves the font as it was.
   U32 version = 0, height = 0, baseline = 0, glyphCount = 0;
   if (!stream.read(&version) || version != FileVersion)
      return false;
   stream.read(&height);
   stream.read(&baseline);
   if (!stream.read(&glyphCount) || glyphCount > 256 || stream.getStatus() != Stream::Ok)
      return false;
   Vector<CharInfo> glyphs;
   for (U32 i = 0; i < glyphCount; i++) {
      U16 sheetIndex = 0;
      U8 bytes[7] = {};
      stream.read(&sheetIndex);
      stream.read(sizeof(bytes), bytes);
      if (stream.getStatus() != Stream::Ok)
         return false;
      glyphs.push_back({S16(sheetIndex), bytes[0], bytes[1], bytes[2], bytes[3], S8(bytes[4]), S8(bytes[5]),
                        S8(bytes[6]), nullptr});
   }
   U32 sheetCount = 0;
   if (!stream.read(&sheetCount) || sheetCount > 256)
      return false;
   std::vector<GBitmap*> bitmaps;
   // From here on every failure must go through this, since the bitmaps are plain pointers until
   // texture handles take them.
   auto fail = [&bitmaps]() {
      for (GBitmap* bitmap : bitmaps)
         delete bitmap;
      return false;
   };
   for (U32 i = 0; i < sheetCount; i++) {
      GBitmap* bitmap = new GBitmap;
      bitmaps.push_back(bitmap);
      if (!bitmap->readPNG(stream) || bitmap->getWidth() != SheetWidth || bitmap->getHeight() > SheetWidth ||
          bitmap->getFormat() == GBitmap::Palettized)
         return fail();
   }
   S16 remap[256];
   for (S16& entry : remap) {
      U16 value = 0;
      stream.read(&value);
      // The file stores -1 as 0xFFFF, which the cast restores. Other entries must name an existing
      // glyph, as getCharInfo indexes with them unchecked.
      entry = S16(value);
      if (entry < -1 || entry >= S32(glyphCount))
         return fail();
   }
   if (stream.getStatus() != Stream::Ok)
      return fail();
   // Each glyph with a picture must lie inside its sheet.
   for (const CharInfo& glyph : glyphs) {
      if (!glyph.width || !glyph.height)
         continue;
      if (glyph.sheetIndex < 0 || U32(glyph.sheetIndex) >= sheetCount ||
          U32(glyph.sheetX) + glyph.width > SheetWidth ||
          U32(glyph.sheetY) + glyph.height > bitmaps[U32(glyph.sheetIndex)]->getHeight())
         return fail();
   }

   mHeight = height;
   mBaseline = baseline;
   mGlyphs = glyphs;
   std::copy(remap, remap + 256, mRemap);
   mSheets.clear();
   for (GBitmap* bitmap : bitmaps) {
      char name[32];
      Str::format(name, sizeof(name), "font_%d", FontSupport::nextSheetNumber());
      TextureHandle handle(name, bitmap, false);
      handle.setFilterNearest();
      mSheets.push_back(handle);
   }
   return true;
}

bool GOldFont::write(Stream& stream) const
{
   stream.write(U32(FileVersion));
   stream.write(mHeight);
   stream.write(mBaseline);
   stream.write(U32(mGlyphs.size()));
   for (const CharInfo& glyph : mGlyphs) {
      stream.write(U16(glyph.sheetIndex));
      const U8 bytes[7] = {glyph.sheetX, glyph.sheetY, glyph.width,      glyph.height,
                           U8(glyph.originX), U8(glyph.originY), U8(glyph.advance)};
      stream.write(sizeof(bytes), bytes);
   }
   stream.write(U32(mSheets.size()));
   for (const TextureHandle& sheet : mSheets) {
      const GBitmap* bitmap = sheet.getBitmap();
      // Sheets are saved from the bitmap behind their texture, so a handle without one fails the
      // write, with the earlier part already in the stream.
      if (!bitmap || !bitmap->writePNG(stream))
         return false;
   }
   for (S16 entry : mRemap)
      stream.write(U16(entry));
   return stream.getStatus() == Stream::Ok;
}

ResourceInstance* constructOldFont(Stream& stream)
{
   GOldFont* font = new GOldFont;
   if (!font->read(stream)) {
      delete font;
      return nullptr;
   }
   return font;
}

// ==========================================================================
// Creation
// ==========================================================================
GOldFontHandle GOldFont::create(const char* faceName, U32 size, const char* directory)
{
   char path[1024];
   bool keepsFile = true;
   const S32 length = std::snprintf(path, sizeof(path), "%s/%s_%d.gft",
                                    FontSupport::cacheDirectory(directory, &keepsFile), faceName ? faceName : "",
                                    S32(size));
   if (!ResourceManager || length <= 0 || U32(length) >= sizeof(path))
      return GOldFontHandle();
   GOldFontHandle cached(path);
   if (cached)
      return cached;
   cached.unlock();

   // Failing to open the file is not an error; the new font is used without a cache file.
   if (GOldFont* font = createGdiFont(faceName, size)) {
      FileStream stream;
      if (keepsFile && FontSupport::openForWrite(stream, path))
         font->write(stream);
      stream.close();
      // If the manager refuses the font, it still belongs to this function and has to be deleted
      // here.
      if (!ResourceManager->add(path, font)) {
         delete font;
         return GOldFontHandle();
      }
      return GOldFontHandle(path);
   }
   // Any other face is retried once as Arial and is then entered under Arial's path, not the
   // requested one. Arial itself does not recurse, which ends the chain.
   if (!faceName || Str::compareNoCase(faceName, "Arial") != 0)
      return create("Arial", size, directory);
   AssertFatal(false, "Error, The Arial Font must always be available!");
   return GOldFontHandle();
}

GOldFont* createGdiFont(const char* faceName, U32 size)
{
   if (!faceName || !size)
      return nullptr;
   PlatformFont* platformFont = createPlatformFont(faceName, size, 0);
   if (!platformFont)
      return nullptr;
   GOldFont* font = new GOldFont;
   bool anyImage = false;
   for (U32 code = 32; code < 256; code++) {
      const UTF16 unit = fromWindows1252(U8(code));
      // Unassigned bytes get no record and keep -1 in mRemap, as do characters that have neither
      // picture nor advance.
      if (!unit)
         continue;
      PlatformFont::CharInfo& glyph = platformFont->getGlyph(unit);
      if (glyph.imageData) {
         font->insertBitmap(U8(code), glyph.imageData, glyph.width, glyph.width, glyph.height, glyph.originX,
                            glyph.originY, glyph.advance);
         // insertBitmap has made its own copy, so the picture is freed at once; clearing the
         // pointer keeps the platform font's record from referring to freed memory.
         delete[] glyph.imageData;
         glyph.imageData = nullptr;
         anyImage = true;
      } else if (glyph.advance) {
         font->insertBitmap(U8(code), nullptr, 0, 0, 0, 0, 0, glyph.advance);
      }
   }
   font->pack(platformFont->getHeight(), platformFont->getBaseline());
   delete platformFont;
   // A font without a single picture is reported but still returned, so the caller does not fall
   // back to another face.
   if (!anyImage)
      Con::errorf("Error creating font: %s %d", faceName, S32(size));
   return font;
}
