#pragma once
#include <bit>

#include "base/types.h"

/// The smallest power of two not below n. 0 gives 2^31; above 2^31 there is no
/// 32-bit answer and the result is 0.
constexpr U32 nextPowerOfTwo(U32 n)
{
   if (n == 0)
      return 1u << 31;
   if (n > (1u << 31))
      return 0;
   return std::bit_ceil(n);
}

/// The index of the highest set bit; -1 for 0.
constexpr S32 floorLog2(U32 n)
{
   return S32(std::bit_width(n)) - 1;
}
