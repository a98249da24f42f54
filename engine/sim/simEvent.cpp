#include "sim/simEvent.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "sim/simBase.h"
#include "platform/platformGame.h"
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformTime.h"
#include "base/str.h"
#include "base/memory.h"

DefineConsoleLibrary(simEvent)

namespace
{
/// Firing order: due time, then posting order.
U64 orderKey(const SimEvent* e)
{
   return (U64(e->time) << 32) | e->sequenceCount;
}

struct EventIndex
{
   // A binary heap of the due events' order keys (whose low half is the
   // sequence) in one array: a post is a short sift up and a lookup walks
   // neighbouring memory, not tree nodes scattered over the heap. A
   // cancelled event leaves its key behind; keys whose sequence is no longer
   // indexed are dropped when they come up, or all at once when they are
   // most of the heap.
   std::vector<U64> queue;
   // Events posted during an advance for a time the clock has already
   // reached, in posting order; they join the queue when the advance ends.
   std::map<U32, SimEvent*> held;
   std::unordered_map<U32, SimEvent*> bySequence;
   std::unordered_map<SimObject*, SimEvent*> byObject;
};
// Never destroyed: objects freed during static destruction still cancel
// their events.
EventIndex& sIndex = *new EventIndex;
auto& sEventQueue = sIndex.queue;
auto& sHeldEvents = sIndex.held;
auto& sEventsBySequence = sIndex.bySequence;
auto& sEventsByObject = sIndex.byObject;
U32 sCurrentTime = 0;
U32 sTargetTime = 0;
U32 sNextSequence = 1;
U32 sAdvanceDepth = 0;
void* sQueueLock = nullptr;

struct QueueLock
{
   QueueLock()
   {
      if (sQueueLock)
         Mutex::lock(sQueueLock);
   }
   ~QueueLock()
   {
      if (sQueueLock)
         Mutex::unlock(sQueueLock);
   }
};

SimEvent* findEvent(U32 sequence)
{
   auto found = sEventsBySequence.find(sequence);
   return found == sEventsBySequence.end() ? nullptr : found->second;
}

void pushQueued(SimEvent* e)
{
   sEventQueue.push_back(orderKey(e));
   std::push_heap(sEventQueue.begin(), sEventQueue.end(), std::greater<U64>());
}

void popQueued()
{
   std::pop_heap(sEventQueue.begin(), sEventQueue.end(), std::greater<U64>());
   sEventQueue.pop_back();
}

/// The first due event, dropping the keys of cancelled ones on the way.
SimEvent* firstQueued()
{
   while (!sEventQueue.empty()) {
      if (SimEvent* e = findEvent(U32(sEventQueue.front())); e && !e->held)
         return e;
      popQueued();
   }
   return nullptr;
}

/// Drops the keys cancellations left once they outnumber the live ones.
void dropCancelledKeys()
{
   const size_t live = sEventsBySequence.size() - sHeldEvents.size();
   if (sEventQueue.size() < 2 * live + 1024)
      return;
   auto cancelled = [](U64 key) {
      SimEvent* e = findEvent(U32(key));
      return !e || e->held;
   };
   sEventQueue.erase(std::remove_if(sEventQueue.begin(), sEventQueue.end(), cancelled), sEventQueue.end());
   std::make_heap(sEventQueue.begin(), sEventQueue.end(), std::greater<U64>());
}

void enqueue(SimEvent* e)
{
   if (e->held)
      sHeldEvents.emplace(e->sequenceCount, e);
   else
      pushQueued(e);
   sEventsBySequence.emplace(e->sequenceCount, e);
   SimEvent*& first = sEventsByObject[e->destObject];
   e->previousForObject = nullptr;
   e->nextForObject = first;
   if (first)
      first->previousForObject = e;
   first = e;
}

/// Takes the event out of every index; the caller owns it afterwards.
void unlink(SimEvent* e)
{
   // A queued event's key stays in the heap until it comes up or is dropped.
   if (e->held)
      sHeldEvents.erase(e->sequenceCount);
   sEventsBySequence.erase(e->sequenceCount);
   if (e->nextForObject)
      e->nextForObject->previousForObject = e->previousForObject;
   if (e->previousForObject)
      e->previousForObject->nextForObject = e->nextForObject;
   else if (e->nextForObject)
      sEventsByObject[e->destObject] = e->nextForObject;
   else
      sEventsByObject.erase(e->destObject);
   e->nextForObject = e->previousForObject = nullptr;
}

void destroyAll()
{
   for (auto& entry : sEventsBySequence)
      delete entry.second;
   sEventQueue.clear();
   sHeldEvents.clear();
   sEventsBySequence.clear();
   sEventsByObject.clear();
}
}

