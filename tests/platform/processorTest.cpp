/*
 * Checks how a processor's vendor string, signature and feature bits become a type, a name and
 * property flags, and how a timed clock rate is rounded and reported. Those tests use fixed inputs
 * and give the same result on any machine. The last one runs detection on the machine itself and,
 * on x86-64, checks just what each such processor has.
 */
#include <gtest/gtest.h>

#include "support/conCapture.h"
#include "platform/platformProcessor.h"

using Lines = std::vector<std::string>;

TEST(Processor, NamesByVendorFamilyAndModel)
{
   struct Case
   {
      const char* vendor;
      // The family is in bits 8 to 11 and the model in bits 4 to 7: 0x6B0 is family 6, model 11.
      U32 signature;
      S32 type;
      const char* name;
   } cases[] = {
      {"GenuineIntel", 0x400, CPU_Intel_486, "Intel 486 class"},
      {"GenuineIntel", 0x540, CPU_Intel_PentiumMMX, "Intel Pentium MMX"},
      {"GenuineIntel", 0x590, CPU_Intel_Pentium, "Intel (unknown, Pentium family)"},
      {"GenuineIntel", 0x6B0, CPU_Intel_PentiumIII, "Intel Pentium III"},
      {"GenuineIntel", 0x6E0, CPU_Intel_PentiumPro, "Intel (unknown, Pentium Pro/II/III family)"},
      {"GenuineIntel", 0xF20, CPU_Intel_Pentium4, "Intel Pentium 4"},
      {"GenuineIntel", 0x300, CPU_Intel_Unknown, "Intel (unknown)"},
      {"AuthenticAMD", 0x530, CPU_AMD_K6_3, "AMD K5"},
      {"AuthenticAMD", 0x580, CPU_AMD_K6_2, "AMD K6-2"},
      {"AuthenticAMD", 0x590, CPU_AMD_K6_3, "AMD K6-3"},
      {"AuthenticAMD", 0x640, CPU_AMD_Athlon, "AMD Athlon"},
      {"AuthenticAMD", 0xF10, CPU_AMD_Unknown, "AMD (unknown)"},
      {"CyrixInstead", 0x600, CPU_Cyrix_6x86MX, "Cyrix 6x86mx/MII"},
      {"CyrixInstead", 0x610, CPU_Cyrix_Unknown, "Cyrix (unknown)"},
      {"CentaurHauls", 0x600, CPU_X86Compatible, "Unknown x86 Compatible"},
   };
   for (const Case& c : cases) {
      // Starts at a value absent from the table, so a call that leaves it unset is noticed.
      S32 type = -1;
      const char* name = nullptr;
      Processor::identify(c.vendor, c.signature, type, name);
      EXPECT_EQ(type, c.type) << c.vendor << " " << std::hex << c.signature;
      EXPECT_STREQ(name, c.name);
   }
}

TEST(Processor, PropertiesDependOnVendor)
{
   // CPUID flags for FPU, time-stamp counter, MMX, SSE and, in bit 31, 3DNow. Bit 31 counts for
   // AMD alone, and the Cyrix result leaves out SSE although bit 25 is set.
   const U32 all = 1u << 0 | 1u << 4 | 1u << 23 | 1u << 25 | 1u << 31;
   EXPECT_EQ(Processor::propertiesFor("GenuineIntel", all),
             U32(CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX | CPU_PROP_SSE));
   EXPECT_EQ(Processor::propertiesFor("AuthenticAMD", all),
             U32(CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX | CPU_PROP_SSE | CPU_PROP_3DNOW));
   EXPECT_EQ(Processor::propertiesFor("CyrixInstead", all), U32(CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX));
   // CPU_PROP_C is reported even when no feature bit is set.
   EXPECT_EQ(Processor::propertiesFor("GenuineIntel", 0), U32(CPU_PROP_C));
}

TEST(Processor, ClockRateRoundsToMarketedRates)
{
   struct Case
   {
      U32 timed;
      S32 rate;
      // The "timed at roughly" line appears where rounding changed the figure: 665 becomes 667 and
      // gets it, 1666 stays and does not. A timing of 0 returns 200 but is printed as unknown.
      Lines lines;
   } cases[] = {
      {498, 500, {"   P, ~500 Mhz", "     (timed at roughly 498 Mhz)"}},
      {665, 667, {"   P, ~667 Mhz", "     (timed at roughly 665 Mhz)"}},
      {1666, 1666, {"   P, ~1.67 Ghz"}},
      {2990, 3000, {"   P, ~3.00 Ghz", "     (timed at roughly 2.99 Ghz)"}},
      {0, 200, {"   P, (Unknown) Mhz"}},
   };
   for (const Case& c : cases) {
      ConCapture con;
      EXPECT_EQ(Processor::reportClockRate("P", c.timed), c.rate) << c.timed;
      EXPECT_EQ(con.take(), c.lines);
   }
}

TEST(Processor, InitDetectsThisMachine)
{
   ConCapture con;
   Processor::init();
   const Lines lines = con.take();
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines.front(), "Processor Init:");
   EXPECT_EQ(lines.back(), " ");
#if defined(__x86_64__)
   // Every x86-64 processor has an FPU, MMX, SSE and the time-stamp counter.
   const U32 expected = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_SSE | CPU_PROP_RDTSC;
   // Masked, so further features of the machine do not matter.
   EXPECT_EQ(Platform::processorInfo.properties & expected, expected);
   EXPECT_GT(Platform::processorInfo.mhz, 0);
   EXPECT_NE(std::find(lines.begin(), lines.end(), "   SSE detected"), lines.end());
#endif
}

