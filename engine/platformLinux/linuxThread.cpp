#include <pthread.h>

#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"

// The gate semaphore is held from start until run has returned, so its count
// tells whether the thread is running; the worker gives it back itself.
struct Thread::State
{
   ThreadRunFunction runFunction = nullptr;
   void* arg = nullptr;
   Thread* owner = nullptr;
   void* gate = nullptr;
   pthread_t handle{};
   bool joinable = false;
};

namespace
{
void* threadEntry(void* param)
{
   Thread::State* state = static_cast<Thread::State*>(param);
   state->owner->run(state->arg);
   Semaphore::release(state->gate);
   return nullptr;
}
}

Thread::Thread(ThreadRunFunction func, void* arg, bool startThread)
{
   mState = new State;
   mState->runFunction = func;
   mState->arg = arg;
   mState->owner = this;
   mState->gate = Semaphore::create(1);
   if (startThread)
      start();
}

Thread::~Thread()
{
   join();
   Semaphore::destroy(mState->gate);
   delete mState;
}

S32 Thread::run(void* arg)
{
   if (mState->runFunction)
      return mState->runFunction(arg);
   return 0;
}

void Thread::start()
{
   if (isAlive())
      return;
   Semaphore::acquire(mState->gate, true);
   // A previous run has returned; reap its system thread before the next one.
   if (mState->joinable) {
      pthread_join(mState->handle, nullptr);
      mState->joinable = false;
   }
   if (pthread_create(&mState->handle, nullptr, threadEntry, mState) == 0)
      mState->joinable = true;
   else
      Semaphore::release(mState->gate);
}

void Thread::join()
{
   if (!mState->joinable || pthread_equal(mState->handle, pthread_self()))
      return;
   pthread_join(mState->handle, nullptr);
   mState->joinable = false;
}

bool Thread::isAlive()
{
   if (Semaphore::acquire(mState->gate, false)) {
      Semaphore::release(mState->gate);
      return false;
   }
   return true;
}
