// The "%f" and "%g" texts of doubles, and the plain printf formats, made
// without printf: byte for byte what glibc writes in the "C" locale (the
// exact binary value rounded once, ties to even), at a small part of its
// cost. A double is split into its whole binary parts and scaled in 128-bit
// integers; the few values that do not fit there (beyond 2^64 for "%f",
// beyond about 1e38 or below 1e-17 for "%g") are written from their exact
// decimal expansion.
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "base/str.h"

namespace
{
typedef unsigned __int128 U128;

const U64 kPow10[20] = {1ull,
                        10ull,
                        100ull,
                        1000ull,
                        10000ull,
                        100000ull,
                        1000000ull,
                        10000000ull,
                        100000000ull,
                        1000000000ull,
                        10000000000ull,
                        100000000000ull,
                        1000000000000ull,
                        10000000000000ull,
                        100000000000000ull,
                        1000000000000000ull,
                        10000000000000000ull,
                        100000000000000000ull,
                        1000000000000000000ull,
                        10000000000000000000ull};

U128 pow10Wide(U32 k)
{
   return k < 20 ? U128(kPow10[k]) : U128(kPow10[19]) * kPow10[k - 19];
}

U32 bitLength(U128 x)
{
   const U64 high = U64(x >> 64);
   if (high)
      return 128 - U32(__builtin_clzll(high));
   const U64 low = U64(x);
   return low ? 64 - U32(__builtin_clzll(low)) : 0;
}

/// The decimal digits of v (at least one) at p, which has room for 20
/// bytes; returns their end.
char* writeDigits(char* p, U64 v)
{
   // Made in the middle of a block, then copied 20 bytes at once: what
   // lands past the digits lies past the end of the text or is written over.
   char block[40];
   char* const end = block + 20;
   const char* q = Str::writeDigitsBefore(end, v);
   std::memcpy(p, q, 20);
   return p + (end - q);
}

/// Exactly `width` digits of v (below 10^width), zeros in front.
char* writePadded(char* p, U64 v, U32 width)
{
   U32 i = width;
   for (; i >= 2; i -= 2) {
      std::memcpy(p + i - 2, Str::kDigitPairs + (v % 100) * 2, 2);
      v /= 100;
   }
   if (i)
      p[0] = char('0' + v);
   return p + width;
}

/// |value| as mantissa * 2^exponent (the mantissa below 2^53).
struct Binary
{
   U64 mantissa;
   S32 exponent;
};

Binary split(F64 value)
{
   U64 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   const U32 biased = U32(bits >> 52) & 0x7FF;
   const U64 fraction = bits & ((U64(1) << 52) - 1);
   if (!biased)
      return {fraction, -1074};
   return {fraction | (U64(1) << 52), S32(biased) - 1075};
}

/// Where the rest of a division lies against half the divisor.
int againstHalf(U128 rest, U128 divisor)
{
   const U128 twice = rest << 1;
   return twice < divisor ? -1 : twice > divisor ? 1 : 0;
}

// --------------------------------------------------------------------------
// The exact decimal expansion, for the values the quick ways cannot scale
// --------------------------------------------------------------------------
/// A whole number of up to 84 32-bit limbs, lowest first: enough for any
/// double's mantissa times 5^1074 or shifted left by 971.
class BigNumber
{
public:
   explicit BigNumber(U64 v) : mCount(0)
   {
      while (v) {
         mLimbs[mCount++] = U32(v);
         v >>= 32;
      }
   }
   void multiply(U32 factor)
   {
      U64 carry = 0;
      for (U32 i = 0; i < mCount; i++) {
         const U64 product = U64(mLimbs[i]) * factor + carry;
         mLimbs[i] = U32(product);
         carry = product >> 32;
      }
      if (carry)
         mLimbs[mCount++] = U32(carry);
   }
   void shiftLeft(U32 bits)
   {
      const U32 limbs = bits / 32;
      const U32 rest = bits % 32;
      if (rest) {
         U32 carry = 0;
         for (U32 i = 0; i < mCount; i++) {
            const U32 next = mLimbs[i] >> (32 - rest);
            mLimbs[i] = (mLimbs[i] << rest) | carry;
            carry = next;
         }
         if (carry)
            mLimbs[mCount++] = carry;
      }
      if (limbs && mCount) {
         std::memmove(mLimbs + limbs, mLimbs, mCount * sizeof(U32));
         std::memset(mLimbs, 0, limbs * sizeof(U32));
         mCount += limbs;
      }
   }
   /// Divides by divisor; returns the remainder.
   U32 divide(U32 divisor)
   {
      U64 rest = 0;
      for (U32 i = mCount; i-- > 0;) {
         const U64 part = (rest << 32) | mLimbs[i];
         mLimbs[i] = U32(part / divisor);
         rest = part % divisor;
      }
      while (mCount && !mLimbs[mCount - 1])
         mCount--;
      return U32(rest);
   }
   bool isZero() const { return mCount == 0; }

private:
   U32 mLimbs[84];
   U32 mCount;
};

/// Room for every digit of a double's exact value (at most 767).
constexpr U32 kExpansionRoom = 800;

/// The exact decimal digits of mantissa * 2^exponent (mantissa not 0) into
/// digits, the first not 0; returns their count. `fractionDigits` becomes
/// how many of them lie after the point.
U32 expand(const Binary& b, char* digits, U32& fractionDigits)
{
   BigNumber number(b.mantissa);
   if (b.exponent >= 0) {
      number.shiftLeft(U32(b.exponent));
      fractionDigits = 0;
   }
   else {
      // mantissa / 2^s is mantissa * 5^s / 10^s.
      U32 s = U32(-b.exponent);
      fractionDigits = s;
      for (; s >= 13; s -= 13)
         number.multiply(1220703125u);
      if (s)
         number.multiply(U32(kPow10[s] >> s));
   }
   // Nine digits a division, from the lowest.
   char reversed[kExpansionRoom + 9];
   U32 count = 0;
   while (!number.isZero()) {
      U32 chunk = number.divide(1000000000u);
      for (U32 i = 0; i < 9; i++, chunk /= 10)
         reversed[count++] = char('0' + chunk % 10);
   }
   while (count > 1 && reversed[count - 1] == '0')
      count--;
   for (U32 i = 0; i < count; i++)
      digits[i] = reversed[count - 1 - i];
   return count;
}

/// Rounds digits[0 .. count) (zeros follow them) to their first `keep`,
/// ties to even, as printf rounds the exact value. The kept digits end up
/// in digits[0 .. keep) (zeros past count are written); returns 1 when the
/// rounding carried out of the first digit (the kept digits then read
/// 1 followed by zeros, one place longer: digits[keep] is written too),
/// else 0. A keep of 0 or less keeps nothing: then 1 means the value
/// rounded up to one unit of the place rounded at, and 0 that it rounded
/// to zero.
U32 roundDigits(char* digits, U32 count, S32 keep)
{
   auto restNonzero = [&](U32 from) {
      for (U32 i = from; i < count; i++)
         if (digits[i] != '0')
            return true;
      return false;
   };
   if (keep < 0)
      return 0;
   if (U32(keep) >= count) {
      for (U32 i = count; i < U32(keep); i++)
         digits[i] = '0';
      return 0;
   }
   const char next = digits[keep];
   const bool previousOdd = keep > 0 && ((digits[keep - 1] - '0') & 1);
   const bool up = next > '5' || (next == '5' && (restNonzero(U32(keep) + 1) || previousOdd));
   if (!up)
      return 0;
   for (S32 i = keep - 1; i >= 0; i--) {
      if (digits[i] != '9') {
         digits[i]++;
         return 0;
      }
      digits[i] = '0';
   }
   // Carried out of the first digit.
   if (keep > 0) {
      digits[0] = '1';
      digits[keep] = '0';
   }
   return 1;
}

/// "%.pf" of |value| from its exact expansion into p (sign not written).
char* fixedExact(char* p, const Binary& b, U32 precision)
{
   char digits[kExpansionRoom + 64];
   U32 fractionDigits;
   const U32 count = expand(b, digits, fractionDigits);
   // The digits kept are those down to 10^-precision: the value in those
   // units, whole.
   const S32 keep = S32(count) - S32(fractionDigits) + S32(precision);
   const U32 carried = roundDigits(digits, count, keep);
   const char* kept = digits;
   U32 length = keep > 0 ? U32(keep) + carried : carried;
   if (keep <= 0 && carried) {
      digits[0] = '1';
      length = 1;
   }
   // The whole part, then the fraction; zeros where the units run short.
   if (length > precision) {
      std::memcpy(p, kept, length - precision);
      p += length - precision;
   }
   else
      *p++ = '0';
   if (precision) {
      *p++ = '.';
      if (length < precision) {
         std::memset(p, '0', precision - length);
         p += precision - length;
         std::memcpy(p, kept, length);
         p += length;
      }
      else {
         std::memcpy(p, kept + length - precision, precision);
         p += precision;
      }
   }
   return p;
}

/// The `precision` significant digits of |value| (not zero) from its exact
/// expansion into digits; returns the decimal exponent of the first.
S32 generalExact(const Binary& b, U32 precision, char* digits)
{
   char all[kExpansionRoom + 64];
   U32 fractionDigits;
   const U32 count = expand(b, all, fractionDigits);
   S32 exponent = S32(count) - 1 - S32(fractionDigits);
   if (roundDigits(all, count, S32(precision)))
      exponent++;
   std::memcpy(digits, all, precision);
   return exponent;
}

// --------------------------------------------------------------------------
// The quick ways: 128-bit scaling
// --------------------------------------------------------------------------
/// "%.pf" of |value| below 2^64 with a precision of at most 19 into p;
/// null when the value or precision is beyond that.
char* fixedQuick(char* p, const Binary& b, U32 precision)
{
   U64 whole;
   U64 fraction = 0;
   const U64 unit = precision <= 19 ? kPow10[precision] : 0;
   if (b.exponent >= 0) {
      if (b.exponent >= 11 && bitLength(b.mantissa) + U32(b.exponent) > 64)
         return nullptr;
      whole = b.mantissa << b.exponent;
   }
   else {
      if (!unit)
         return nullptr;
      // The value in units of 10^-precision: mantissa * 10^precision / 2^s,
      // rounded. Below 2^117 before the shift; from 2^118 on it rounds to 0.
      const U32 s = U32(-b.exponent);
      const U128 scaled = U128(b.mantissa) * unit;
      U128 units = 0;
      if (s < 118) {
         units = scaled >> s;
         const U128 rest = scaled - (units << s);
         const U128 half = U128(1) << (s - 1);
         if (rest > half || (rest == half && (units & 1)))
            units++;
      }
      if (units >> 64) {
         whole = U64(units / unit);
         fraction = U64(units % unit);
      }
      else {
         whole = U64(units) / unit;
         fraction = U64(units) % unit;
      }
   }
   p = writeDigits(p, whole);
   if (precision) {
      *p++ = '.';
      if (b.exponent >= 0) {
         std::memset(p, '0', precision);
         p += precision;
      }
      else
         p = writePadded(p, fraction, precision);
   }
   return p;
}

/// floor(value / 10^k) of value = mantissa * 2^exponent, and where the rest
/// lies against half of 10^k; false when 128 bits cannot hold the terms.
bool scaleDown(const Binary& b, S32 k, U128& quotient, int& half)
{
   const U64 m = b.mantissa;
   if (k <= 0) {
      if (k < -22)
         return false;
      const U128 scaled = U128(m) * pow10Wide(U32(-k));
      if (b.exponent >= 0) {
         if (bitLength(scaled) + U32(b.exponent) > 127)
            return false;
         quotient = scaled << b.exponent;
         half = -1;
         return true;
      }
      const U32 s = U32(-b.exponent);
      if (s > 127)
         return false;
      quotient = scaled >> s;
      const U128 rest = scaled - (quotient << s);
      const U128 halfUnit = U128(1) << (s - 1);
      half = rest < halfUnit ? -1 : rest > halfUnit ? 1 : 0;
      return true;
   }
   if (k > 38)
      return false;
   const U128 divisor = pow10Wide(U32(k));
   if (b.exponent >= 0) {
      if (bitLength(m) + U32(b.exponent) > 127)
         return false;
      const U128 value = U128(m) << b.exponent;
      quotient = value / divisor;
      half = againstHalf(value - quotient * divisor, divisor);
      return true;
   }
   const U32 s = U32(-b.exponent);
   if (bitLength(divisor) + s > 127)
      return false;
   const U128 wide = divisor << s;
   quotient = m / wide;
   half = againstHalf(m - quotient * wide, wide);
   return true;
}

/// The `precision` (at most 19) significant digits of |value| (not zero) as
/// a whole number, and the decimal exponent of the first; false when 128
/// bits cannot hold the scaling.
bool generalQuick(const Binary& b, U32 precision, U64& digits, S32& exponent)
{
   if (precision > 19)
      return false;
   // floor(log10 |value|) is this or one more.
   const S32 top = b.exponent + S32(bitLength(b.mantissa)) - 1;
   S32 x = S32(std::floor(top * 0.30102999566398120));
   const U64 limit = kPow10[precision];
   for (int attempt = 0; attempt < 2; attempt++, x++) {
      U128 quotient;
      int half;
      if (!scaleDown(b, x - S32(precision) + 1, quotient, half))
         return false;
      if (quotient >= limit)
         continue;
      if (half > 0 || (half == 0 && (quotient & 1)))
         quotient++;
      if (quotient == limit) {
         quotient = kPow10[precision - 1];
         x++;
      }
      digits = U64(quotient);
      exponent = x;
      return true;
   }
   return false;
}

/// "%g"'s text of the significant digits (`precision` of them, the first
/// not 0) and the exponent of the first into p (sign not written).
char* writeSignificant(char* p, const char* digits, U32 precision, S32 exponent)
{
   U32 significant = precision;
   while (significant > 1 && digits[significant - 1] == '0')
      significant--;
   if (exponent < -4 || exponent >= S32(precision)) {
      *p++ = digits[0];
      if (significant > 1) {
         *p++ = '.';
         std::memcpy(p, digits + 1, significant - 1);
         p += significant - 1;
      }
      *p++ = 'e';
      *p++ = exponent < 0 ? '-' : '+';
      const U32 magnitude = U32(exponent < 0 ? -exponent : exponent);
      if (magnitude < 10)
         *p++ = '0';
      return writeDigits(p, magnitude);
   }
   if (exponent >= 0) {
      const U32 before = U32(exponent) + 1;
      std::memcpy(p, digits, before);
      p += before;
      if (significant > before) {
         *p++ = '.';
         std::memcpy(p, digits + before, significant - before);
         p += significant - before;
      }
      return p;
   }
   *p++ = '0';
   *p++ = '.';
   std::memset(p, '0', U32(-exponent - 1));
   p += -exponent - 1;
   std::memcpy(p, digits, significant);
   return p + significant;
}

/// The start of a number's text: the whole text of a value that is not
/// finite (then null, with its length), else the sign of a finite one
/// (then where the digits go). The precision is cut to the most allowed.
char* startNumber(char* dest, F64 value, U32& precision, U32& length)
{
   if (precision > Str::MaxNumberPrecision)
      precision = Str::MaxNumberPrecision;
   const char* special = nullptr;
   if (std::isinf(value))
      special = std::signbit(value) ? "-inf" : "inf";
   else if (std::isnan(value))
      special = std::signbit(value) ? "-nan" : "nan";
   if (special) {
      length = U32(std::strlen(special));
      std::memcpy(dest, special, length + 1);
      return nullptr;
   }
   if (std::signbit(value))
      *dest++ = '-';
   return dest;
}

/// Copies a text into dest of `size` bytes, cut as snprintf cuts it;
/// returns the length written.
U32 deliver(char* dest, dsize_t size, const char* text, U32 length)
{
   if (!size)
      return 0;
   if (length > size - 1)
      length = U32(size - 1);
   std::memmove(dest, text, length);
   dest[length] = 0;
   return length;
}
} // namespace

