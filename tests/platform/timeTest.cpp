/*
 * Checks the platform clocks, the conversion to local calendar fields, and the quit and shutdown
 * calls. Clock tests compare differences from a starting reading, since absolute values depend on
 * the process. The time zone and the pending quit request are process-wide, so the tests put back
 * the former and consume the latter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/platformTime.h"

TEST(PlatformTime, VirtualClockMovesOnlyWhenAdvanced)
{
   U32 start = Platform::getVirtualMilliseconds();
   Platform::sleep(5);
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start);
   Platform::advanceTime(32);
   Platform::advanceTime(1);
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start + 33);
}

TEST(PlatformTime, RealClocksAdvanceAcrossSleep)
{
   U32 ms = Platform::getRealMilliseconds();
   S64 counter = Platform::getPerformanceCounter();
   Platform::sleep(25);
   U32 elapsed = Platform::getRealMilliseconds() - ms;
   EXPECT_GE(elapsed, 25u);
   S64 ticks = Platform::getPerformanceCounter() - counter;
   // Multiplying before dividing keeps the milliseconds: at 1000000 ticks a second, 25000 ticks
   // give 25.
   EXPECT_GE(ticks * 1000 / Platform::getPerformanceFrequency(), 25);
}

TEST(PlatformTime, CalendarTimeIsUnixSeconds)
{
   // Read first, so got can equal now or be a second later if the clock ticks between the calls.
   S64 now = S64(std::time(nullptr));
   S64 got = S64(Platform::getTime());
   EXPECT_LE(got - now, 1);
   EXPECT_GE(got - now, 0);
}

TEST(PlatformTime, LocalTimeFields)
{
   const char* oldTz = std::getenv("TZ");
   // Copied because setenv may invalidate the pointer getenv returned.
   std::string saved = oldTz ? oldTz : "";
   setenv("TZ", "UTC0", 1);
   tzset();

   Platform::LocalTime lt;
   EXPECT_FALSE(Platform::getLocalTimeAt(946684800, lt)); // 2000-01-01 00:00:00
   EXPECT_EQ(lt.sec, 0);
   EXPECT_EQ(lt.min, 0);
   EXPECT_EQ(lt.hour, 0);
   EXPECT_EQ(lt.month, 0);
   EXPECT_EQ(lt.monthday, 1);
   EXPECT_EQ(lt.weekday, 6); // a Saturday
   // Years count from 1900 and months from 0.
   EXPECT_EQ(lt.year, 100);
   EXPECT_EQ(lt.yearday, 0);

   // The last day of a leap year is day 365.
   Platform::getLocalTimeAt(1735689598, lt);
   EXPECT_EQ(lt.yearday, 365);
   EXPECT_EQ(lt.month, 11);
   EXPECT_EQ(lt.hour, 23);
   EXPECT_EQ(lt.sec, 58);

   // Daylight saving is reported both in the record and as the result.
   setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
   tzset();
   EXPECT_TRUE(Platform::getLocalTimeAt(1719835200, lt)); // 2024-07-01 12:00 UTC
   EXPECT_TRUE(lt.isdst);
   // CET-1 means one hour ahead of UTC, and summer time adds another: 12 + 2 = 14.
   EXPECT_EQ(lt.hour, 14);

   if (oldTz)
      setenv("TZ", saved.c_str(), 1);
   else
      unsetenv("TZ");
   tzset();
}

TEST(PlatformProcess, QuitRequestIsTakenOnceWithItsCode)
{
   S32 code = -5;
   EXPECT_FALSE(Platform::consumeQuitRequest(code));
   // A refused request leaves the caller's value untouched.
   EXPECT_EQ(code, -5);
   Platform::postQuitMessage(3);
   EXPECT_TRUE(Platform::consumeQuitRequest(code));
   EXPECT_EQ(code, 3);
   EXPECT_FALSE(Platform::consumeQuitRequest(code));
}

namespace
{
struct ExitWitness
{
   ~ExitWitness() { std::fprintf(stderr, "destructor ran\n"); }
};
}

TEST(PlatformProcessDeathTest, ForceShutdownExitsAtOnceWithCode)
{
   // A normal exit would destroy the static witness and print to stderr, so the empty-output
   // pattern proves that static destructors were skipped.
   EXPECT_EXIT(
      {
         static ExitWitness witness;
         Platform::forceShutdown(4);
      },
      ::testing::ExitedWithCode(4), "^$");
}
