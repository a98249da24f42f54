// The script face of the math routine selection.
#include "base/str.h"
#include "math/mathInit.h"
#include "platform/platformProcessor.h"
#include "script/consoleConstructor.h"

// Turns a script's list of extension words into property bits and hands them to Math::init beside
// the bits the processor reports. With no words, or once DETECT is met, the processor's bits go in
// alone.
DefineConsoleLibrary(mathInitFunctions)

// (As numbers: the two enumerations are different types.)
static_assert(U32(Math::ExtensionC) == U32(CPU_PROP_C) && U32(Math::ExtensionFPU) == U32(CPU_PROP_FPU) &&
                 U32(Math::ExtensionMMX) == U32(CPU_PROP_MMX) && U32(Math::Extension3DNow) == U32(CPU_PROP_3DNOW) &&
                 U32(Math::ExtensionSSE) == U32(CPU_PROP_SSE),
              "math extensions are named by the processor's property bits");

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
      Math::init(Platform::processorInfo.properties);
      return;
   }
   static const struct
   {
      const char* word;
      U32 flag;
   } kWords[] = {{"C", CPU_PROP_C}, {"FPU", CPU_PROP_FPU}, {"MMX", CPU_PROP_MMX}, {"3DNOW", CPU_PROP_3DNOW}, {"SSE", CPU_PROP_SSE}};

   // The C bit is set from the start, so a list of unknown words still asks for the C routines.
   // "FPU" and "sse" together give the C, FPU and SSE bits, since case is ignored.
   U32 properties = CPU_PROP_C;
   for (S32 i = 1; i < argc; ++i) {
      // DETECT wins wherever it stands: words before it are dropped and words after it are not
      // looked at.
      if (Str::compareNoCase(argv[i], "DETECT") == 0) {
         Math::init(Platform::processorInfo.properties);
         return;
      }
      bool known = false;
      for (const auto& w : kWords)
         if (Str::compareNoCase(argv[i], w.word) == 0) {
            properties |= w.flag;
            known = true;
            break;
         }
      // An unknown word is reported and skipped, and the rest of the list still counts.
      if (!known)
         Con::printf("Error: MathInit(): ignoring unknown math extension '%s'", argv[i]);
   }
   Math::init(Platform::processorInfo.properties, properties);
}
