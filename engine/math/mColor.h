#pragma once
// Colours: four bytes, or four floats nominally in [0, 1].
#include "base/types.h"

class ColorI;

class ColorF
{
public:
   F32 red, green, blue, alpha;

   ColorF() = default;
   constexpr ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   void clamp()
   {
      F32* c[4] = {&red, &green, &blue, &alpha};
      for (F32* v : c)
         *v = *v > 1.0f ? 1.0f : (*v < 0.0f ? 0.0f : *v);
   }
   /// channel * 255 + 0.5, truncated, low 8 bits kept.
   ColorI toColorI() const;
   bool operator==(const ColorF& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorF& c) const { return !(*this == c); }
};

class ColorI
{
public:
   U8 red, green, blue, alpha;

   ColorI() = default;
   constexpr ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   bool equals(const ColorI& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator==(const ColorI& c) const { return equals(c); }
   bool operator!=(const ColorI& c) const { return !equals(c); }
   ColorF toColorF() const
   {
      const F32 k = 0.003921569f;
      return ColorF(red * k, green * k, blue * k, alpha * k);
   }
};

inline ColorI ColorF::toColorI() const
{
   // A channel that is no number, or too large for 64 bits, gives 0: its
   // conversion would be undefined (damaged records bring such values).
   auto ch = [](F32 v) {
      const F32 scaled = v * 255.0f + 0.5f;
      return scaled > -9.2e18f && scaled < 9.2e18f ? U8(U32(S64(scaled)) & 0xFF) : U8(0);
   };
   return ColorI(ch(red), ch(green), ch(blue), ch(alpha));
}
