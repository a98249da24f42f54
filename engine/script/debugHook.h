#pragma once
// What the interpreter tells a script debugger: script frames entered and
// left, breakpoint words reached, and code blocks whose break lists were
// (re)built. A debugger installs itself while it exists; without one the
// interpreter only steps over breakpoint words.
#include "base/types.h"
#include "script/callWatch.h"

class CodeBlock;

class DebugHook
{
public:
   virtual ~DebugHook() = default;

   /// A script run that pushed a frame of its own starts or ends.
   virtual void enterFrame() = 0;
   virtual void leaveFrame() = 0;
   /// The interpreter reached an armed line of `code`.
   virtual void stopHook(CodeBlock* code, U32 line) = 0;
   /// `code`'s break list was (re)built: breakpoints waiting for its file can be set.
   virtual void onFileLoaded(CodeBlock* code) = 0;

   static DebugHook* installed() { return smInstalled; }
   /// The installed debugger while it wants enterFrame/leaveFrame (a step
   /// over or out is under way); null otherwise, so calls pay nothing.
   static DebugHook* watchingFrames() { return smWatchFrames ? smInstalled : nullptr; }
   static void watchFrames(bool on)
   {
      smWatchFrames = on;
      CallWatch::set(CallWatch::DebugFrames, on && smInstalled);
   }
   /// Installs the one debugger; null removes it.
   static void install(DebugHook* hook);

private:
   static DebugHook* smInstalled;
   static bool smWatchFrames;
};
