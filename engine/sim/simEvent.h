#pragma once
// The timed event queue: events addressed to Sim objects, run in due-time
// order as the simulation clock advances.
#include "sim/simDictionary.h"

class SimEvent
{
public:
   // The other events addressed to the same object, so that an object's
   // removal finds its own events without walking the queue.
   SimEvent* nextForObject = nullptr;
   SimEvent* previousForObject = nullptr;
   U32 startTime = 0;
   U32 time = 0;
   U32 sequenceCount = 0;
   SimObject* destObject = nullptr;
   /// Posted during an advance for a time the clock had reached: it waits
   /// for the advance to end.
   bool held = false;

   virtual ~SimEvent() = default;
   virtual void process(SimObject* object) = 0;
};

/// A script call to make later: a function, or a method when on-object is set.
class SimConsoleEvent : public SimEvent
{
protected:
   S32 mArgc;
   char** mArgv;
   bool mOnObject;

public:
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;
   void process(SimObject* object) override;
};

/// A call handed over from another thread; the caller waits for its result.
class SimConsoleThreadExecEvent : public SimConsoleEvent
{
public:
   struct WaitRecord
   {
      void* semaphore;
      char* result;
      SimObjectId objectId;
   };

   SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject, WaitRecord* wait);
   ~SimConsoleThreadExecEvent() override;
   void process(SimObject* object) override;

private:
   WaitRecord* mWait;
};

namespace Sim
{
enum
{
   MaxScheduleDelay = 0x7FFFFFFF,
};
U32 getCurrentTime();

U32 postEvent(SimObject* destination, SimEvent* event, U32 time);
inline U32 postEvent(SimObjectId destination, SimEvent* event, U32 time)
{
   return postEvent(findObject(destination), event, time);
}
inline U32 postCurrentEvent(SimObject* destination, SimEvent* event)
{
   return postEvent(destination, event, getCurrentTime());
}
void cancelEvent(U32 sequence);
void cancelPendingEvents(SimObject* object);
bool isEventPending(U32 sequence);
U32 getEventTimeLeft(U32 sequence);
U32 getScheduleDuration(U32 sequence);
U32 getTimeSinceStart(U32 sequence);
void advanceToTime(U32 target);
void advanceTime(U32 ms);
U32 getTargetTime();
/// The time the first queued event is due; false when none is queued.
bool getNextEventTime(U32& time);
/// A schedule delay text in whole milliseconds: truncated toward zero and
/// clamped to [0, MaxScheduleDelay].
U32 scheduleDelay(const char* text);

// Queue start-up and shut-down (part of Sim::init and Sim::shutdown).
void initEventQueue();
void shutdownEventQueue();
/// Runs a script call of another thread on the main thread: a function
/// (`object` null) or a method of `object`. Waits for its result.
const char* callOnMainThread(SimObject* object, S32 argc, const char** argv);
}
