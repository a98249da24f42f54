#pragma once
// Clocks, the calendar, sleeping and the two ways the process ends.
#include "base/types.h"

namespace Platform
{
struct LocalTime
{
   U8 sec;
   U8 min;
   U8 hour;
   U8 month;    ///< 0 to 11
   U8 monthday; ///< 1 to 31
   U8 weekday;  ///< 0 is Sunday
   U16 year;    ///< years since 1900
   U16 yearday; ///< 0 to 365
   bool isdst;
};

/// The virtual clock: milliseconds moved only by advanceTime.
U32 getVirtualMilliseconds();
void advanceTime(U32 delta);

/// Monotonic milliseconds (wraps like any 32-bit tick count).
U32 getRealMilliseconds();
/// A monotonic counter and its ticks per second.
S64 getPerformanceCounter();
S64 getPerformanceFrequency();

/// Calendar seconds since 1970 (UTC).
U32 getTime();
/// Fills the record from the current calendar time; returns the daylight-saving flag.
bool getLocalTime(LocalTime& lt);
/// The same for a given calendar time in seconds since 1970.
bool getLocalTimeAt(S64 calendarSeconds, LocalTime& lt);

/// Suspends the calling thread.
void sleep(U32 ms);

/// Asks the message loop to quit; the loop turns the request into a quit event.
void postQuitMessage(S32 exitCode);
/// Taken once by the message loop: true when a quit was asked, with its exit code.
bool consumeQuitRequest(S32& exitCode);
/// Main thread: whether the player asked from outside the game for it to stop
/// (Ctrl-C, a terminating signal, the window's close button) and the message
/// loop has not taken that as its quit yet. A script that keeps the thread
/// busy keeps the loop from looking, so the interpreter asks this now and
/// then; with a window open it also looks at the window's waiting events,
/// at most every StopLookMs.
bool stopRequested();
/// Main thread: the game was asked to quit (quit(), a stop from outside as
/// stopRequested sees it) and the message loop has not taken the request
/// yet. From then on no queued event runs and nothing more is drawn.
bool quitRequested();
enum
{
   StopLookMs = 100,
};
/// Ends the process at once, without any shut-down.
[[noreturn]] void forceShutdown(S32 exitCode);
}