U32 Str::writeFixed(char* dest, F64 value, U32 precision)
{
   U32 length;
   char* p = startNumber(dest, value, precision, length);
   if (!p)
      return length;
   const Binary b = split(value);
   char* end = fixedQuick(p, b, precision);
   if (!end)
      end = fixedExact(p, b, precision);
   *end = 0;
   return U32(end - dest);
}

U32 Str::writeGeneral(char* dest, F64 value, U32 precision)
{
   U32 length;
   char* p = startNumber(dest, value, precision, length);
   if (!p)
      return length;
   if (!precision)
      precision = 1;
   if (value == 0.0) {
      *p++ = '0';
      *p = 0;
      return U32(p - dest);
   }
   const Binary b = split(value);
   char digits[MaxNumberPrecision + 2];
   U64 whole;
   S32 exponent;
   if (generalQuick(b, precision, whole, exponent))
      writePadded(digits, whole, precision);
   else
      exponent = generalExact(b, precision, digits);
   p = writeSignificant(p, digits, precision, exponent);
   *p = 0;
   return U32(p - dest);
}

U32 Str::formatFixed(char* dest, dsize_t size, F64 value, U32 precision)
{
   char text[NumberTextRoom];
   return deliver(dest, size, text, writeFixed(text, value, precision));
}

