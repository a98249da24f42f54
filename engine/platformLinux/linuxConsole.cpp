/*
 * Runs a line editor over two file descriptors: process polls the input, decode turns bytes and
 * escape sequences into keys, and handleKey edits the line, walks the history or posts the
 * finished line to Game. Echo gathers in mEcho and goes out at Return or at the end of a batch.
 * Log lines come the other way, through the writer that enable registers with Con, and printLine
 * redraws the prompt and the partial line below them. That writer is a plain function, so it finds
 * the console through sShownConsole, which the console constructed last holds.
 */
#include "platformLinux/linuxConsole.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/settings.h"
#include "base/str.h"
#include "platform/gameInterface.h"
#include "platform/platformConsole.h"

// The header knows this type only by a pointer, which keeps termios.h out of it.
struct TerminalState
{
   termios saved;
};

TerminalConsole* gTerminalConsole = nullptr;

namespace
{
TerminalConsole* sShownConsole = nullptr;
Platform::ConsoleCompleter sCompleter = nullptr;

void writeLine(const char* line)
{
   if (sShownConsole)
      sShownConsole->printLine(line);
}

const char* prompt()
{
   const char* text = Settings::get("Con::Prompt");
   return text ? text : "";
}
}

TerminalConsole::TerminalConsole(int inputFd, int outputFd) : mInputFd(inputFd), mOutputFd(outputFd)
{
   sShownConsole = this;
}

TerminalConsole::~TerminalConsole()
{
   enable(false);
   // A console constructed later may hold the pointer by now, and it must stay.
   if (sShownConsole == this)
      sShownConsole = nullptr;
   delete mSavedTerminal;
}

void TerminalConsole::enable(bool enabled)
{
   if (enabled == mEnabled)
      return;
   mEnabled = enabled;
   // The console window shows the terminal's lines itself, above its prompt.
   Con::setTerminalWriter(enabled ? &writeLine : nullptr);
   if (!enabled) {
      setRawMode(false);
      return;
   }
   const char* title = Settings::get("Con::WindowTitle");
   if (title && *title && isatty(mOutputFd)) {
      std::string sequence = std::string("\x1b]0;") + title + "\x07";
      write(sequence.c_str(), U32(sequence.size()));
   }
   setRawMode(isatty(mInputFd));
   mInputClosed = false;
   const char* text = prompt();
   write(text, U32(Str::length(text)));
}

void TerminalConsole::setRawMode(bool raw)
{
   if (raw == mRawMode)
      return;
   if (raw) {
      termios settings;
      if (tcgetattr(mInputFd, &settings) != 0)
         return;
      if (!mSavedTerminal)
         mSavedTerminal = new TerminalState;
      // Read anew at each switch to raw mode, so leaving it restores what the terminal had just
      // before.
      mSavedTerminal->saved = settings;
      // Keys arrive one by one and unechoed; Ctrl-C still interrupts.
      settings.c_lflag &= ~tcflag_t(ICANON | ECHO);
      settings.c_cc[VMIN] = 1;
      settings.c_cc[VTIME] = 0;
      if (tcsetattr(mInputFd, TCSANOW, &settings) == 0)
         mRawMode = true;
   } else {
      if (mSavedTerminal)
         tcsetattr(mInputFd, TCSANOW, &mSavedTerminal->saved);
      mRawMode = false;
   }
}

void TerminalConsole::write(const char* text, U32 length)
{
   // Lines printed through the C library must not overtake ours.
   std::fflush(stdout);
   char buffer[4096];
   while (length) {
      const U32 chunk = length < sizeof(buffer) ? length : U32(sizeof(buffer));
      // A tab goes out as '^', which takes one column, as eraseTyped assumes for each character.
      for (U32 i = 0; i < chunk; i++)
         buffer[i] = text[i] == '\t' ? '^' : text[i];
      U32 done = 0;
      while (done < chunk) {
         // One call may take only part of the chunk, so the loop goes on from there; an error
         // other than EINTR drops the rest of the text.
         const ssize_t n = ::write(mOutputFd, buffer + done, chunk - done);
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
            return;
         done += U32(n);
      }
      text += chunk;
      length -= chunk;
   }
}

void TerminalConsole::printLine(const char* text)
{
   if (!mEnabled)
      return;
   mLine[mLineLength] = 0;
   char buffer[4096];
   // The carriage return goes back to the start of the prompt's row, so the text lands over the
   // prompt, which is drawn again one row down.
   Str::format(buffer, sizeof(buffer), "%c%s\n%s%s", '\r', text, prompt(), mLine);
   write(buffer, U32(Str::length(buffer)));
}

void TerminalConsole::eraseTyped()
{
   for (U32 i = 0; i < mLineLength; i++)
      mEcho += "\b \b";
}

void TerminalConsole::replaceLine(const char* text)
{
   // Must come before mLineLength changes, since it erases as many characters as the old line had.
   eraseTyped();
   Str::copyN(mLine, text, LineSize - 1);
   mLine[LineSize - 1] = 0;
   mLineLength = U32(Str::length(mLine));
   mEcho += mLine;
}

