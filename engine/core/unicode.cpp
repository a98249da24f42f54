/*
 * Converts text between the three encodings one character at a time, by way of a UTF-32 value. The
 * single-character functions decode or encode and report how many units they used; the array
 * converters loop over them until the source ends or the destination is full. The allocating forms
 * measure the source, run the matching array converter on scratch space and copy the result. Bad
 * input does not stop a conversion: it turns into the replacement character and reading goes on
 * behind it.
 */
#include "core/unicode.h"

#include <cstring>

#include "core/scratchReservation.h"

#include "base/platformAssert.h"
#include "platform/profiler.h"

namespace
{
// Sequence length by first byte; 0 marks bytes that cannot start a character
// (continuation bytes and 0xFE/0xFF).
constexpr U8 sUTF8Length[256] = {
   // 0x00-0x7F
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
   // 0x80-0xBF
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   // 0xC0-0xDF
   2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
   // 0xE0-0xEF, 0xF0-0xF7, 0xF8-0xFB, 0xFC-0xFD, 0xFE-0xFF
   3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 0, 0,
};
// Indexed by sequence length; strips the bits of the first byte that mark the length and keeps
// those of the value.
constexpr U8 sFirstByteMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// The smallest value each sequence length may carry; less is an over-long
// form, which would let one character hide behind several spellings.
constexpr UTF32 sMinValue[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
}

// For E2 82 AC the first byte gives 0xE2 & 0x0F = 2, the second makes it 0x82 and the third
// 0x20AC, with a length of 3. A terminator decodes as 0 with length 1, so callers must test for
// the end themselves.
UTF32 oneUTF8toUTF32(const UTF8* text, U32* lengthOut)
{
   const U8* bytes = reinterpret_cast<const U8*>(text);
   U32 n = sUTF8Length[bytes[0]];
   U32 dummy;
   U32& length = lengthOut ? *lengthOut : dummy;
   if (n == 0)
   {
      // Using up one byte keeps the callers' loops moving past a stray byte.
      length = 1;
      return UnicodeReplacementChar;
   }
   UTF32 value = bytes[0] & sFirstByteMask[n];
   for (U32 i = 1; i < n; i++)
   {
      // A terminator is not a continuation byte either, so a cut-off sequence
      // stops here without reading beyond the text.
      if (sUTF8Length[bytes[i]] != 0)
      {
         // Only the first byte is used up, so the byte that broke the sequence is decoded next: C3
         // 41 gives U+FFFD and then A.
         length = 1;
         return UnicodeReplacementChar;
      }
      value = (value << 6) | (bytes[i] & 0x3F);
   }
   // A complete sequence is used up whole even when its value is refused. The over-long C0 80
   // carries 0, less than 0x80, and becomes one U+FFFD instead of a terminator.
   length = n;
   if (value < sMinValue[n] || isSurrogateRange(value) || isAboveBMP(value))
      return UnicodeReplacementChar;
   return value;
}

UTF32 oneUTF16toUTF32(const UTF16* units, U32* lengthOut)
{
   U32 dummy;
   U32& length = lengthOut ? *lengthOut : dummy;
   UTF16 first = units[0];
   // Stands for plain units and for a lone surrogate, so the unit after a lone one is decoded by
   // itself. The next unit is looked at only behind a high surrogate, where a terminated text has
   // at least its terminator.
   length = 1;
   if (first < 0xD800 || first > 0xDFFF)
      return first;
   // A high surrogate followed by a low one is a pair; its code point lies
   // beyond the Basic Multilingual Plane, so only its length matters.
   if (first <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
      length = 2;
   return UnicodeReplacementChar;
}

U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* buffer)
{
   // After this the value fits 16 bits, so 3 bytes are the most that can be written. U+00E9
   // becomes C3 A9, and U+20AC becomes E2 82 AC.
   if (isSurrogateRange(codePoint) || isAboveBMP(codePoint))
      codePoint = UnicodeReplacementChar;
   U8* out = reinterpret_cast<U8*>(buffer);
   if (codePoint < 0x80)
   {
      out[0] = U8(codePoint);
      return 1;
   }
   if (codePoint < 0x800)
   {
      out[0] = U8(0xC0 | (codePoint >> 6));
      out[1] = U8(0x80 | (codePoint & 0x3F));
      return 2;
   }
   out[0] = U8(0xE0 | (codePoint >> 12));
   out[1] = U8(0x80 | ((codePoint >> 6) & 0x3F));
   out[2] = U8(0x80 | (codePoint & 0x3F));
   return 3;
}

// The text must not be null; the callers below test for that first.
U32 Str::lengthUTF16(const UTF16* text)
{
   U32 n = 0;
   while (text[n])
      n++;
   return n;
}

U32 Str::lengthUTF32(const UTF32* text)
{
   U32 n = 0;
   while (text[n])
      n++;
   return n;
}

U32 utf8CutPoint(const UTF8* text, U32 limit)
{
   // Reads the byte at limit, so the text must reach that far. In 61 E2 82 AC 62 a limit of 3
   // falls on AC and steps back to 1, the start of the character; a limit of 4 falls on 62 and
   // stays.
   U32 cut = limit;
   while (cut > 0 && limit - cut < 3 && (text[cut] & 0xC0) == 0x80)
      cut--;
   return (text[cut] & 0xC0) == 0x80 ? limit : cut;
}

U32 convertUTF8toUTF16(const UTF8* source, UTF16* dest, U32 length)
{
   PROFILE_SCOPE(convertUTF8toUTF16);
   // With a length of 0 there is no room for the terminator, and length - 1 below would wrap
   // around.
   if (length == 0)
      return 0;
   U32 written = 0;
   if (source)
   {
      while (*source && written < length - 1)
      {
         U32 used;
         dest[written++] = UTF16(checkUTF32(oneUTF8toUTF32(source, &used)));
         source += used;
      }
   }
   dest[written] = 0;
   return written;
}

U32 convertUTF8toUTF32(const UTF8* source, UTF32* dest, U32 length)
{
   PROFILE_SCOPE(convertUTF8toUTF32);
   if (length == 0)
      return 0;
   U32 written = 0;
   if (source)
   {
      while (*source && written < length - 1)
      {
         U32 used;
         dest[written++] = oneUTF8toUTF32(source, &used);
         source += used;
      }
   }
   dest[written] = 0;
   return written;
}

U32 convertUTF16toUTF8(const UTF16* source, UTF8* dest, U32 length)
{
   PROFILE_SCOPE(convertUTF16toUTF8);
   if (length == 0)
      return 0;
   U32 written = 0;
   if (source)
   {
      // Four bytes hold the longest character and the terminator. The test does not look at the
      // actual character, so a destination of 3 bytes receives only the terminator, even for plain
      // ASCII.
      while (*source && length - written >= 4)
      {
         U32 used;
         written += oneUTF32toUTF8(oneUTF16toUTF32(source, &used), dest + written);
         source += used;
      }
   }
   dest[written] = 0;
   return written;
}

U32 convertUTF16toUTF32(const UTF16* source, UTF32* dest, U32 length)
{
   PROFILE_SCOPE(convertUTF16toUTF32);
   if (length == 0)
      return 0;
   U32 written = 0;
   if (source)
   {
      while (*source && written < length - 1)
      {
         U32 used;
         // A surrogate pair takes two source units but writes one replacement character, so the
         // result can be shorter than the source.
         dest[written++] = oneUTF16toUTF32(source, &used);
         source += used;
      }
   }
   dest[written] = 0;
   return written;
}

U32 convertUTF32toUTF8(const UTF32* source, UTF8* dest, U32 length)
{
   PROFILE_SCOPE(convertUTF32toUTF8);
   if (length == 0)
      return 0;
   U32 written = 0;
   if (source)
   {
      for (; *source && length - written >= 4; source++)
         written += oneUTF32toUTF8(*source, dest + written);
   }
   dest[written] = 0;
   return written;
}

U32 convertUTF32toUTF16(const UTF32* source, UTF16* dest, U32 length)
{
   PROFILE_SCOPE(convertUTF32toUTF16);
   if (length == 0)
      return 0;
   U32 written = 0;
   if (source)
   {
      for (; *source && written < length - 1; source++)
         dest[written++] = UTF16(checkUTF32(*source));
   }
   dest[written] = 0;
   return written;
}

namespace
{
// Converts into scratch sized for the worst case, then hands back an exact
// copy. scratchUnits covers the terminator.
template <class From, class To>
To* convertToNew(const From* source, U32 scratchUnits, U32 (*convert)(const From*, To*, U32))
{
   // A null source arrives with scratchUnits of 1 and yields a new array holding just the
   // terminator, not null.
   ScratchReservation<To> scratch(scratchUnits);
   U32 written = convert(source, scratch.ptr(), scratchUnits);
   To* result = new To[written + 1];
   std::memcpy(result, scratch.ptr(), (written + 1) * sizeof(To));
   return result;
}

U32 lengthUTF8(const UTF8* text)
{
   return text ? U32(std::strlen(text)) : 0;
}
}

// UTF-8 sources never need more units than they have bytes; a UTF-8 target
// needs at most 3 bytes per source unit.
UTF16* convertUTF8toUTF16(const UTF8* source)
{
   // The type of the convert parameter selects the three-argument overload of the same name.
   return convertToNew<UTF8, UTF16>(source, lengthUTF8(source) + 1, &convertUTF8toUTF16);
}

UTF32* convertUTF8toUTF32(const UTF8* source)
{
   return convertToNew<UTF8, UTF32>(source, lengthUTF8(source) + 1, &convertUTF8toUTF32);
}

UTF8* convertUTF16toUTF8(const UTF16* source)
{
   U32 length = source ? Str::lengthUTF16(source) : 0;
   // Before the last unit at most 3 * (length - 1) bytes are written, which leaves the 4 that the
   // converter asks for. Two units get 7 bytes: after 3 for the first, 4 remain. A smaller scratch
   // could lose the end of the text.
   return convertToNew<UTF16, UTF8>(source, 3 * length + 1, &convertUTF16toUTF8);
}

UTF32* convertUTF16toUTF32(const UTF16* source)
{
   U32 length = source ? Str::lengthUTF16(source) : 0;
   return convertToNew<UTF16, UTF32>(source, length + 1, &convertUTF16toUTF32);
}

UTF8* convertUTF32toUTF8(const UTF32* source)
{
   U32 length = source ? Str::lengthUTF32(source) : 0;
   return convertToNew<UTF32, UTF8>(source, 3 * length + 1, &convertUTF32toUTF8);
}

UTF16* convertUTF32toUTF16(const UTF32* source)
{
   U32 length = source ? Str::lengthUTF32(source) : 0;
   return convertToNew<UTF32, UTF16>(source, length + 1, &convertUTF32toUTF16);
}

const char* getCharSetName(U32 charSet)
{
   // The position is the charSet value, so 2 gives shiftjis. A name inserted in the middle would
   // shift all those behind it.
   static const char* const names[] = {
      "ansi",   "symbol", "shiftjis", "hangeul",  "hangul",     "gb2312", "chinesebig5",
      "oem",    "johab",  "hebrew",   "arabic",   "greek",      "turkish", "vietnamese",
      "thai",   "easteurope", "russian", "mac",   "baltic",
   };
   if (charSet < QUESSA_ARRAY_COUNT(names))
      return names[charSet];
   AssertFatal(false, "getCharSetName - unknown charset! Update table in platformString.cc!");
   return "";
}
