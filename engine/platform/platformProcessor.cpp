/*
 * Turns what the processor reports about itself into a type, a name, property flags and a clock
 * rate, all kept in one global record. Processor::init drives the work: it resets the record,
 * probes the hardware, hands the vendor, signature and feature bits to identify and propertiesFor,
 * then times the cycle counter and passes the result to reportClockRate. When the probe yields
 * nothing, the record's defaults stay. A mip-extrusion installer has to be registered before init
 * runs, because init is where it is called.
 */
#include "platform/platformProcessor.h"

#include <cstring>

#include "base/log.h"
#include "base/stringTable.h"

ProcessorInfo Platform::processorInfo;

namespace
{
Processor::MipExtrusionInstaller gMipInstaller = nullptr;

struct Naming
{
   S32 type;
   const char* name;
};

// Models without a case of their own still get a usable type: family 5 falls back to the plain
// Pentium, family 6 to the Pentium Pro.
Naming intelNaming(U32 family, U32 model)
{
   switch (family) {
   case 4:
      return {CPU_Intel_486, "Intel 486 class"};
   case 5:
      if (model >= 1 && model <= 3)
         return {CPU_Intel_Pentium, "Intel Pentium"};
      if (model == 4)
         return {CPU_Intel_PentiumMMX, "Intel Pentium MMX"};
      return {CPU_Intel_Pentium, "Intel (unknown, Pentium family)"};
   case 6:
      switch (model) {
      case 1:
         return {CPU_Intel_PentiumPro, "Intel Pentium Pro"};
      case 3:
      case 5:
         return {CPU_Intel_PentiumII, "Intel Pentium II"};
      case 6:
         return {CPU_Intel_PentiumCeleron, "Intel Pentium Celeron"};
      case 7:
      case 8:
      case 10:
      case 11:
         return {CPU_Intel_PentiumIII, "Intel Pentium III"};
      default:
         return {CPU_Intel_PentiumPro, "Intel (unknown, Pentium Pro/II/III family)"};
      }
   case 15:
      return {CPU_Intel_Pentium4, "Intel Pentium 4"};
   default:
      return {CPU_Intel_Unknown, "Intel (unknown)"};
   }
}

Naming amdNaming(U32 family, U32 model)
{
   if (family == 5) {
      // The tests run upward, so each covers only what the earlier ones let through: model 7 is a
      // K6, 8 a K6-2, 9 and above a K6-3.
      if (model <= 3)
         return {CPU_AMD_K6_3, "AMD K5"};
      if (model <= 7)
         return {CPU_AMD_K6, "AMD K6"};
      if (model == 8)
         return {CPU_AMD_K6_2, "AMD K6-2"};
      return {CPU_AMD_K6_3, "AMD K6-3"};
   }
   if (family == 6)
      return {CPU_AMD_Athlon, "AMD Athlon"};
   return {CPU_AMD_Unknown, "AMD (unknown)"};
}

Naming cyrixNaming(U32 signature)
{
   // Matches the whole signature, not family and model apart, so the low four bits must be clear:
   // 0x540 is found, 0x543 would be unknown.
   switch (signature) {
   case 0x440:
      return {CPU_Cyrix_MediaGX, "Cyrix Media GX"};
   case 0x520:
      return {CPU_Cyrix_6x86, "Cyrix 6x86"};
   case 0x540:
      return {CPU_Cyrix_GXm, "Cyrix GXm"};
   case 0x600:
      return {CPU_Cyrix_6x86MX, "Cyrix 6x86mx/MII"};
   default:
      return {CPU_Cyrix_Unknown, "Cyrix (unknown)"};
   }
}
}

void Processor::identify(const char* vendor, U32 signature, S32& type, const char*& name)
{
   // A signature of 0x670 gives family 6 and model 7, which intelNaming calls a Pentium III.
   const U32 family = (signature >> 8) & 0xF;
   const U32 model = (signature >> 4) & 0xF;
   Naming n{CPU_X86Compatible, "Unknown x86 Compatible"};
   if (std::strcmp(vendor, "GenuineIntel") == 0)
      n = intelNaming(family, model);
   else if (std::strcmp(vendor, "AuthenticAMD") == 0)
      n = amdNaming(family, model);
   else if (std::strcmp(vendor, "CyrixInstead") == 0)
      n = cyrixNaming(signature);
   type = n.type;
   name = n.name;
}

