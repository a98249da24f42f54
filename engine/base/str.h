#pragma once
// The one family through which engine code handles NUL-terminated 8-bit text.
// Everything here runs in the "C" locale whatever the process locale is, so text
// semantics (number parsing, printing, character classes) are fixed in one place.
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "base/types.h"

namespace Str
{
dsize_t length(const char* text);
char* copy(char* destination, const char* source);
/// At most n bytes; NUL-fills a shorter source, adds no NUL when the source has n or more.
char* copyN(char* destination, const char* source, dsize_t n);
char* append(char* destination, const char* source);
/// At most n bytes of the source, then always a NUL.
char* appendN(char* destination, const char* source, dsize_t n);
/// Concatenates the texts up to the terminating null into at most size - 1 bytes plus a NUL.
char* catList(char* buffer, dsize_t size, const char* text, ...) __attribute__((sentinel));

S32 compare(const char* a, const char* b);
S32 compareN(const char* a, const char* b, dsize_t n);
/// Ignores ASCII case only.
S32 compareNoCase(const char* a, const char* b);
S32 compareNoCaseN(const char* a, const char* b, dsize_t n);

char* toUpper(char* text);
char* toLower(char* text);

/// The terminating NUL counts as part of the text.
char* findChar(char* text, S32 character);
const char* findChar(const char* text, S32 character);
char* findLastChar(char* text, S32 character);
const char* findLastChar(const char* text, S32 character);
/// An empty pattern finds the start.
char* findSubstring(char* text, const char* pattern);
const char* findSubstring(const char* text, const char* pattern);
dsize_t spanExcluding(const char* text, const char* set);
/// Standard strtok semantics: one hidden position shared by all callers, not re-entrant.
char* tokenize(char* text, const char* delimiters);

/// Leading white space, optional sign, decimal digits; 0 when there are none.
/// Digits that go on with an exponent, as "%g" writes numbers of a million
/// or more ("1e+06", "2.5e+06", "-1e+06"), read as the number the text
/// stands for, cut toward zero; any other text reads up to its first
/// character that is no digit ("12abc" is 12, "1.9" is 1, "0x10" is 0).
/// Values beyond the 32-bit range saturate.
S32 toInt(const char* text);
/// Leading white space, optional sign and decimal digits alone: the reading
/// stops at an exponent too ("1e+06" is 1). The script language's own
/// integer operations read texts so.
S32 leadingInt(const char* text);
F32 toFloat(const char* text);
/// As strtod in the "C" locale.
F64 toDouble(const char* text);
/// The pairs of decimal digits "00" to "99", for the number writers.
inline constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";
/// The decimal digits of a whole magnitude, made two at a time from the
/// last, so that they end just before `end`; returns where they start.
template <typename Whole>
inline __attribute__((always_inline)) char* writeDigitsBefore(char* end, Whole magnitude)
{
   char* p = end;
   while (magnitude >= 100) {
      const Whole pair = magnitude % 100;
      magnitude /= 100;
      p -= 2;
      std::memcpy(p, kDigitPairs + pair * 2, 2);
   }
   if (magnitude >= 10) {
      p -= 2;
      std::memcpy(p, kDigitPairs + magnitude * 2, 2);
   }
   else
      *--p = char('0' + magnitude);
   return p;
}
/// "%d" of the value into dest (12 bytes); returns the length written.
U32 formatInt(char* dest, S32 value);
/// "%g" of the value into dest (32 bytes); returns the length written.
U32 formatDouble(char* dest, F64 value);
/// The largest precision the writers below take (a larger one is cut to it).
constexpr U32 MaxNumberPrecision = 40;
/// Room for any text of writeFixed and writeGeneral.
constexpr U32 NumberTextRoom = 360;
/// printf's "%.<precision>f" and "%.<precision>g" of any double, byte for
/// byte as glibc writes them in the "C" locale, without printf; dest holds
/// NumberTextRoom bytes. Return the length.
U32 writeFixed(char* dest, F64 value, U32 precision = 6);
U32 writeGeneral(char* dest, F64 value, U32 precision = 6);
/// The same into dest of `size` bytes, cut as snprintf cuts; return the
/// length written.
U32 formatFixed(char* dest, dsize_t size, F64 value, U32 precision = 6);
U32 formatGeneral(char* dest, dsize_t size, F64 value, U32 precision = 6);
/// formatV of a format whose conversions are all plain ("%d", "%i", "%u",
/// "%c", "%s", "%%", and "%f" and "%g" with an optional precision), without
/// printf; false, with nothing read from args, for any other format.
bool formatPlain(char* buffer, dsize_t size, const char* format, va_list args);
/// A whole magnitude of a million or more (below 2^53) cut to the six
/// significant digits "%g" prints: `kept` (100000 .. 1000000) times `scale`
/// (10 to the power `dropped`) is the value the text reads back as.
struct SixDigits
{
   U32 kept;
   S32 dropped;
   U64 scale;
};
inline SixDigits roundToSixDigits(U64 magnitude)
{
   SixDigits six{0, 1, 10};
   while (magnitude >= six.scale * 1000000) {
      six.scale *= 10;
      six.dropped++;
   }
   six.kept = U32(magnitude / six.scale);
   // Ties to even, as printf rounds an exact tie.
   const U64 rest = magnitude - U64(six.kept) * six.scale;
   const U64 half = six.scale / 2;
   if (rest > half || (rest == half && (six.kept & 1)))
      six.kept++;
   return six;
}
/// A number as its "%g" text holds it: the six significant digits `digits`
/// (100000 .. 999999; 0 for zero) with `exponent` the power of ten of the
/// first, so the text reads back as digits * 10^(exponent - 5).
struct ShortDecimal
{
   U32 digits;
   S32 exponent;
   bool negative;
};
/// The digits "%g" keeps of value, found without the formatter. False when
/// they cannot be found that way: a value that is not finite, lies outside
/// 1e-17 .. 1e22, or lies too close to halfway between two six-digit
/// numbers for the quick rounding to tell (formatDouble takes printf then).
bool toShortDecimal(F64 value, ShortDecimal& out);
/// The powers of ten a double holds exactly (10^0 .. 10^22).
extern const F64 kPowersOfTen[23];
/// toShortDecimal in the caller's code, for the interpreter's stores of
/// numbers into fields; with `reading`, also shortDecimalValue of what it
/// found, from the power of ten it scaled by.
inline __attribute__((always_inline)) bool toShortDecimalIn(F64 value, ShortDecimal& out, F64* reading)
{
   out.negative = std::signbit(value);
   const F64 size = std::fabs(value);
   if (size == 0.0) {
      out.digits = 0;
      out.exponent = 0;
      if (reading)
         *reading = value;
      return true;
   }
   // (NaN fails here too.) Within these bounds every power of ten used
   // below is exact.
   if (!(size >= 1e-16 && size < 1e21))
      return false;
   U64 bits;
   std::memcpy(&bits, &size, sizeof(bits));
   // floor(log10(size)) or one less: the binary exponent times log10(2),
   // as 78913 / 2^18 (exact enough far beyond this range).
   S32 exponent = (S32(bits >> 52) - 1023) * 78913 >> 18;
   auto scale = [size](S32 power) { return power >= 0 ? size * kPowersOfTen[power] : size / kPowersOfTen[-power]; };
   // Six digits before the point; with one digit too many, the estimate
   // was one low (or the digits round up to the next power). The scaled
   // values are off by at most half a unit of their last place (1e-9 here),
   // so only a value that close to a half is in doubt, here and below.
   F64 scaled = scale(5 - exponent);
   if (scaled >= 999999.0) {
      if (std::fabs(scaled - 999999.5) < 1e-6)
         return false;
      if (scaled >= 999999.5) {
         exponent++;
         scaled = scale(5 - exponent);
      }
   }
   U32 digits = U32(scaled);
   const F64 fraction = scaled - F64(digits);
   if (std::fabs(fraction - 0.5) < 1e-6)
      return false;
   if (fraction > 0.5)
      digits++;
   if (digits < 100000 || digits > 999999)
      return false;
   out.digits = digits;
   out.exponent = exponent;
   if (reading) {
      const S32 power = 5 - exponent;
      const F64 magnitude = power >= 0 ? F64(digits) / kPowersOfTen[power] : F64(digits) * kPowersOfTen[-power];
      *reading = out.negative ? -magnitude : magnitude;
   }
   return true;
}
/// The value of the text (as toDouble of it): one exact division or
/// product, rounded once, as strtod rounds.
F64 shortDecimalValue(const ShortDecimal& number);
/// leadingInt of the text: its digits before the point, or the first digit of
/// the exponent form ("1.5e-05" reads as 1).
S32 shortDecimalInt(const ShortDecimal& number);
/// The "%g" text into dest (16 bytes hold it); returns the length.
U32 formatShortDecimal(char* dest, const ShortDecimal& number);
/// "true" in any case, or any text that parses to a non-zero number.
bool toBool(const char* text);

// ASCII classes only: bytes 128 and above belong to none of them.
inline bool isAlpha(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}
inline bool isAlnum(char c)
{
   return isAlpha(c) || isDigit(c);
}
inline bool isSpace(char c)
{
   return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Truncates at size - 1 bytes and always terminates (when size > 0).
char* format(char* buffer, dsize_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
char* formatV(char* buffer, dsize_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
/// sscanf; a format with more than 20 conversions scans nothing and returns 0.
S32 scan(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
S32 print(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A copy in a fresh heap block; release it with Memory::release. The file and line
/// identify the caller in leak reports.
char* duplicate(const char* text, const char* file = nullptr, U32 line = 0);
}

namespace Util
{
typedef S32 (*QSortCompare)(const void* a, const void* b);
void quickSort(void* base, dsize_t count, dsize_t elementSize, QSortCompare compare);
}
