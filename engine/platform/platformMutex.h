#pragma once
// Recursive locks behind opaque handles: the owning thread may lock again and
// must unlock once per successful lock.

class Mutex
{
public:
   /// A new unlocked mutex; free it with destroy.
   static void* create();
   static void destroy(void* mutex);
   /// block true waits and returns true; block false returns at once, true
   /// only when the lock was taken (always for the owning thread).
   static bool lock(void* mutex, bool block = true);
   static void unlock(void* mutex);
};
