#pragma once
// A script-created object that copies console output at or above its level
// into a file of its own, independently of the console log. All loggers share
// one console consumer, which hands each line to the attached loggers in the
// order they attached.
#include "sim/simBase.h"
#include "core/fileStream.h"

class ConsoleLogger : public SimObject
{
   typedef SimObject Parent;

public:
   ConsoleLogger() = default;
   ~ConsoleLogger() override;
   DECLARE_CONOBJECT(ConsoleLogger);
   static void declareFields();

   /// (file name [, append])
   bool processArguments(S32 argc, const char** argv) override;
   /// A deleted logger stops at once, even when freeing it waits for the
   /// script that deleted it to return.
   void onRemove() override;

   /// Adds the shared consumer the first time; always true.
   static bool init();
   bool attach();
   bool detach();
   void log(const char* text);

   bool isAttached() const { return mAttached; }
   S32 getLevel() const { return mLevel; }

private:
   static void logCallback(U32 level, const char* text);

   bool mAttached = false;
   FileStream mStream;
   bool mAppend = false;
   InternedString mFilename = nullptr;
   S32 mLevel = 0;
};