// ==========================================================================
// Console events
// ==========================================================================
SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject) : mArgc(argc), mOnObject(onObject)
{
   // One block: the pointers, then every text with its terminator.
   dsize_t size = sizeof(char*) * dsize_t(argc > 0 ? argc : 1);
   for (S32 i = 0; i < argc; i++)
      size += Str::length(argv[i]) + 1;
   char* block = new char[size];
   mArgv = reinterpret_cast<char**>(block);
   char* text = block + sizeof(char*) * dsize_t(argc > 0 ? argc : 1);
   for (S32 i = 0; i < argc; i++) {
      mArgv[i] = text;
      Str::copy(text, argv[i]);
      text += Str::length(argv[i]) + 1;
   }
}

SimConsoleEvent::~SimConsoleEvent()
{
   delete[] reinterpret_cast<char*>(mArgv);
}

void SimConsoleEvent::process(SimObject* object)
{
   const char** argv = const_cast<const char**>(mArgv);
   if (mOnObject) {
      Con::execute(object, mArgc, argv);
      return;
   }
   if (mArgc < 1)
      return;
   if (char* sep = Str::findSubstring(mArgv[0], "::")) {
      *sep = 0;
      Namespace* ns = Namespace::find(StringTable->insert(mArgv[0], false));
      Namespace::Entry* entry = ns ? ns->lookup(StringTable->insert(sep + 2, false)) : nullptr;
      if (entry)
         entry->execute(mArgc, argv, &gInterpreterState);
      return;
   }
   Con::executeFunction(mArgc, argv);
}

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject, WaitRecord* wait)
   : SimConsoleEvent(argc, argv, onObject), mWait(wait)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   // Dropped without running (cancelled, or the Sim shut down): the caller
   // must not wait for ever.
   if (mWait)
      Semaphore::release(mWait->semaphore);
}

void SimConsoleThreadExecEvent::process(SimObject*)
{
   const char** argv = const_cast<const char**>(mArgv);
   const char* result = "";
   if (mOnObject) {
      if (SimObject* target = Sim::findObject(mWait ? mWait->objectId : 0))
         result = Con::execute(target, mArgc, argv);
   } else
      result = Con::executeFunction(mArgc, argv);
   if (mWait) {
      mWait->result = Str::duplicate(result ? result : "");
      Semaphore::release(mWait->semaphore);
      mWait = nullptr;
   }
}

const char* Sim::callOnMainThread(SimObject* object, S32 argc, const char** argv)
{
   thread_local std::string result;
   SimConsoleThreadExecEvent::WaitRecord wait{Semaphore::create(0), nullptr, object ? object->getId() : 0};
   auto* event = new SimConsoleThreadExecEvent(argc, argv, object != nullptr, &wait);
   bool posted = false;
   {
      QueueLock lock;
      posted = Sim::getRootGroup() != nullptr;
      if (posted)
         Sim::postEvent(Sim::getRootGroup(), event, sCurrentTime);
   }
   if (posted) {
      // The main loop may be idle until its next due time.
      Platform::wakeIdleWait();
      Semaphore::acquire(wait.semaphore);
   }
   else {
      // Nothing will run it; its destructor releases the (unwaited) semaphore.
      delete event;
   }
   Semaphore::destroy(wait.semaphore);
   result = wait.result ? wait.result : "";
   Memory::release(wait.result);
   return result.c_str();
}

// ==========================================================================
// The queue
// ==========================================================================
void Sim::initEventQueue()
{
   destroyAll();
   sCurrentTime = 0;
   sTargetTime = 0;
   sNextSequence = 1;
   sAdvanceDepth = 0;
   if (!sQueueLock)
      sQueueLock = Mutex::create();
}

void Sim::shutdownEventQueue()
{
   {
      QueueLock lock;
      destroyAll();
   }
   Mutex::destroy(sQueueLock);
   sQueueLock = nullptr;
}

U32 Sim::postEvent(SimObject* destination, SimEvent* event, U32 time)
{
   QueueLock lock;
   event->time = time;
   event->startTime = sCurrentTime;
   event->destObject = destination;
   if (!destination) {
      delete event;
      return 0;
   }
   event->sequenceCount = sNextSequence++;
   // The clock never goes back: an event posted for a time it has passed is
   // due now. During an advance it waits for the advance to end, so that one
   // posting itself again with no delay cannot keep the advance, and the main
   // loop, going forever.
   event->held = false;
   if (time <= sCurrentTime) {
      event->time = sCurrentTime;
      event->held = sAdvanceDepth > 0;
   }
   enqueue(event);
   return event->sequenceCount;
}

void Sim::cancelEvent(U32 sequence)
{
   QueueLock lock;
   if (SimEvent* e = findEvent(sequence)) {
      unlink(e);
      delete e;
      dropCancelledKeys();
   }
}

void Sim::cancelPendingEvents(SimObject* object)
{
   QueueLock lock;
   auto found = sEventsByObject.find(object);
   while (found != sEventsByObject.end()) {
      SimEvent* e = found->second;
      unlink(e);
      delete e;
      found = sEventsByObject.find(object);
   }
   dropCancelledKeys();
}

