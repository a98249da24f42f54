/*
 * Implements the engine's mutexes as recursive pthread mutexes on the heap, passed around as void
 * pointers; the caller owns what create returns until destroy.
 */
#include <pthread.h>

#include "base/platformAssert.h"
#include "platform/platformMutex.h"

void* Mutex::create()
{
   pthread_mutex_t* mutex = new pthread_mutex_t;
   pthread_mutexattr_t attr;
   pthread_mutexattr_init(&attr);
   pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
   pthread_mutex_init(mutex, &attr);
   pthread_mutexattr_destroy(&attr);
   return mutex;
}

void Mutex::destroy(void* mutex)
{
   AssertFatal(mutex, "Mutex::destroy: no mutex");
   pthread_mutex_t* m = static_cast<pthread_mutex_t*>(mutex);
   pthread_mutex_destroy(m);
   delete m;
}

// The owning thread may lock again, and each success needs its own unlock. Without `block`, a
// mutex held elsewhere gives false at once.
bool Mutex::lock(void* mutex, bool block)
{
   pthread_mutex_t* m = static_cast<pthread_mutex_t*>(mutex);
   if (block)
      return pthread_mutex_lock(m) == 0;
   return pthread_mutex_trylock(m) == 0;
}

void Mutex::unlock(void* mutex)
{
   pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex));
}
