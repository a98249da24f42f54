#pragma once
// Conversions between UTF-8 (the engine's text), UTF-16 (fonts, the platform
// layer, edit controls) and UTF-32. Only the Basic Multilingual Plane is
// carried: anything above U+FFFF, any surrogate value and any malformed input
// becomes the replacement character U+FFFD.
#include "base/types.h"

constexpr UTF32 UnicodeReplacementChar = 0xFFFD;

/// Decodes the character at text and stores the bytes it used in lengthOut
/// (at least 1). Never reads past a terminator inside a sequence.
UTF32 oneUTF8toUTF32(const UTF8* text, U32* lengthOut = nullptr);
/// Decodes the character at units and stores the units it used (1 or 2).
UTF32 oneUTF16toUTF32(const UTF16* units, U32* lengthOut = nullptr);
/// Encodes into 1 to 3 bytes (no terminator) and returns the count.
U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* buffer);
/// Where to cut a text of more than `limit` bytes so that at most `limit`
/// remain and no character is split: `limit` itself, or up to three bytes
/// before it when the byte at `limit` continues a character (a run of more
/// continuation bytes is no character, and is cut at `limit`).
U32 utf8CutPoint(const UTF8* text, U32 limit);

/// The length of the byte order mark (EF BB BF) at the start of a text, or
/// 0: editors that save UTF-8 "with signature" (Notepad, vim's "bomb") put
/// one first, and it marks the encoding, no part of the text.
inline U32 utf8ByteOrderMarkLength(const char* text, U32 length)
{
   return length >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF' ? 3 : 0;
}

inline bool isAboveBMP(U32 value)
{
   return value > 0xFFFF;
}
/// The UTF-16 surrogate values, which never stand for a character of their own.
inline bool isSurrogateRange(U32 value)
{
   return value >= 0xD800 && value <= 0xDFFF;
}
/// The value itself when it is a character the engine can carry, else U+FFFD.
inline UTF32 checkUTF32(UTF32 value)
{
   if (value > 0x10FFFE || isSurrogateRange(value) || isAboveBMP(value))
      return UnicodeReplacementChar;
   return value;
}

namespace Str
{
/// Unit counts of terminated arrays.
U32 lengthUTF16(const UTF16* text);
U32 lengthUTF32(const UTF32* text);
}

// Array converters: length is the destination's size in its own units. Each
// returns the units written without the terminator and always terminates the
// destination (when length is at least 1). UTF-8 targets stop while fewer than
// 4 bytes of room are left, so a character is never split. A null source
// converts as the empty text.
U32 convertUTF8toUTF16(const UTF8* source, UTF16* dest, U32 length);
U32 convertUTF8toUTF32(const UTF8* source, UTF32* dest, U32 length);
U32 convertUTF16toUTF8(const UTF16* source, UTF8* dest, U32 length);
U32 convertUTF16toUTF32(const UTF16* source, UTF32* dest, U32 length);
U32 convertUTF32toUTF8(const UTF32* source, UTF8* dest, U32 length);
U32 convertUTF32toUTF16(const UTF32* source, UTF16* dest, U32 length);

// Allocating forms: convert the whole terminated source and return a new
// array (delete[] it) of exactly the converted units plus the terminator.
UTF16* convertUTF8toUTF16(const UTF8* source);
UTF32* convertUTF8toUTF32(const UTF8* source);
UTF8* convertUTF16toUTF8(const UTF16* source);
UTF32* convertUTF16toUTF32(const UTF16* source);
UTF8* convertUTF32toUTF8(const UTF32* source);
UTF16* convertUTF32toUTF16(const UTF32* source);

/// The name of a font character set, as used in font cache file names.
const char* getCharSetName(U32 charSet);
