#include "base/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "base/dataChunker.h"
#include "base/str.h"
#include "base/tVector.h"

namespace
{
bool sMainThreadKnown = false;
std::thread::id sMainThread;
bool sTerminalEcho = true;
Con::TerminalWriter sTerminalWriter = nullptr;
U32 sPrintIndent = 0;

// A line printed over and over (a script error inside a runaway loop) would
// fill the disk and scroll everything else away: the terminal and the log
// file get its first copies, then only a count, written once another line
// comes or the output ends. Consumers and the log buffer see every copy.
const U32 WrittenCopies = 3;
char sLastMessage[Con::MaxLineLength];
bool sHaveLastMessage = false;
U32 sCopies = 0;
U32 sUnwrittenCopies = 0;

Vector<Con::ConsumerCallback>& consumers()
{
   static Vector<Con::ConsumerCallback> list;
   return list;
}

// The in-memory log: one entry per printed line, texts from one block pool
// that is only ever emptied as a whole. It keeps the newest lines only: once
// it holds MaxLogLines, the older half is dropped and the newer half moves
// to a fresh pool, so a game printing every frame runs in bounded memory.
const U32 MaxLogLines = 20000;

Vector<ConsoleLogEntry>& logBuffer()
{
   static Vector<ConsoleLogEntry> entries;
   return entries;
}

DataChunker*& logTextPoolSlot()
{
   static DataChunker* pool = new DataChunker(16376);
   return pool;
}

DataChunker& logTextPool()
{
   return *logTextPoolSlot();
}

void dropOldestLogLines()
{
   Vector<ConsoleLogEntry>& entries = logBuffer();
   const U32 keep = MaxLogLines / 2;
   const U32 first = entries.size() - keep;
   DataChunker* fresh = new DataChunker(16376);
   for (U32 i = 0; i < keep; i++) {
      ConsoleLogEntry entry = entries[first + i];
      const U32 len = Str::length(entry.mString);
      char* copy = static_cast<char*>(fresh->alloc(len + 1));
      Str::copy(copy, entry.mString);
      entry.mString = copy;
      entries[i] = entry;
   }
   entries.setSize(keep);
   delete logTextPoolSlot();
   logTextPoolSlot() = fresh;
}

bool sLogBufferLocked = false;
bool sLogBufferEnabled = true;

S32 sLogMode = 0;
bool sNewLogFile = false;
const char* const sLogFileName = "console.log";
// The log file is plain C stdio: it must work before, during and after every
// other service, and each line is flushed so a crash keeps what led to it.
std::FILE* sLogFile = nullptr;
Con::LogFileOpener sLogFileOpener = nullptr;
// A refused log file is asked about once per log mode, not once per line:
// the refusal's own message is a line too.
bool sLogFileRefused = false;
bool sAskingOpener = false;
// The log was given up after the disk refused it: the next setLogMode that
// asks for a log takes it up again where the file ends.
bool sLogSuspended = false;

void openLogFile(bool append)
{
   if (sLogFile || sLogFileRefused || sAskingOpener)
      return;
   if (!sLogFileOpener) {
      sLogFile = std::fopen(sLogFileName, append ? "ab" : "wb");
      return;
   }
   sAskingOpener = true;
   sLogFile = sLogFileOpener(sLogFileName, append);
   sAskingOpener = false;
   sLogFileRefused = !sLogFile;
}

// Whether everything given to the log file since it opened was taken, and
// the system's reason for the first refusal.
bool sLogWritesHeld = true;
int sLogError = 0;

void logRefused()
{
   if (sLogWritesHeld)
      sLogError = errno;
   sLogWritesHeld = false;
}

void writeLogText(const char* text)
{
   const size_t length = Str::length(text);
   if (sLogFile && std::fwrite(text, 1, length, sLogFile) != length)
      logRefused();
}
}

bool Con::isMainThread()
{
   // Before start-up there is only the thread that will run it.
   return !sMainThreadKnown || std::this_thread::get_id() == sMainThread;
}

void Con::setMainThread()
{
   sMainThread = std::this_thread::get_id();
   sMainThreadKnown = true;
}

void Con::addConsumer(ConsumerCallback consumer)
{
   consumers().push_back(consumer);
}

