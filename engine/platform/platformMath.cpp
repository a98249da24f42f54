/*
 * Supplies the 64-bit mulDiv routines and runs the registered installers that suit the processor.
 */
#include "platform/platformMath.h"

#include "base/log.h"
#include "platform/platformProcessor.h"

namespace
{
Math::RoutineInstallers gInstallers;
}

S32 mulDivS(S32 a, S32 b, S32 c)
{
   // Widening first keeps large products exact: 100000 * 100000 / 50000 gives 200000, though the
   // product exceeds 32 bits. c must not be zero.
   return S32(S64(a) * S64(b) / S64(c));
}

U32 mulDivU(U32 a, U32 b, U32 c)
{
   return U32(U64(a) * U64(b) / U64(c));
}

Math::RoutineInstallers Math::setRoutineInstallers(const RoutineInstallers& installers)
{
   const RoutineInstallers previous = gInstallers;
   gInstallers = installers;
   return previous;
}

void Math::init(U32 properties)
{
   U32 flags = Platform::processorInfo.properties;
   if (properties != 0)
      flags &= properties;

   Con::printf("Math Init:");
   Con::printf("   Installing Standard C extensions");
   // Runs first, since the later installers replace entries it writes.
   if (gInstallers.standardC)
      gInstallers.standardC();
   Con::printf("   Installing Assembly extensions");
   if (gInstallers.mulDiv)
      gInstallers.mulDiv(mulDivS, mulDivU);

   if (flags & CPU_PROP_FPU)
      Con::printf("   Installing FPU extensions");
   if (flags & CPU_PROP_MMX) {
      Con::printf("   Installing MMX extensions");
      if (flags & CPU_PROP_3DNOW) {
         Con::printf("   Installing 3DNow extensions");
         if (gInstallers.threeDNow)
            gInstallers.threeDNow();
      }
   }
   // Comes after 3DNow, so SSE's matrix multiply stays when both are present.
   if (flags & CPU_PROP_SSE) {
      Con::printf("   Installing SSE extensions");
      if (gInstallers.sse)
         gInstallers.sse();
   }
   Con::printf(" ");
}
