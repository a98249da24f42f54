#include "base/str.h"
#include "base/memory.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

const F64 Str::kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

namespace
{
// The "C" locale, made once; formatting switches the calling thread to it for
// the duration of one call so a game that sets a locale cannot change "1.5".
locale_t cLocale()
{
   static const locale_t locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
   return locale;
}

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

char* Str::tokenize(char* text, const char* delimiters)
{
   return strtok_r(text, delimiters, &gTokenizePosition);
}

namespace
{
/// Leading white space, an optional sign and decimal digits, read as an
/// integer; `end` is where the digits stop.
S32 readLeadingInt(const char* text, const char*& end)
{
   // Plain digits, the usual text, read at once: nine cannot overflow. The
   // steps are written out, since most such texts are short.
   U32 quick = U32(U8(text[0]) - '0');
   if (quick < 10) {
      U32 i = 1;
#pragma GCC unroll 8
      for (; i < 9; i++) {
         const U32 digit = U32(U8(text[i]) - '0');
         if (digit >= 10) {
            end = text + i;
            return S32(quick);
         }
         quick = quick * 10 + digit;
      }
      if (U32(U8(text[i]) - '0') >= 10) {
         end = text + i;
         return S32(quick);
      }
   }
   while (Str::isSpace(*text))
      ++text;
   bool negative = false;
   if (*text == '-' || *text == '+')
      negative = *text++ == '-';
   // Accumulate in 64 bits and stop growing once past the 32-bit range.
   S64 value = 0;
   for (; Str::isDigit(*text); ++text)
   {
      if (value <= S64(S32_MAX) + 1)
         value = value * 10 + (*text - '0');
   }
   end = text;
   if (negative)
      value = -value;
   if (value > S32_MAX)
      return S32_MAX;
   if (value < S32_MIN)
      return S32_MIN;
   return S32(value);
}

/// Whether digits that stop at `p` go on with an exponent, as "%g" writes
/// numbers of a million or more ("1e+06", "2.5e+06"): an optional fraction,
/// then "e", an optional sign and a digit.
bool exponentFollows(const char* p)
{
   if (*p == '.')
      for (p++; Str::isDigit(*p);)
         p++;
   if (*p != 'e' && *p != 'E')
      return false;
   p++;
   if (*p == '-' || *p == '+')
      p++;
   return Str::isDigit(*p);
}
}

S32 Str::leadingInt(const char* text)
{
   const char* end;
   return readLeadingInt(text, end);
}

S32 Str::toInt(const char* text)
{
   const char* end;
   const S32 leading = readLeadingInt(text, end);
   if (__builtin_expect(*end != '.' && *end != 'e' && *end != 'E', 1))
      return leading;
   // A number written with an exponent reads as that number, cut toward
   // zero: "1e+06" is a million, not 1. (Only after digits: ".5e1" and
   // "e5" read as 0, as before.)
   if (end == text || !isDigit(end[-1]) || !exponentFollows(end))
      return leading;
   while (isSpace(*text))
      ++text;
   const F64 value = toDouble(text);
   return value >= F64(S32_MAX) ? S32_MAX : value <= F64(S32_MIN) ? S32_MIN : S32(value);
}

F64 Str::toDouble(const char* text)
{
   // Short plain decimals ("-12", "3.25") convert exactly without the general
   // routine: a mantissa below 2^53 divided by an exact power of ten rounds
   // once, as the general routine does. Scripts turn text into numbers all the
   // time, so this path matters.
   const char* p = text;
   const bool negative = *p == '-';
   if (negative)
      p++;
   U64 mantissa = 0;
   U32 digits = 0;
   S32 fraction = -1;
   for (;; p++) {
      if (*p >= '0' && *p <= '9') {
         mantissa = mantissa * 10 + U64(*p - '0');
         if (++digits > 15)
            return strtod_l(text, nullptr, cLocale());
         if (fraction >= 0)
            fraction++;
      }
      else if (*p == '.' && fraction < 0)
         fraction = 0;
      else
         break;
   }
   if (!digits)
      return strtod_l(text, nullptr, cLocale());
   // "1e+06" is how numbers of a million and more come back from "%g", so an
   // exponent stays on this path too while the power of ten is exact.
   S32 scale = fraction > 0 ? -fraction : 0;
   if (*p == 'e' || *p == 'E') {
      const char* e = p + 1;
      const bool down = *e == '-';
      if (*e == '-' || *e == '+')
         e++;
      S32 exponent = 0;
      U32 exponentDigits = 0;
      for (; *e >= '0' && *e <= '9' && exponentDigits < 4; e++, exponentDigits++)
         exponent = exponent * 10 + (*e - '0');
      if (!exponentDigits || *e)
         return strtod_l(text, nullptr, cLocale());
      scale += down ? -exponent : exponent;
      p = e;
   }
   if (*p || scale > 22 || scale < -22)
      return strtod_l(text, nullptr, cLocale());
   F64 value = F64(mantissa);
   if (scale > 0)
      value *= Str::kPowersOfTen[scale];
   else if (scale < 0)
      value /= Str::kPowersOfTen[-scale];
   return negative ? -value : value;
}

U32 Str::formatInt(char* dest, S32 value)
{
   char digits[12];
   U32 n = 0;
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   do {
      digits[n++] = char('0' + magnitude % 10);
      magnitude /= 10;
   } while (magnitude);
   U32 out = 0;
   if (value < 0)
      dest[out++] = '-';
   while (n)
      dest[out++] = digits[--n];
   dest[out] = 0;
   return out;
}

namespace
{
// "%g" of a whole number of a million or more (below 2^53): always the
// exponent form, since its decimal exponent is at least six.
U32 formatWholeG(char* dest, F64 value)
{
   const Str::SixDigits six = Str::roundToSixDigits(U64(value < 0 ? -value : value));
   U32 kept = six.kept;
   S32 exponent = six.dropped + 5;
   if (kept == 1000000) {
      kept = 100000;
      exponent++;
   }
   U32 out = 0;
   if (value < 0)
      dest[out++] = '-';
   dest[out++] = char('0' + kept / 100000);
   // The five digits after the point, without their trailing zeros.
   U32 fraction = kept % 100000;
   if (fraction) {
      U32 width = 5;
      while (fraction % 10 == 0) {
         fraction /= 10;
         width--;
      }
      dest[out++] = '.';
      for (U32 i = width; i > 0; i--, fraction /= 10)
         dest[out + i - 1] = char('0' + fraction % 10);
      out += width;
   }
   // The exponent has two digits (at most 15 here).
   dest[out++] = 'e';
   dest[out++] = '+';
   dest[out++] = char('0' + exponent / 10);
   dest[out++] = char('0' + exponent % 10);
   dest[out] = 0;
   return out;
}
} // namespace

bool Str::toShortDecimal(F64 value, ShortDecimal& out)
{
   return toShortDecimalIn(value, out, nullptr);
}

F64 Str::shortDecimalValue(const ShortDecimal& number)
{
   const S32 power = number.exponent - 5;
   const F64 digits = F64(number.digits);
   const F64 size = power >= 0 ? digits * Str::kPowersOfTen[power] : digits / Str::kPowersOfTen[-power];
   return number.negative ? -size : size;
}

S32 Str::shortDecimalInt(const ShortDecimal& number)
{
   static const U32 divisors[] = {100000, 10000, 1000, 100, 10, 1};
   const S32 exponent = number.exponent;
   S32 whole;
   if (exponent < -4 || exponent >= 6)
      whole = S32(number.digits / 100000);
   else if (exponent < 0)
      whole = 0;
   else
      whole = S32(number.digits / divisors[exponent]);
   return number.negative ? -whole : whole;
}

U32 Str::formatShortDecimal(char* dest, const ShortDecimal& number)
{
   const char* const pairs = kDigitPairs;
   char* p = dest;
   if (number.negative)
      *p++ = '-';
   if (!number.digits) {
      *p++ = '0';
      *p = 0;
      return U32(p - dest);
   }
   // The six digits two at a time; "%g" drops trailing zeros (the first
   // digit is never one). Runs of digits are copied eight bytes at once:
   // what lands past the end is written over or lies past the NUL, within
   // the 16 bytes dest has.
   char digits[16] = {};
   const U32 high = number.digits / 10000;
   const U32 rest = number.digits - high * 10000;
   const U32 middle = rest / 100;
   const U32 low = rest - middle * 100;
   std::memcpy(digits, pairs + high * 2, 2);
   std::memcpy(digits + 2, pairs + middle * 2, 2);
   std::memcpy(digits + 4, pairs + low * 2, 2);
   const U32 kept = low ? (low % 10 ? 6 : 5) : middle ? (middle % 10 ? 4 : 3) : (high % 10 ? 2 : 1);
   const S32 exponent = number.exponent;
   if (exponent < -4 || exponent >= 6) {
      *p++ = digits[0];
      if (kept > 1) {
         *p++ = '.';
         std::memcpy(p, digits + 1, 8);
         p += kept - 1;
      }
      *p++ = 'e';
      *p++ = exponent < 0 ? '-' : '+';
      U32 magnitude = U32(exponent < 0 ? -exponent : exponent);
      if (magnitude >= 100) {
         *p++ = char('0' + magnitude / 100);
         magnitude %= 100;
      }
      std::memcpy(p, pairs + magnitude * 2, 2);
      p += 2;
   }
   else if (exponent >= 0) {
      const U32 before = U32(exponent) + 1;
      std::memcpy(p, digits, 8);
      p += before;
      if (kept > before) {
         *p++ = '.';
         std::memcpy(p, digits + before, 8);
         p += kept - before;
      }
   }
   else {
      std::memcpy(p, "0.000000", 8);
      p += 1 - exponent;
      std::memcpy(p, digits, 8);
      p += kept;
   }
   *p = 0;
   return U32(p - dest);
}

U32 Str::formatDouble(char* dest, F64 value)
{
   // Whole numbers below a million print the same under "%g" as under "%d";
   // they are by far the most common script numbers, so skip the formatter.
   if (value >= -999999.0 && value <= 999999.0) {
      S32 whole = S32(value);
      if (F64(whole) == value && !(whole == 0 && std::signbit(value)))
         return formatInt(dest, whole);
   }
   // Whole numbers up to 2^53 are exact, so rounding them to six significant
   // digits (ties to even, as printf rounds an exact tie) needs no formatter.
   const F64 size = std::fabs(value);
   if (size >= 1000000.0 && size <= 9007199254740992.0 && value == std::floor(value))
      return formatWholeG(dest, value);
   ShortDecimal number;
   if (toShortDecimal(value, number))
      return formatShortDecimal(dest, number);
   return formatGeneral(dest, 32, value);
}

F32 Str::toFloat(const char* text)
{
   return F32(toDouble(text));
}

bool Str::toBool(const char* text)
{
   return compareNoCase(text, "true") == 0 || toFloat(text) != 0.0f;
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
   // The usual formats (numbers and texts) need no printf, nor a locale.
   va_list copy;
   va_copy(copy, args);
   const bool plain = formatPlain(buffer, size, fmt, copy);
   va_end(copy);
   if (plain)
      return buffer;
   CLocaleScope scope;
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
      if (p[1] == '%')
         ++p;
      else
         ++conversions;
   }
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
   if (count > 1)
      std::qsort(base, count, elementSize, compare);
}
