#include "sim/consoleLogger.h"

#include "script/consoleConstructor.h"
#include "script/consoleTypes.h"
#include "script/scriptFiles.h"
#include "base/str.h"

DefineConsoleLibrary(consoleLogger)

IMPLEMENT_CONOBJECT(ConsoleLogger);

namespace
{
const EnumTable::Enums logLevelEnums[] = {
   {0, "normal"},
   {1, "warning"},
   {2, "error"},
};
const EnumTable logLevelTable(3, logLevelEnums);

Vector<ConsoleLogger*>& attachedLoggers()
{
   static Vector<ConsoleLogger*> loggers;
   return loggers;
}

bool sConsumerAdded = false;
}

void ConsoleLogger::declareFields()
{
   addGroup("Logging");
   addField("level", TypeEnum, Offset(mLevel, ConsoleLogger), 1, &logLevelTable);
   endGroup("Logging");
}

ConsoleLogger::~ConsoleLogger()
{
   detach();
}

void ConsoleLogger::onRemove()
{
   detach();
   Parent::onRemove();
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   mAppend = argc == 2 ? Str::toBool(argv[1]) : false;
   mFilename = fieldText(argv[0]);
   init();
   attach();
   return true;
}

bool ConsoleLogger::init()
{
   if (!sConsumerAdded) {
      Con::addConsumer(&logCallback);
      sConsumerAdded = true;
   }
   return true;
}

bool ConsoleLogger::attach()
{
   if (!mFilename || !*mFilename) {
      Con::errorf("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   if (!init()) {
      Con::errorf("ConsoleLogger failed to initalize.");
      return false;
   }
   if (mAttached)
      return false;

   // Opened as every other writer opens its file: the folders on the way are
   // made, and a name that cannot be written gets a line saying why (the
   // logger stays attached all the same, writing nothing). A log may lie at
   // the top of the game's folder, as console.log does.
   char path[1024];
   const File::AccessMode mode = mAppend ? File::WriteAppend : File::Write;
   if (ScriptFiles::confinedPathOrWarn(path, sizeof(path), mFilename, "ConsoleLogger") &&
       ScriptFiles::openAnywhereForWrite(mStream, path, mode) &&
       mAppend)
      mStream.setPosition(mStream.getStreamSize());
   attachedLoggers().push_back(this);
   mAttached = true;
   return true;
}

bool ConsoleLogger::detach()
{
   if (!mAttached)
      return false;
   mStream.close();
   Vector<ConsoleLogger*>& loggers = attachedLoggers();
   for (U32 i = 0; i < loggers.size(); i++)
      if (loggers[i] == this) {
         loggers.erase(i);
         break;
      }
   mAttached = false;
   return true;
}

void ConsoleLogger::log(const char* text)
{
   if (!sConsumerAdded && !init()) {
      Con::errorf("I don't know how this happened, but log called on this without it being initialized");
      return;
   }
   mStream.writeLine(reinterpret_cast<const U8*>(text));
   // Each line reaches the file at once, so the log is complete even when the
   // program stops without deleting the logger. A logger that appends keeps
   // each line written whole: one the disk refuses is taken back at the
   // close, never the lines before it.
   mStream.flushKept();
}

void ConsoleLogger::logCallback(U32 level, const char* text)
{
   Vector<ConsoleLogger*>& loggers = attachedLoggers();
   for (U32 i = 0; i < loggers.size(); i++)
      if (S32(level) >= loggers[i]->mLevel)
         loggers[i]->log(text);
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2, "() Attaches this object to the console and begins logging")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2, "() Detaches this object from the console and stops logging")
{
   return object->detach();
}
