#include <ctime>

#include "platform/platformProcessor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

Processor::Probe Processor::probeHardware()
{
   Probe probe;
#if defined(__x86_64__) || defined(__i386__)
   unsigned a, b, c, d;
   if (!__get_cpuid(0, &a, &b, &c, &d))
      return probe;
   probe.available = true;
   // The vendor text is spelt across EBX, EDX, ECX.
   const unsigned parts[3] = {b, d, c};
   for (int i = 0; i < 12; ++i)
      probe.vendor[i] = char(parts[i / 4] >> (8 * (i % 4)));
   if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
      probe.signature = a & 0xFF0;
      probe.features = d;
   }
   if (unsigned(__get_cpuid_max(0x80000000, nullptr)) > 0x80000000u && __get_cpuid(0x80000001, &a, &b, &c, &d))
      probe.features |= d & 0x80000000u;
#endif
   return probe;
}

namespace
{
#if defined(__x86_64__) || defined(__i386__)
struct CounterReading
{
   U64 cycles = 0;
   S64 nanoseconds = 0;
};

S64 rawNanoseconds()
{
   // The raw clock is never slewed by time adjustment, so it keeps the
   // oscillator's own rate, as the time-stamp counter does.
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
   return S64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The counter read between two clock readings; of a few tries the tightest
// pair wins, so a thread switch between the reads cannot skew the rate.
CounterReading pairedReading()
{
   CounterReading best;
   S64 bestSpread = -1;
   for (int i = 0; i < 5; ++i) {
      const S64 before = rawNanoseconds();
      const U64 cycles = __rdtsc();
      const S64 after = rawNanoseconds();
      if (bestSpread < 0 || after - before < bestSpread) {
         bestSpread = after - before;
         best.cycles = cycles;
         best.nanoseconds = before + (after - before) / 2;
      }
   }
   return best;
}

// Taken while the program loads: the time start-up spends before the
// processor is detected counts towards the measurement instead of a wait.
const CounterReading sLoadReading = pairedReading();
#endif
}

U64 Processor::measureCycleRate()
{
#if defined(__x86_64__) || defined(__i386__)
   // The counter runs at a constant rate whether the processor works or
   // waits. Over 5 ms, end readings good to a microsecond leave the rate
   // within about 1 MHz, well below the 10 MHz steps of the printed rate.
   constexpr S64 minimumSpan = 5000000;
   const S64 waited = rawNanoseconds() - sLoadReading.nanoseconds;
   if (waited < minimumSpan) {
      timespec rest{0, long(minimumSpan - waited)};
      while (nanosleep(&rest, &rest) != 0) {
      }
   }
   const CounterReading now = pairedReading();
   const S64 span = now.nanoseconds - sLoadReading.nanoseconds;
   return span > 0 ? U64(F64(now.cycles - sLoadReading.cycles) * 1e9 / F64(span)) : 0;
#else
   return 0;
#endif
}
