/*
 * String handling for the engine, mostly thin wrappers over the C library, with its own ASCII
 * rules for case and character classes. Formatting, scanning and printing run inside a
 * CLocaleScope, and toFloat names the "C" locale directly, so numbers read and print the same
 * whatever locale the game set. Copying and appending leave the room in the destination to the
 * caller, while catList and the format functions take the buffer's size and cut what does not fit.
 */
#include "platform/platformString.h"
#include "platform/platformMemory.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace
{
// The "C" locale, made once; formatting switches the calling thread to it for
// the duration of one call so a game that sets a locale cannot change "1.5".
locale_t cLocale()
{
   static const locale_t locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
   return locale;
}

// uselocale hands back the locale the thread had, and the destructor restores it, so scopes may
// nest and other threads notice nothing.
class CLocaleScope
{
public:
   CLocaleScope() : mPrevious(uselocale(cLocale())) {}
   ~CLocaleScope() { uselocale(mPrevious); }

private:
   locale_t mPrevious;
};

inline char asciiUpper(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The unsigned result makes bytes from 128 up compare above ASCII, as strcmp orders them.
inline U8 asciiLowerByte(char c)
{
   return (c >= 'A' && c <= 'Z') ? U8(c - 'A' + 'a') : U8(c);
}

// One hidden position for tokenize, as the standard function has.
char* gTokenizePosition = nullptr;
}

dsize_t Str::length(const char* text)
{
   return std::strlen(text);
}

char* Str::copy(char* destination, const char* source)
{
   return std::strcpy(destination, source);
}

char* Str::copyN(char* destination, const char* source, dsize_t n)
{
   // Pads a short source with zeros up to n, but writes no terminator when the source has n
   // characters or more; the caller must then add it.
   return std::strncpy(destination, source, n);
}

char* Str::append(char* destination, const char* source)
{
   return std::strcat(destination, source);
}

char* Str::appendN(char* destination, const char* source, dsize_t n)
{
   return std::strncat(destination, source, n);
}

// The list of pieces must end with a null pointer, which stops the loop unless the buffer fills
// first. With size 4, the pieces "ab" and "cd" give "abc".
char* Str::catList(char* buffer, dsize_t size, const char* text, ...)
{
   if (size == 0)
      return buffer;
   dsize_t used = 0;
   va_list args;
   va_start(args, text);
   for (const char* piece = text; piece && used < size - 1; piece = va_arg(args, const char*))
   {
      while (*piece && used < size - 1)
         buffer[used++] = *piece++;
   }
   va_end(args);
   buffer[used] = '\0';
   return buffer;
}

S32 Str::compare(const char* a, const char* b)
{
   return std::strcmp(a, b);
}

S32 Str::compareN(const char* a, const char* b, dsize_t n)
{
   return std::strncmp(a, b, n);
}

S32 Str::compareNoCase(const char* a, const char* b)
{
   for (;; ++a, ++b)
   {
      const S32 ca = asciiLowerByte(*a);
      const S32 cb = asciiLowerByte(*b);
      // Equal bytes that are zero mean both strings ended, so testing one of them is enough.
      if (ca != cb || ca == 0)
         return ca - cb;
   }
}

S32 Str::compareNoCaseN(const char* a, const char* b, dsize_t n)
{
   for (; n; --n, ++a, ++b)
   {
      const S32 ca = asciiLowerByte(*a);
      const S32 cb = asciiLowerByte(*b);
      if (ca != cb || ca == 0)
         return ca - cb;
   }
   return 0;
}

char* Str::toUpper(char* text)
{
   for (char* p = text; *p; ++p)
      *p = asciiUpper(*p);
   return text;
}

char* Str::toLower(char* text)
{
   for (char* p = text; *p; ++p)
      *p = char(asciiLowerByte(*p));
   return text;
}

char* Str::findChar(char* text, S32 character)
{
   return std::strchr(text, character);
}

const char* Str::findChar(const char* text, S32 character)
{
   return std::strchr(text, character);
}

char* Str::findLastChar(char* text, S32 character)
{
   return std::strrchr(text, character);
}

const char* Str::findLastChar(const char* text, S32 character)
{
   return std::strrchr(text, character);
}

char* Str::findSubstring(char* text, const char* pattern)
{
   return std::strstr(text, pattern);
}

const char* Str::findSubstring(const char* text, const char* pattern)
{
   return std::strstr(text, pattern);
}

dsize_t Str::spanExcluding(const char* text, const char* set)
{
   return std::strcspn(text, set);
}

// Writes terminators into text; a null text goes on with the string before. The position is shared
// by all callers, so finish one string before starting another.
char* Str::tokenize(char* text, const char* delimiters)
{
   return strtok_r(text, delimiters, &gTokenizePosition);
}

S32 Str::toInt(const char* text)
{
   while (isSpace(*text))
      ++text;
   bool negative = false;
   if (*text == '-' || *text == '+')
      negative = *text++ == '-';
   // Accumulate in 64 bits and stop growing once past the 32-bit range.
   S64 value = 0;
   for (; isDigit(*text); ++text)
   {
      // Stopping here avoids overflow however many digits follow: "99999999999" halts at
      // 9999999999 and is then clamped to S32_MAX. The extra one lets -2147483648 through exactly.
      if (value <= S64(S32_MAX) + 1)
         value = value * 10 + (*text - '0');
   }
   if (negative)
      value = -value;
   if (value > S32_MAX)
      return S32_MAX;
   if (value < S32_MIN)
      return S32_MIN;
   return S32(value);
}

F32 Str::toFloat(const char* text)
{
   return F32(strtod_l(text, nullptr, cLocale()));
}

bool Str::toBool(const char* text)
{
   // Any nonzero number counts as true, so "0.5" does, while "yes" reads as 0 and is false.
   return compareNoCase(text, "true") == 0 || toFloat(text) != 0.0f;
}

bool Str::isAlnum(char c)
{
   return isAlpha(c) || isDigit(c);
}

bool Str::isAlpha(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool Str::isSpace(char c)
{
   // The range from tab to carriage return also takes in newline, vertical tab and form feed.
   return c == ' ' || (c >= '\t' && c <= '\r');
}

bool Str::isDigit(char c)
{
   return c >= '0' && c <= '9';
}

char* Str::format(char* buffer, dsize_t size, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   formatV(buffer, size, fmt, args);
   va_end(args);
   return buffer;
}

char* Str::formatV(char* buffer, dsize_t size, const char* fmt, va_list args)
{
   if (size == 0)
      return buffer;
   CLocaleScope scope;
   // Cuts the text to size - 1 characters and terminates it; the returned buffer does not tell of
   // a cut, so callers who care must compare lengths.
   std::vsnprintf(buffer, size, fmt, args);
   return buffer;
}

S32 Str::scan(const char* text, const char* fmt, ...)
{
   S32 conversions = 0;
   for (const char* p = fmt; *p; ++p)
   {
      if (*p != '%')
         continue;
      // A doubled percent sign is literal text and is stepped over whole: "%d%% %s" counts two
      // conversions.
      if (p[1] == '%')
         ++p;
      else
         ++conversions;
   }
   // A format with more than 20 conversions is refused before anything is stored.
   if (conversions > 20)
      return 0;

   CLocaleScope scope;
   va_list args;
   va_start(args, fmt);
   const S32 result = std::vsscanf(text, fmt, args);
   va_end(args);
   return result;
}

S32 Str::print(const char* fmt, ...)
{
   CLocaleScope scope;
   va_list args;
   va_start(args, fmt);
   const S32 result = std::vprintf(fmt, args);
   va_end(args);
   return result;
}

char* Str::duplicate(const char* text, const char* file, U32 line)
{
   const dsize_t size = length(text) + 1;
   char* copy = static_cast<char*>(Memory::allocate(size, file, line));
   std::memcpy(copy, text, size);
   return copy;
}

void Util::quickSort(void* base, dsize_t count, dsize_t elementSize, QSortCompare compare)
{
   // Fewer than two elements need no ordering. Elements that compare equal may end up in either
   // order.
   if (count > 1)
      std::qsort(base, count, elementSize, compare);
}