void Con::removeConsumer(ConsumerCallback consumer)
{
   Vector<ConsumerCallback>& list = consumers();
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == consumer) {
         list.erase(i);
         return;
      }
}

void Con::setTerminalEcho(bool enabled)
{
   sTerminalEcho = enabled;
}

void Con::setTerminalWriter(TerminalWriter writer)
{
   sTerminalWriter = writer;
}

void Con::setPrintIndent(U32 spaces)
{
   sPrintIndent = spaces;
}

bool& Con::logBufferEnabled()
{
   return sLogBufferEnabled;
}

namespace
{
void writeToTerminal(const char* text)
{
   if (sTerminalWriter)
      sTerminalWriter(text);
   else if (sTerminalEcho) {
      // Flushed per line so a piped or killed game never loses its last words.
      Str::print("%s\n", text);
      std::fflush(stdout);
   }
}

// Whether the terminal and the log file get this message: false for a copy
// of the message before it beyond the first few.
bool countCopies(const char* message)
{
   if (sHaveLastMessage && !Str::compare(message, sLastMessage)) {
      if (++sCopies < WrittenCopies)
         return true;
      sUnwrittenCopies++;
      return false;
   }
   Con::endRepeatedLine();
   Str::copyN(sLastMessage, message, sizeof(sLastMessage) - 1);
   sLastMessage[sizeof(sLastMessage) - 1] = 0;
   sHaveLastMessage = true;
   return true;
}
}

void Con::endRepeatedLine()
{
   sHaveLastMessage = false;
   sCopies = 0;
   if (!sUnwrittenCopies)
      return;
   char count[96];
   Str::format(count, sizeof(count), "(the line above was repeated %u more times)", sUnwrittenCopies);
   sUnwrittenCopies = 0;
   writeToTerminal(count);
   log(count);
}

void Con::printMessage(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* format, va_list args)
{
   char buffer[MaxLineLength];
   const U32 offset = sPrintIndent < sizeof(buffer) - 1 ? sPrintIndent : sizeof(buffer) - 1;
   for (U32 i = 0; i < offset; i++)
      buffer[i] = ' ';
   Str::formatV(buffer + offset, sizeof(buffer) - offset, format, args);

   const bool written = countCopies(buffer);
   Vector<ConsumerCallback>& list = consumers();
   for (U32 i = 0; i < list.size(); i++)
      list[i](level, buffer);
   if (written)
      writeToTerminal(buffer);

   if (!sLogBufferEnabled && !sLogMode)
      return;

   for (char* p = buffer; *p; p++)
      if (*p == '\t')
         *p = '^';

   char* line = buffer;
   for (;;) {
      char* end = line;
      while (*end && *end != '\n')
         end++;
      bool more = *end == '\n';
      *end = 0;

      if (written)
         log(line);
      if (sLogBufferEnabled && !sLogBufferLocked) {
         if (logBuffer().size() >= MaxLogLines)
            dropOldestLogLines();
         U32 len = U32(end - line);
         char* copy = static_cast<char*>(logTextPool().alloc(len + 1));
         Str::copy(copy, line);
         ConsoleLogEntry entry;
         entry.mLevel = level;
         entry.mType = type;
         entry.mString = copy;
         logBuffer().push_back(entry);
      }
      if (!more)
         break;
      line = end + 1;
   }
}

#define QUESSA_CON_PRINT(level, type)       \
   va_list args;                            \
   va_start(args, format);                  \
   printMessage(level, type, format, args); \
   va_end(args)

void Con::printf(const char* format, ...)
{
   QUESSA_CON_PRINT(ConsoleLogEntry::Normal, ConsoleLogEntry::General);
}

void Con::warnf(const char* format, ...)
{
   QUESSA_CON_PRINT(ConsoleLogEntry::Warning, ConsoleLogEntry::General);
}

void Con::errorf(const char* format, ...)
{
   QUESSA_CON_PRINT(ConsoleLogEntry::Error, ConsoleLogEntry::General);
}

void Con::warnfType(ConsoleLogEntry::Type type, const char* format, ...)
{
   QUESSA_CON_PRINT(ConsoleLogEntry::Warning, type);
}