void TerminalConsole::handleKey(const Key& key)
{
   const bool afterReturn = mLastWasReturn;
   mLastWasReturn = false;
   if (key.special == Key::Up) {
      const U32 previous = mHistoryIndex;
      // The index names the slot the next line is stored in. With lines in slots 0 and 1 it is 2:
      // Up shows 1, then 0, then finds slot 9 empty and stays at 0.
      mHistoryIndex = mHistoryIndex == 0 ? HistorySize - 1 : mHistoryIndex - 1;
      if (!mHistory[mHistoryIndex][0]) {
         mHistoryIndex = previous;
         return;
      }
      replaceLine(mHistory[mHistoryIndex]);
      return;
   }
   if (key.special == Key::Down) {
      if (!mHistory[mHistoryIndex][0])
         return;
      // This may step onto the empty slot after the newest line, which clears the typed text.
      mHistoryIndex = mHistoryIndex == HistorySize - 1 ? 0 : mHistoryIndex + 1;
      replaceLine(mHistory[mHistoryIndex]);
      return;
   }

   const char c = key.character;
   switch (c) {
   // Unrecognized escape sequences arrive as keys without a character and end here.
   case 0: return;
   case 8:
   case 127:
      if (mLineLength) {
         mLineLength--;
         mEcho += "\b \b";
      }
      return;
   case '\t': {
      eraseTyped();
      mLine[mLineLength] = 0;
      // The whole line buffer is room for the completion.
      if (sCompleter)
         sCompleter(mLine, mLineLength, LineSize, !key.shift);
      mLineLength = U32(Str::length(mLine));
      mEcho += mLine;
      return;
   }
   case '\n':
      // A terminal or file that ends lines with CR LF ends each line once.
      if (afterReturn)
         return;
      [[fallthrough]];
   case '\r': {
      mLastWasReturn = c == '\r';
      mEcho += "\r\n";
      // The echo goes out before the event is posted, so output from handling the event follows
      // the typed line.
      write(mEcho.data(), U32(mEcho.size()));
      mEcho.clear();
      mLine[mLineLength] = 0;
      std::memcpy(mEvent.data, mLine, mLineLength + 1);
      // Counts the text, its terminator and four bytes more: "quit" gives 9.
      mEvent.size = U16(mLineLength + 5);
      if (Game)
         Game->postEvent(mEvent);
      std::memcpy(mHistory[mHistoryIndex], mLine, mLineLength + 1);
      // Wrapped at once, so the index always names a slot.
      mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
      const char* text = prompt();
      write(text, U32(Str::length(text)));
      mLineLength = 0;
      mLine[0] = 0;
      return;
   }
   default:
      // Typing beyond the line's room is dropped.
      if (mLineLength < LineSize - 1) {
         // The buffer's last byte stays free for the terminator written at mLineLength.
         mLine[mLineLength++] = c;
         mEcho += c;
      }
      return;
   }
}

// mPending outlives the call, so a sequence split between two reads, ESC [ and then A, still
// becomes Up.
void TerminalConsole::decode(const char* bytes, U32 count)
{
   for (U32 i = 0; i < count; i++) {
      const char c = bytes[i];
      if (mPendingLength == 0) {
         if (c == 27) {
            mPending[mPendingLength++] = c;
            continue;
         }
         Key key;
         key.character = c;
         handleKey(key);
         continue;
      }
      if (mPendingLength == 1) {
         if (c == '[' || c == 'O') {
            mPending[mPendingLength++] = c;
            continue;
         }
         // A lone escape means nothing to the line.
         mPendingLength = 0;
         // The byte after the escape is looked at again as an ordinary key. At i = 0 the unsigned
         // index wraps, and the loop's increment brings it back to 0.
         i--;
         continue;
      }
      // Parameters run until a final byte; only three sequences matter.
      if (U8(c) >= 0x40 && U8(c) <= 0x7E) {
         Key key;
         // Length 2 means no parameters came between: ESC [ A is Up, while ESC [ 1 ; 5 A gives an
         // empty key.
         if (mPendingLength == 2 && c == 'A')
            key.special = Key::Up;
         else if (mPendingLength == 2 && c == 'B')
            key.special = Key::Down;
         else if (mPendingLength == 2 && c == 'Z') {
            key.character = '\t';
            key.shift = true;
         }
         mPendingLength = 0;
         handleKey(key);
         continue;
      }
      if (mPendingLength < sizeof(mPending))
         mPending[mPendingLength++] = c;
      else
         mPendingLength = 0;
   }
}

void TerminalConsole::process()
{
   if (!mEnabled || mInputClosed)
      return;
   pollfd fd = {mInputFd, POLLIN, 0};
   // POLLHUP counts as input too, so that the read below gets to see the end of a closed pipe.
   if (poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
      return;
   char bytes[64];
   const ssize_t n = read(mInputFd, bytes, sizeof(bytes));
   if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      // Input ended (a closed pipe): stop asking.
      mInputClosed = true;
      return;
   }
   if (n < 0)
      return;
   decode(bytes, U32(n));
   if (!mEcho.empty()) {
      write(mEcho.data(), U32(mEcho.size()));
      mEcho.clear();
   }
}

void Platform::enableConsoleWindow(bool enabled)
{
   if (gTerminalConsole)
      gTerminalConsole->enable(enabled);
}

void Platform::setConsoleCompleter(ConsoleCompleter completer)
{
   sCompleter = completer;
}
