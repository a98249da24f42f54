#pragma once
// Objects that advance in fixed 32 ms ticks, interpolate between ticks for
// drawing, and also see the real time of every time event. Construction
// enters an object in the global tick list; destruction takes it out.
#include "base/types.h"

class ITickable
{
public:
   /// Milliseconds in one fixed tick.
   static constexpr U32 TickMs = 32;

   ITickable();
   virtual ~ITickable();

   /// `delta` is the fraction of a tick (0 to 31/32) by which the drawn state
   /// lies before the last processed tick.
   virtual void interpolateTick(F32 delta) = 0;
   /// One fixed 32 ms step.
   virtual void processTick() = 0;
   /// The elapsed time of the event, in seconds.
   virtual void advanceTime(F32 timeDelta) = 0;

   bool isProcessingTicks() const { return mProcessTicks; }
   void setProcessTicks(bool process) { mProcessTicks = process; }

   /// Advances every registered object by `timeDelta` milliseconds; true
   /// when at least one tick was processed.
   static bool advanceAll(U32 timeDelta);

   /// Milliseconds of advance until the next tick is processed (1 to 32);
   /// NoTickDue while no object is registered.
   static U32 timeToNextTick();
   static constexpr U32 NoTickDue = 0xFFFFFFFFu;

private:
   // Concrete classes decide in their own constructors.
   bool mProcessTicks;
};