void Con::errorfType(ConsoleLogEntry::Type type, const char* format, ...)
{
   QUESSA_CON_PRINT(ConsoleLogEntry::Error, type);
}

#undef QUESSA_CON_PRINT

// --------------------------------------------------------------------------
// The log file
// --------------------------------------------------------------------------
void Con::startNewLogFile()
{
   sNewLogFile = true;
}

void Con::closeLogFile()
{
   if (sLogFile && std::fclose(sLogFile) != 0)
      logRefused();
   sLogFile = nullptr;
}

namespace
{
// A log the disk no longer takes (full, gone) is given up until the log
// mode changes, with one line on the terminal: the log cannot carry the news
// of its own failure, and a line per message would bury the game's output.
void checkLogWrites()
{
   if (sLogWritesHeld)
      return;
   const int error = sLogError;
   sLogWritesHeld = true;
   if (sLogFile)
      std::fclose(sLogFile);
   sLogFile = nullptr;
   sLogFileRefused = true;
   sLogSuspended = true;
   char line[256];
   Str::format(line, sizeof(line), "Could not write '%s': %s; the log is off until setLogMode is called again.",
               sLogFileName, std::strerror(error ? error : EIO));
   writeToTerminal(line);
}
}

void Con::log(const char* line)
{
   if (!sLogMode)
      return;
   if ((sLogMode & 3) == 1)
      openLogFile(true);

   if (sLogFile) {
      if (sNewLogFile) {
         const std::time_t now = std::time(nullptr);
         std::tm lt{};
         localtime_r(&now, &lt);
         char header[128];
         Str::format(header, sizeof(header), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                     lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec);
         writeLogText(header);
         sNewLogFile = false;
         if (sLogMode & 4) {
            sLogMode -= 4;
            ConsoleLogEntry* entries;
            U32 count;
            lockLogBuffer(entries, count);
            for (U32 i = 0; i < count; i++) {
               writeLogText(entries[i].mString);
               writeLogText("\r\n");
            }
            unlockLogBuffer();
         }
      }
      writeLogText(line);
      writeLogText("\r\n");
      if (std::fflush(sLogFile) != 0 || std::ferror(sLogFile))
         logRefused();
   }

   if ((sLogMode & 3) == 1)
      closeLogFile();
   checkLogWrites();
}

void Con::setLogFileOpener(LogFileOpener opener)
{
   sLogFileOpener = opener;
}

void Con::setLogMode(S32 mode)
{
   if ((mode & 3) == (sLogMode & 3) && !sLogSuspended)
      return;
   // A count still open belongs to the log being left.
   endRepeatedLine();
   sLogFileRefused = false;
   sLogWritesHeld = true;
   if (sLogSuspended && (mode & 3)) {
      // Taken up again after the disk refused it: the file keeps what it
      // holds, and the lines go on at its end.
      sLogSuspended = false;
      if (!sLogMode)
         sNewLogFile = true;
      if ((mode & 3) == 2)
         openLogFile(true);
      if ((mode & 3) != (sLogMode & 3))
         sLogMode = mode;
      return;
   }
   if (mode && !sLogMode)
      sNewLogFile = true;
   if ((sLogMode & 3) == 2)
      closeLogFile();
   else if ((mode & 3) == 2)
      openLogFile(false);
   sLogMode = mode;
}

void Con::lockLogBuffer(ConsoleLogEntry*& entries, U32& count)
{
   sLogBufferLocked = true;
   Vector<ConsoleLogEntry>& buffer = logBuffer();
   count = buffer.size();
   entries = count ? &buffer[0] : nullptr;
}

void Con::unlockLogBuffer()
{
   sLogBufferLocked = false;
}

void Con::clearLogBuffer()
{
   if (sLogBufferLocked)
      return;
   logTextPool().freeBlocks();
   logBuffer().clear();
}

void Con::stripColorChars(char* line)
{
   char* out = line;
   for (char* in = line; *in; in++) {
      U8 c = U8(*in);
      if (c == 8 || c == 9 || c == 10 || c == 13 || (c >= 18 && c <= 127))
         *out++ = *in;
   }
   *out = 0;
}