bool Sim::isEventPending(U32 sequence)
{
   QueueLock lock;
   return findEvent(sequence) != nullptr;
}

U32 Sim::getEventTimeLeft(U32 sequence)
{
   QueueLock lock;
   SimEvent* e = findEvent(sequence);
   return e ? e->time - sCurrentTime : 0;
}

U32 Sim::getScheduleDuration(U32 sequence)
{
   // The index may be rehashed by another thread's post.
   QueueLock lock;
   SimEvent* e = findEvent(sequence);
   return e ? e->time - e->startTime : 0;
}

U32 Sim::getTimeSinceStart(U32 sequence)
{
   QueueLock lock;
   SimEvent* e = findEvent(sequence);
   return e ? sCurrentTime - e->startTime : 0;
}

void Sim::advanceToTime(U32 target)
{
   QueueLock lock;
   {
      // Objects deleted by the events are freed only once the pass is over.
      DeleteGuard guard;
      sTargetTime = target;
      sAdvanceDepth++;
      while (SimEvent* e = firstQueued()) {
         // A game asked to quit runs nothing more of what it queued.
         if (e->time > target || Platform::quitRequested())
            break;
         popQueued();
         unlink(e);
         sCurrentTime = e->time;
         if (!e->destObject->isDeleted())
            e->process(e->destObject);
         delete e;
      }
      sCurrentTime = target;
      if (--sAdvanceDepth == 0) {
         // What was held runs first in the next advance, at the time this one
         // reached, in the order it was posted.
         while (!sHeldEvents.empty()) {
            SimEvent* e = sHeldEvents.begin()->second;
            sHeldEvents.erase(sHeldEvents.begin());
            e->held = false;
            e->time = sCurrentTime;
            pushQueued(e);
         }
      }
   }
}

void Sim::advanceTime(U32 ms)
{
   advanceToTime(getCurrentTime() + ms);
}

U32 Sim::getCurrentTime()
{
   QueueLock lock;
   return sCurrentTime;
}

U32 Sim::getTargetTime()
{
   return sTargetTime;
}

bool Sim::getNextEventTime(U32& time)
{
   QueueLock lock;
   if (!sHeldEvents.empty()) {
      time = sCurrentTime;
      return true;
   }
   SimEvent* first = firstQueued();
   if (!first)
      return false;
   time = first->time;
   return true;
}

U32 Sim::scheduleDelay(const char* text)
{
   // Whole milliseconds, truncated toward zero; a negative, huge or invalid
   // delay would otherwise wrap the unsigned due time.
   F64 delay = Str::toFloat(text);
   if (!(delay > 0.0))
      return 0;
   if (delay >= F64(MaxScheduleDelay))
      return MaxScheduleDelay;
   return U32(delay);
}

// ==========================================================================
// Script functions and the schedule method
// ==========================================================================
ConsoleFunction(cancel, void, 2, 2, "cancel(eventId)")
{
   Sim::cancelEvent(U32(Str::toInt(argv[1])));
}

ConsoleFunction(isEventPending, bool, 2, 2, "isEventPending(%scheduleId);")
{
   return Sim::isEventPending(U32(Str::toInt(argv[1])));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2,
                "getEventTimeLeft(scheduleId) Get the time left in ms until this event will trigger.")
{
   return S32(Sim::getEventTimeLeft(U32(Str::toInt(argv[1]))));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2, "getScheduleDuration(%scheduleId);")
{
   return S32(Sim::getScheduleDuration(U32(Str::toInt(argv[1]))));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2, "getTimeSinceStart(%scheduleId);")
{
   return S32(Sim::getTimeSinceStart(U32(Str::toInt(argv[1]))));
}

ConsoleFunction(schedule, S32, 4, 0, "schedule(time, refobject|0, command, <arg1...argN>)")
{
   U32 delay = Sim::scheduleDelay(argv[1]);
   SimObject* reference = Sim::findObject(argv[2]);
   if (!reference) {
      if (argv[2][0] != '0')
         return 0;
      reference = Sim::getRootGroup();
   }
   SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
   return S32(Sim::postEvent(reference, event, Sim::getCurrentTime() + delay));
}

ConsoleFunctionGroupEnd(SimFunctions);

ConsoleMethod(SimObject, schedule, S32, 4, 0, "object.schedule(time, command, <arg1...argN>);")
{
   U32 delay = Sim::scheduleDelay(argv[2]);
   Vector<const char*> call;
   call.push_back(argv[3]);
   call.push_back(object->getIdString());
   for (S32 i = 4; i < argc; i++)
      call.push_back(argv[i]);
   SimConsoleEvent* event = new SimConsoleEvent(S32(call.size()), call.address(), true);
   return S32(Sim::postEvent(object, event, Sim::getCurrentTime() + delay));
}
