#include "core/iTickable.h"

#include "base/tVector.h"

namespace
{
// The clock starts at 0 and only moves forward; ticks sit on multiples of
// 32 ms of accumulated time.
U32 gAccumulatedMs = 0;
U32 gLastTickMs = 0;
U32 gLastRemainderMs = 0;

Vector<ITickable*>& tickList()
{
   static Vector<ITickable*>* list = new Vector<ITickable*>();
   return *list;
}
}

ITickable::ITickable()
{
   tickList().push_back(this);
}

ITickable::~ITickable()
{
   auto& list = tickList();
   const S32 index = list.find_next(this);
   if (index >= 0)
      list.erase(U32(index));
}

bool ITickable::advanceAll(U32 timeDelta)
{
   auto& list = tickList();
   const U32 target = gAccumulatedMs + timeDelta;
   const U32 targetTick = (target + TickMs - 1) & ~(TickMs - 1);
   const bool tickDue = targetTick - gLastTickMs >= TickMs;

   // Objects may join or leave the list from inside these calls, so it is
   // walked by position and its size re-read at every step.
   if (gLastRemainderMs != 0 && tickDue)
      for (U32 i = 0; i < list.size(); ++i)
         if (list[i]->isProcessingTicks())
            list[i]->interpolateTick(0.0f);

   while (gLastTickMs != targetTick) {
      for (U32 i = 0; i < list.size(); ++i)
         if (list[i]->isProcessingTicks())
            list[i]->processTick();
      gLastTickMs += TickMs;
   }

   gLastRemainderMs = (0u - target) & (TickMs - 1);
   const F32 delta = F32(gLastRemainderMs) / F32(TickMs);
   for (U32 i = 0; i < list.size(); ++i)
      if (list[i]->isProcessingTicks())
         list[i]->interpolateTick(delta);

   const F32 seconds = F32(timeDelta) / 1000.0f;
   for (U32 i = 0; i < list.size(); ++i)
      list[i]->advanceTime(seconds);

   gAccumulatedMs = target;
   return tickDue;
}

U32 ITickable::timeToNextTick()
{
   if (tickList().empty())
      return NoTickDue;
   // The tick at lastTick was processed ahead, as soon as the clock passed
   // the one before it; the next one comes once the clock passes lastTick.
   return gLastTickMs - gAccumulatedMs + 1;
}
