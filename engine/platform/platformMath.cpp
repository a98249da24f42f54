#include "platform/platformMath.h"

#include "base/log.h"
#include "script/consoleConstructor.h"
#include "platform/platformProcessor.h"
#include "base/str.h"

DefineConsoleLibrary(platformMath)

namespace
{
Math::RoutineInstallers gInstallers;
}

S32 mulDivS(S32 a, S32 b, S32 c)
{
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
   if (flags & CPU_PROP_SSE) {
      Con::printf("   Installing SSE extensions");
      if (gInstallers.sse)
         gInstallers.sse();
   }
   Con::printf(" ");
}

ConsoleFunction(mathInit, void, 1, 10,
                "( ... )Install the math library with specified extensions.\n\n"
                "Possible parameters are:\n"
                "    - 'DETECT' Autodetect math lib settings.\n"
                "    - 'C' Enable the C math routines. C routines are always enabled.\n"
                "    - 'FPU' Enable floating point unit routines.\n"
                "    - 'MMX' Enable MMX math routines.\n"
                "    - '3DNOW' Enable 3dNow! math routines.\n"
                "    - 'SSE' Enable SSE math routines.\n")
{
   if (argc == 1) {
      Math::init(0);
      return;
   }
   static const struct
   {
      const char* word;
      U32 flag;
   } kWords[] = {{"C", CPU_PROP_C}, {"FPU", CPU_PROP_FPU}, {"MMX", CPU_PROP_MMX}, {"3DNOW", CPU_PROP_3DNOW}, {"SSE", CPU_PROP_SSE}};

   U32 properties = CPU_PROP_C;
   for (S32 i = 1; i < argc; ++i) {
      if (Str::compareNoCase(argv[i], "DETECT") == 0) {
         Math::init(0);
         return;
      }
      bool known = false;
      for (const auto& w : kWords)
         if (Str::compareNoCase(argv[i], w.word) == 0) {
            properties |= w.flag;
            known = true;
            break;
         }
      if (!known)
         Con::printf("Error: MathInit(): ignoring unknown math extension '%s'", argv[i]);
   }
   Math::init(properties);
}
