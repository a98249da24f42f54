#pragma once
// Room on the native stack for work that descends one call per level of what
// it reads (the script compiler, through a statement nested thousands of
// levels deep), whatever the calling thread has left: the work runs on the
// calling thread, on a stack reserved for it.
#include <cstddef>

namespace Platform
{
/// Calls `work(data)` on the calling thread with at least `bytes` of stack
/// below it: a stack of its own, reserved once and kept (its pages are taken
/// only as deep as work has reached). Called again from inside work, or
/// where no stack can be reserved, it runs the work where it is.
void runWithStack(std::size_t bytes, void (*work)(void*), void* data);
}