U32 Str::formatGeneral(char* dest, dsize_t size, F64 value, U32 precision)
{
   char text[NumberTextRoom];
   return deliver(dest, size, text, writeGeneral(text, value, precision));
}

// --------------------------------------------------------------------------
// The plain formats
// --------------------------------------------------------------------------
namespace
{
/// Whether every conversion of the format is one formatPlain writes: "%d",
/// "%i", "%u", "%c", "%s", "%%", and "%f" and "%g" with or without a
/// precision (".N", N up to MaxNumberPrecision); no flags, widths or sizes.
bool isPlainFormat(const char* format)
{
   for (const char* f = format; *f; f++) {
      if (*f != '%')
         continue;
      f++;
      bool precise = false;
      if (*f == '.') {
         precise = true;
         U32 precision = 0;
         while (Str::isDigit(*++f)) {
            precision = precision * 10 + U32(*f - '0');
            if (precision > Str::MaxNumberPrecision)
               return false;
         }
      }
      switch (*f) {
         case 'f':
         case 'g':
            break;
         case 'd':
         case 'i':
         case 'u':
         case 'c':
         case 's':
         case '%':
            if (precise)
               return false;
            break;
         default:
            return false;
      }
   }
   return true;
}

/// Bytes written into a buffer of `size` (not 0), cut as snprintf cuts.
class Output
{
public:
   Output(char* buffer, dsize_t size) : mAt(buffer), mLeft(size - 1) {}
   void add(const char* text, dsize_t n)
   {
      if (n > mLeft)
         n = mLeft;
      std::memcpy(mAt, text, n);
      mAt += n;
      mLeft -= n;
   }
   void add(char c)
   {
      if (mLeft) {
         *mAt++ = c;
         mLeft--;
      }
   }
   void finish() { *mAt = 0; }

private:
   char* mAt;
   dsize_t mLeft;
};
} // namespace