U32 Processor::propertiesFor(const char* vendor, U32 features)
{
   U32 props = CPU_PROP_C;
   if (features & (1u << 0))
      props |= CPU_PROP_FPU;
   if (features & (1u << 4))
      props |= CPU_PROP_RDTSC;
   if (features & (1u << 23))
      props |= CPU_PROP_MMX;
   const bool intel = std::strcmp(vendor, "GenuineIntel") == 0;
   const bool amd = std::strcmp(vendor, "AuthenticAMD") == 0;
   // Bit 25 counts only for these two vendors, and bit 31 below only for AMD; from another vendor
   // the same bits are ignored.
   if ((intel || amd) && (features & (1u << 25)))
      props |= CPU_PROP_SSE;
   if (amd && (features & (1u << 31)))
      props |= CPU_PROP_3DNOW;
   return props;
}

S32 Processor::reportClockRate(const char* name, U32 timedMhz)
{
   if (timedMhz == 0) {
      Con::printf("   %s, (Unknown) Mhz", name);
      return 200;
   }
   const S32 timed = S32(timedMhz);
   // Marketed rates sit on multiples of 50 or of 66.67 MHz.
   const S32 by50 = (timed + 25) / 50 * 50;
   // Counts in thirds of a megahertz to stay in integers, 66.67 being 200 / 3. For a timed 734,
   // 2302 / 200 gives 11 and 2200 / 3 gives 733; by50 is 750, so 733 is nearer and wins.
   const S32 by66 = (timed * 3 + 100) / 200 * 200 / 3;
   const S32 d50 = by50 > timed ? by50 - timed : timed - by50;
   const S32 d66 = by66 > timed ? by66 - timed : timed - by66;
   S32 mhz = by50;
   if (d50 >= d66) {
      mhz = by66;
      // The division cuts 2000 / 3 down to 666, while the marketed figure is 667.
      if (mhz == 666)
         mhz = 667;
   }

   if (mhz < 1000)
      Con::printf("   %s, ~%d Mhz", name, mhz);
   else
      Con::printf("   %s, ~%.2f Ghz", name, mhz / 1000.0f);
   if (mhz != timed) {
      if (timed < 1000)
         Con::printf("     (timed at roughly %d Mhz)", timed);
      else
         Con::printf("     (timed at roughly %.2f Ghz)", timed / 1000.0f);
   }
   return mhz;
}

void Processor::setMipExtrusionInstaller(MipExtrusionInstaller installer)
{
   gMipInstaller = installer;
}

void Processor::init()
{
   ProcessorInfo& info = Platform::processorInfo;
   Con::printf("Processor Init:");
   info = ProcessorInfo();

   const Probe probe = probeHardware();
   if (probe.available) {
      info.properties = propertiesFor(probe.vendor, probe.features);
      identify(probe.vendor, probe.signature, info.type, info.name);
   }
   // The names are string literals, so info.name stays valid even when there is no table yet to
   // intern it.
   if (StringTable)
      info.name = StringTable->insert(info.name, true);

   const U32 needed = CPU_PROP_RDTSC | CPU_PROP_FPU;
   if ((info.properties & needed) == needed) {
      const U64 cycles = measureCycleRate();
      // Converts cycles per second to whole megahertz, scaled by 1.001 and rounded: 2,000,000,000
      // cycles give 2002, which reportClockRate brings to 2000. A measurement of 0 stays 0 and
      // takes its unknown-rate path.
      const U16 timed = U16(F64(cycles) * 1001.0 / 1000.0 / 1000000.0 + 0.5);
      info.mhz = reportClockRate(info.name, timed);
   }
   else
      info.mhz = reportClockRate(info.name, 0);

   if (info.properties & CPU_PROP_FPU)
      Con::printf("   FPU detected");
   if (info.properties & CPU_PROP_MMX)
      Con::printf("   MMX detected");
   if (info.properties & CPU_PROP_3DNOW)
      Con::printf("   3DNow detected");
   if (info.properties & CPU_PROP_SSE)
      Con::printf("   SSE detected");
   Con::printf(" ");

   if (gMipInstaller)
      gMipInstaller((info.properties & CPU_PROP_MMX) != 0);
}
