#include "sim/simHooks.h"

// To be replaced by the Sim: no objects and no timed events yet, only time.
namespace
{
U32 sCurrentTime = 0;
}

void Sim::init()
{
   sCurrentTime = 0;
}

void Sim::shutdown() {}

void Sim::advanceTime(U32 delta)
{
   sCurrentTime += delta;
}

U32 Sim::getCurrentTime()
{
   return sCurrentTime;
}
