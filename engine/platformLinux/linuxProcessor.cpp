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
   if (__get_cpuid_max(0x80000000, nullptr) > 0x80000000 && __get_cpuid(0x80000001, &a, &b, &c, &d))
      probe.features |= d & 0x80000000u;
#endif
   return probe;
}

U64 Processor::timeCyclesOverOneSecond()
{
#if defined(__x86_64__) || defined(__i386__)
   // The time-stamp counter runs at a constant rate whether the processor
   // works or waits, so one second of sleep times it as well as a busy loop.
   timespec start, now;
   clock_gettime(CLOCK_MONOTONIC, &start);
   const U64 first = __rdtsc();
   timespec wait{1, 0};
   while (nanosleep(&wait, &wait) != 0) {
   }
   clock_gettime(CLOCK_MONOTONIC, &now);
   const U64 last = __rdtsc();
   const F64 seconds = F64(now.tv_sec - start.tv_sec) + F64(now.tv_nsec - start.tv_nsec) / 1e9;
   return seconds > 0.0 ? U64(F64(last - first) / seconds) : 0;
#else
   return 0;
#endif
}
