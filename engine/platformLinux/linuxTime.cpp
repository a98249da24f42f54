/*
 * Keeps the engine's virtual clock and reads the system's real ones. Virtual time moves only when
 * advanceTime adds to it; real milliseconds and the performance counter share the monotonic clock,
 * which setting the date does not move. getTime and getLocalTime read the wall clock instead.
 */
#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/platformTime.h"

namespace
{
std::atomic<U32> sVirtualMilliseconds{0};

timespec monotonicNow()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return ts;
}
}

U32 Platform::getVirtualMilliseconds()
{
   return sVirtualMilliseconds.load(std::memory_order_relaxed);
}

void Platform::advanceTime(U32 delta)
{
   sVirtualMilliseconds.fetch_add(delta, std::memory_order_relaxed);
}

U32 Platform::getRealMilliseconds()
{
   timespec ts = monotonicNow();
   // Wraps to 0 after about 49.7 days, so subtract in U32: 5 - 4294967290 gives 11.
   return U32(U64(ts.tv_sec) * 1000u + U64(ts.tv_nsec) / 1000000u);
}

S64 Platform::getPerformanceCounter()
{
   timespec ts = monotonicNow();
   return S64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

S64 Platform::getPerformanceFrequency()
{
   return 1000000000;
}

U32 Platform::getTime()
{
   return U32(std::time(nullptr));
}

bool Platform::getLocalTime(LocalTime& lt)
{
   return getLocalTimeAt(S64(std::time(nullptr)), lt);
}

// Months count from 0 and years from 1900, as in tm. The result tells whether daylight saving
// applies, not success.
bool Platform::getLocalTimeAt(S64 calendarSeconds, LocalTime& lt)
{
   time_t t = time_t(calendarSeconds);
   tm parts{};
   localtime_r(&t, &parts);
   lt.sec = U8(parts.tm_sec);
   lt.min = U8(parts.tm_min);
   lt.hour = U8(parts.tm_hour);
   lt.month = U8(parts.tm_mon);
   lt.monthday = U8(parts.tm_mday);
   lt.weekday = U8(parts.tm_wday);
   lt.year = U16(parts.tm_year);
   lt.yearday = U16(parts.tm_yday);
   lt.isdst = parts.tm_isdst > 0;
   return lt.isdst;
}

void Platform::sleep(U32 ms)
{
   // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
   timespec request{time_t(ms / 1000), long(ms % 1000) * 1000000L};
   timespec remaining;
   // After a signal, only the time left is slept.
   while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
      request = remaining;
}
