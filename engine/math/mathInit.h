#pragma once
// Choosing the math routines for the processor: the portable set always, the
// faster sets where the processor has their extension.
#include "base/types.h"

/// a * b / c with a 64-bit intermediate product, quotient truncated toward zero.
S32 mulDivS(S32 a, S32 b, S32 c);
U32 mulDivU(U32 a, U32 b, U32 c);

namespace Math
{
/// Extensions that routine sets exist for; the bits are the processor
/// detection's property bits.
enum Extension : U32
{
   ExtensionC = 0x01,
   ExtensionFPU = 0x02,
   ExtensionMMX = 0x04,
   Extension3DNow = 0x08,
   ExtensionSSE = 0x10,
};

/// Installs and names the routine sets for the processor's `available`
/// extensions, narrowed to `requested` unless that is 0.
void init(U32 available, U32 requested = 0);
}