bool Str::formatPlain(char* buffer, dsize_t size, const char* format, va_list args)
{
   if (!size || !isPlainFormat(format))
      return false;
   Output out(buffer, size);
   char text[NumberTextRoom];
   for (const char* f = format; *f; f++) {
      if (*f != '%') {
         const char* literal = f;
         while (f[1] && f[1] != '%')
            f++;
         out.add(literal, dsize_t(f - literal) + 1);
         continue;
      }
      f++;
      U32 precision = 6;
      if (*f == '.') {
         precision = 0;
         while (isDigit(*++f))
            precision = precision * 10 + U32(*f - '0');
      }
      switch (*f) {
         case 'd':
         case 'i':
            out.add(text, formatInt(text, va_arg(args, int)));
            break;
         case 'u': {
            char* end = writeDigits(text, va_arg(args, unsigned int));
            out.add(text, dsize_t(end - text));
            break;
         }
         case 'c':
            out.add(char(va_arg(args, int)));
            break;
         case 's': {
            const char* s = va_arg(args, const char*);
            if (!s)
               s = "(null)";
            out.add(s, std::strlen(s));
            break;
         }
         case 'f':
            out.add(text, writeFixed(text, va_arg(args, double), precision));
            break;
         case 'g': {
            // (formatDouble is "%g" with its quick ways for the usual numbers.)
            const F64 value = va_arg(args, double);
            out.add(text, precision == 6 ? formatDouble(text, value) : writeGeneral(text, value, precision));
            break;
         }
         default:
            out.add('%');
            break;
      }
   }
   out.finish();
   return true;
}
