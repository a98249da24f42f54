#pragma once
// Stand-in for the Sim until the object model exists: start, stop and the
// clock the time event drives. The Sim's own start-up and event queue
// replace this file.
#include "platform/types.h"

namespace Sim
{
void init();
void shutdown();
/// Moves Sim time on by `delta` milliseconds.
void advanceTime(U32 delta);
/// Milliseconds of Sim time since the game started.
U32 getCurrentTime();
}
