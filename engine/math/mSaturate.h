#pragma once
// Integer arithmetic that stops at the ends of the 32-bit range instead of
// running past them. Screen positions and extents come from scripts and may
// lie anywhere in the range: a control at 2147483000 with an extent of 1000
// ends at the range's end, not at a negative place.
#include "base/types.h"

constexpr S32 mAddSaturate(S32 a, S32 b)
{
   S32 sum = 0;
   if (__builtin_add_overflow(a, b, &sum))
      return b > 0 ? S32_MAX : S32_MIN;
   return sum;
}

constexpr S32 mSubSaturate(S32 a, S32 b)
{
   S32 difference = 0;
   if (__builtin_sub_overflow(a, b, &difference))
      return b < 0 ? S32_MAX : S32_MIN;
   return difference;
}

constexpr S32 mMulSaturate(S32 a, S32 b)
{
   S32 product = 0;
   if (__builtin_mul_overflow(a, b, &product))
      return (a < 0) != (b < 0) ? S32_MIN : S32_MAX;
   return product;
}

constexpr S32 mNegSaturate(S32 a)
{
   return a == S32_MIN ? S32_MAX : -a;
}

/// A wider value brought into the 32-bit range.
constexpr S32 mClampToS32(S64 value)
{
   return value > S32_MAX ? S32_MAX : (value < S32_MIN ? S32_MIN : S32(value));
}

/// A float truncated toward zero as a cast would, kept inside the 32-bit
/// range (a NaN gives 0): a cast of a float beyond the range is undefined.
constexpr S32 mTruncToS32(F64 value)
{
   if (!(value == value))
      return 0;
   return value >= 2147483647.0 ? S32_MAX : (value <= -2147483648.0 ? S32_MIN : S32(value));
}
