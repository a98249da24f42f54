#pragma once
// A rotation stored in four 16-bit values, as shapes keep their rest poses
// and keyframes: a component v stands for v / 32767.
#include "base/types.h"
#include "math/mQuat.h"

struct Quat16
{
   S16 x, y, z, w;

   static constexpr F32 MaxValue = 32767.0f;

   void identity()
   {
      x = y = z = 0;
      w = S16(32767);
   }
   /// Each component times 32767, truncated toward zero (a component
   /// rounded a little past 1 is held at 1).
   void set(const QuatF& q)
   {
      x = pack(q.x);
      y = pack(q.y);
      z = pack(q.z);
      w = pack(q.w);
   }
   QuatF getQuatF() const { return QuatF(F32(x) / MaxValue, F32(y) / MaxValue, F32(z) / MaxValue, F32(w) / MaxValue); }
   static S16 pack(F32 v)
   {
      if (!(v > -1.0f))
         return S16(-32767);
      if (v > 1.0f)
         return S16(32767);
      return S16(v * MaxValue);
   }
   bool operator==(const Quat16& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const Quat16& q) const { return !(*this == q); }
};
static_assert(sizeof(Quat16) == 8, "rotations are read from the file as four halves");
