#pragma once
// Counting semaphores behind opaque handles. Any thread may release, also one
// that never acquired (a worker thread signals its starter this way).
#include "base/types.h"

class Semaphore
{
public:
   static void* create(U32 initialCount);
   static void destroy(void* semaphore);
   /// block true waits without a time limit and returns true; block false
   /// returns true only when the count was available at once.
   static bool acquire(void* semaphore, bool block = true);
   /// Raises the count by one.
   static void release(void* semaphore);
};
