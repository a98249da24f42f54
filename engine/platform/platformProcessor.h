#pragma once
// Processor detection: the vendor, family and model name the processor, the
// feature flags decide which math routines are installed, and the clock
// rate is timed against the tick count.
#include "base/types.h"

enum ProcessorType : S32
{
   CPU_X86Compatible = 0,
   CPU_Intel_Unknown = 1,
   CPU_Intel_486 = 2,
   CPU_Intel_Pentium = 3,
   CPU_Intel_PentiumMMX = 4,
   CPU_Intel_PentiumPro = 5,
   CPU_Intel_PentiumII = 6,
   CPU_Intel_PentiumCeleron = 7,
   CPU_Intel_PentiumIII = 8,
   CPU_Intel_Pentium4 = 9,
   CPU_AMD_K6 = 10,
   CPU_AMD_K6_2 = 11,
   CPU_AMD_K6_3 = 12,
   CPU_AMD_Athlon = 13,
   CPU_AMD_Unknown = 14,
   CPU_Cyrix_6x86 = 15,
   CPU_Cyrix_MediaGX = 16,
   CPU_Cyrix_6x86MX = 17,
   CPU_Cyrix_GXm = 18,
   CPU_Cyrix_Unknown = 19,
};

enum ProcessorProperties : U32
{
   CPU_PROP_C = 0x01,
   CPU_PROP_FPU = 0x02,
   CPU_PROP_MMX = 0x04,
   CPU_PROP_3DNOW = 0x08,
   CPU_PROP_SSE = 0x10,
   CPU_PROP_RDTSC = 0x20,
};

struct ProcessorInfo
{
   S32 type = CPU_X86Compatible;
   /// Interned once the string table exists.
   const char* name = "Unknown x86 Compatible";
   S32 mhz = 0;
   U32 properties = CPU_PROP_C;
};

namespace Platform
{
/// Filled once by Processor::init.
extern ProcessorInfo processorInfo;
}

namespace Processor
{
/// Detects the processor, prints what it found and chooses the bitmap
/// mip-extrusion routines.
void init();

/// Name and type for a vendor text and a signature (family in bits 8-11,
/// model in bits 4-7, other bits clear).
void identify(const char* vendor, U32 signature, S32& type, const char*& name);

/// The property flags for a vendor and the feature flags (3DNow folded into bit 31).
U32 propertiesFor(const char* vendor, U32 features);

/// Rounds a timed rate to a marketed one, prints the rate lines and
/// returns the rate to keep (200 when the timing failed).
S32 reportClockRate(const char* name, U32 timedMhz);

/// The bitmap code registers how it installs its mip-extrusion routines;
/// init calls it with whether MMX is present.
typedef void (*MipExtrusionInstaller)(bool useMMX);
void setMipExtrusionInstaller(MipExtrusionInstaller installer);

/// What the hardware reports: the vendor text, the signature, the feature
/// flags and the time-stamp counter's cycles per second (0 when it cannot be
/// timed). Supplied by the platform layer.
struct Probe
{
   bool available = false;
   char vendor[13] = {};
   U32 signature = 0;
   U32 features = 0;
};
Probe probeHardware();
U64 measureCycleRate();
}
