// The "%f" and "%g" texts of doubles, and the plain printf formats, made
// without printf: byte for byte what glibc writes in the "C" locale, at a
// small part of its cost. std::to_chars with a precision is printf's
// conversion without its format parsing and locale.
#include <charconv>
#include <cstdarg>
#include <cstring>

#include "base/str.h"

namespace
{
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

/// The text of value in the format with the precision (cut to the most
/// allowed) into dest, NumberTextRoom bytes; returns its length.
U32 writeNumber(char* dest, F64 value, std::chars_format format, U32 precision)
{
   if (precision > Str::MaxNumberPrecision)
      precision = Str::MaxNumberPrecision;
   // The room holds the longest text ("%.40f" of the largest double), so
   // the conversion cannot run short.
   const std::to_chars_result done =
      std::to_chars(dest, dest + Str::NumberTextRoom - 1, value, format, int(precision));
   *done.ptr = 0;
   return U32(done.ptr - dest);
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
   return writeNumber(dest, value, std::chars_format::fixed, precision);
}

U32 Str::writeGeneral(char* dest, F64 value, U32 precision)
{
   return writeNumber(dest, value, std::chars_format::general, precision);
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
