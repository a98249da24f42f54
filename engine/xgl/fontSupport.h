#pragma once
// What both font kinds and the text drawer share: the one sheet-name counter,
// where font files may be written, the prefix conversion of UTF-8 text and the
// line wrapping of 8-bit text.
#include <cstring>
#include <vector>

#include "base/str.h"
#include "base/tVector.h"
#include "base/types.h"
#include "core/scratchReservation.h"
#include "core/unicode.h"
#include "platform/platformFont.h"

class FileStream;
class GBitmap;

namespace FontSupport
{
/// Numbers for sheet texture names; never the same twice in a process.
U32 nextSheetNumber();

/// How many pixels of a glyph sheet its glyphs draw: those inside at least
/// one of the glyphs' rectangles (each inside the sheet) that are not clear
/// (alpha 0, or black where the sheet has no alpha).
U64 drawnPixels(const GBitmap& sheet, const std::vector<const PlatformFont::CharInfo*>& glyphs);

/// Opens a font file for writing through the resource manager, refusing any
/// path that would leave the game's folder tree or the font folder of the
/// player's data folder (absolute elsewhere, or with "..").
bool openForWrite(FileStream& stream, const char* path);

/// The folder font files are kept in: the setting (a folder of the game);
/// when it is empty, "fonts" in the player's data folder, so that nothing
/// is written among the game's own files. With neither (no XDG_DATA_HOME nor
/// HOME) it is the game's folder, where shipped files are read but, as
/// `keepsFiles` then says, none is written. Valid until the next call.
const char* cacheDirectory(const char* setting, bool* keepsFiles = nullptr);

/// Exactly the first n bytes of UTF-8 text (fewer when a 0 comes first) as
/// UTF-16 in scratch memory, for the life of the object.
class Utf16Prefix
{
public:
   Utf16Prefix(const UTF8* text, U32 n)
      : mBytes(text ? U32(strnlen(text, n)) + 1 : 1), mUnits(text ? U32(strnlen(text, n)) + 1 : 1)
   {
      const U32 length = text ? U32(strnlen(text, n)) : 0;
      if (length)
         std::memcpy(mBytes.ptr(), text, length);
      mBytes.ptr()[length] = 0;
      mCount = convertUTF8toUTF16(mBytes.ptr(), mUnits.ptr(), length + 1);
   }
   const UTF16* units() const { return mUnits.ptr(); }
   U32 count() const { return mCount; }

private:
   ScratchReservation<UTF8> mBytes;
   ScratchReservation<UTF16> mUnits;
   U32 mCount = 0;
};

/// Splits 8-bit text into lines of at most `width` pixels. A line ends at a
/// line feed the font has a glyph for, or before the first byte that no
/// longer fits: at the last white space of the line when there is one, else
/// inside the word (always after at least one byte, so wrapping moves on).
/// White space other than line feeds is skipped at the start of the next line.
template <class HasGlyph, class Advance>
void wrapBytes(const char* text, U32 width, HasGlyph hasGlyph, Advance advance, Vector<U32>& lineStarts,
               Vector<U32>& lineLengths)
{
   const U32 length = U32(std::strlen(text));
   U32 at = 0;
   while (at < length) {
      const U32 start = at;
      lineStarts.push_back(start);
      S64 used = 0;
      U32 stop = start;
      bool lineFeed = false;
      for (; stop < length; stop++) {
         const U8 c = U8(text[stop]);
         if (!hasGlyph(c))
            continue;
         if (c == '\n') {
            lineFeed = true;
            break;
         }
         used += advance(c);
         if (used > S64(width))
            break;
      }
      if (stop >= length) {
         lineLengths.push_back(length - start);
         return;
      }
      U32 end = stop;
      U32 next = stop + 1;
      if (!lineFeed) {
         U32 space = stop;
         while (space > start && !Str::isSpace(text[space - 1]))
            space--;
         if (space > start) {
            end = space - 1;
            next = space;
         } else {
            end = stop > start ? stop : start + 1;
            next = end;
         }
      }
      lineLengths.push_back(end - start);
      at = next;
      while (at < length && text[at] != '\n' && Str::isSpace(text[at]))
         at++;
   }
}
}
