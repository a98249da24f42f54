#pragma once
// Installation of the math routines suited to the processor. The math
// library owns the routine table and registers how each set is installed;
// Math::init decides which sets go in.
#include "base/types.h"

/// a * b / c with a 64-bit intermediate product, quotient truncated toward zero.
S32 mulDivS(S32 a, S32 b, S32 c);
U32 mulDivU(U32 a, U32 b, U32 c);

namespace Math
{
typedef S32 (*MulDivS)(S32, S32, S32);
typedef U32 (*MulDivU)(U32, U32, U32);

/// Filled by the math library; an empty entry installs nothing.
struct RoutineInstallers
{
   /// Writes the portable routines into the table.
   void (*standardC)() = nullptr;
   /// Replaces the two mulDiv entries.
   void (*mulDiv)(MulDivS s, MulDivU u) = nullptr;
   /// Replace the 4x4 matrix multiply.
   void (*threeDNow)() = nullptr;
   void (*sse)() = nullptr;
};
/// Returns the installers registered before.
RoutineInstallers setRoutineInstallers(const RoutineInstallers& installers);

/// Installs the routines for `properties` (processor property flags); 0
/// means every extension the processor has.
void init(U32 properties = 0);
}
