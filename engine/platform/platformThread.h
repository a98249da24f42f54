#pragma once
// A function run once per start on a system thread of its own.
//
// A class that overrides run must construct with start false and call start
// itself, and join in its own destructor: the base class cannot reach the
// derived run before construction ends or after destruction begins.
#include "base/types.h"

typedef S32 (*ThreadRunFunction)(void* parameter);

class Thread
{
public:
   Thread(ThreadRunFunction func = nullptr, void* arg = nullptr, bool startThread = true);
   /// Waits for a running thread, then frees its state.
   virtual ~Thread();
   /// Calls the run function with arg when one is set; 0 otherwise.
   virtual S32 run(void* arg = nullptr);

   /// Starts the system thread unless it is already running.
   void start();
   /// Waits until a running thread's run has returned.
   void join();
   bool isAlive();

   struct State;

private:
   State* mState;
};
