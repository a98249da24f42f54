/*
 * Counting semaphores on POSIX ones: create returns a heap-allocated sem_t as an opaque pointer,
 * which acquire and release work on until destroy frees it.
 */
#include <cerrno>
#include <climits>
#include <semaphore.h>

#include "base/platformAssert.h"
#include "platform/platformSemaphore.h"

void* Semaphore::create(U32 initialCount)
{
   sem_t* sem = new sem_t;
   // sem_init refuses a count above SEM_VALUE_MAX, so a larger one is cut to it.
   unsigned value = initialCount > SEM_VALUE_MAX ? SEM_VALUE_MAX : initialCount;
   sem_init(sem, 0, value);
   return sem;
}

void Semaphore::destroy(void* semaphore)
{
   AssertFatal(semaphore, "Semaphore::destroy: no semaphore");
   sem_t* sem = static_cast<sem_t*>(semaphore);
   sem_destroy(sem);
   delete sem;
}

bool Semaphore::acquire(void* semaphore, bool block)
{
   sem_t* sem = static_cast<sem_t*>(semaphore);
   if (!block) {
      // EINTR says nothing of the count, so the call repeats; other errors return false.
      while (sem_trywait(sem) != 0)
         if (errno != EINTR)
            return false;
      return true;
   }
   while (sem_wait(sem) != 0)
      if (errno != EINTR)
         return false;
   return true;
}

void Semaphore::release(void* semaphore)
{
   sem_post(static_cast<sem_t*>(semaphore));
}
