#pragma once
// The engine's one output path: every module prints through Con::printf,
// warnf and errorf. Lines go to the registered consumers, to the terminal, to
// the in-memory log buffer and, when a log mode is set, to "console.log".
// Nothing here knows the script engine, so the lowest layers can report too.
#include <cstdarg>
#include <cstdio>

#include "base/types.h"

/// One line of the in-memory log, and the level/type values every message carries.
struct ConsoleLogEntry
{
   enum Level
   {
      Normal = 0,
      Warning = 1,
      Error = 2,
   };
   enum Type
   {
      General = 0,
      Assert = 1,
      Script = 2,
   };
   Level mLevel;
   Type mType;
   const char* mString;
};

namespace Con
{
/// An output consumer sees every printed line with its level.
typedef void (*ConsumerCallback)(U32 level, const char* line);

enum Constants
{
   MaxLineLength = 4096,
   MaxExecuteArgs = 128,
};

void printMessage(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* format, va_list args);
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warnf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warnfType(ConsoleLogEntry::Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void errorfType(ConsoleLogEntry::Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));

void addConsumer(ConsumerCallback consumer);
void removeConsumer(ConsumerCallback consumer);

/// Echo of every printed line to the terminal (standard output). On by default.
void setTerminalEcho(bool enabled);
/// Where the terminal's lines go instead of standard output (the console
/// window, while it is shown); null for standard output again.
typedef void (*TerminalWriter)(const char* line);
void setTerminalWriter(TerminalWriter writer);

/// A message printed again and again reaches the terminal and the log file
/// only its first three times in a row; the further copies are counted, and
/// "(the line above was repeated N more times)" is written there once a
/// different message comes or this is called (when the output ends).
void endRepeatedLine();

/// Spaces put in front of every printed line (the script trace's call depth).
void setPrintIndent(U32 spaces);

/// 0 no log file; 1 opened, appended to and closed for every line; 2 kept
/// open from the first line. Adding 4 first writes what the log buffer holds.
/// A log the disk refused is off until the next call that asks for a log
/// (the same mode too, or 0 and then a mode), which takes it up again at the
/// end of the file, keeping what it holds.
void setLogMode(S32 mode);
/// Opens the log file, named relative to the working directory, for writing
/// at its end (append) or emptied; null when it is refused or cannot be
/// opened. The layer that confines files installs it, so the log is written
/// where the confinement checked; without one the file opens wherever its
/// name leads.
typedef std::FILE* (*LogFileOpener)(const char* name, bool append);
void setLogFileOpener(LogFileOpener opener);
/// The next line written to the log file starts with a dated header.
void startNewLogFile();
void closeLogFile();
/// Writes one line to the log file (when a log mode is set).
void log(const char* line);

/// Whether printed lines are kept in the log buffer (a script setting).
bool& logBufferEnabled();
void lockLogBuffer(ConsoleLogEntry*& entries, U32& count);
void unlockLogBuffer();
/// Empties the log buffer (unless it is locked).
void clearLogBuffer();
void stripColorChars(char* line);

/// True on the thread that started the engine (and before it started).
bool isMainThread();
/// Makes the calling thread the main thread.
void setMainThread();
}
