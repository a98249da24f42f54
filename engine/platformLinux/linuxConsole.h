#pragma once
// The engine's text console on the terminal: every console line is echoed
// above the prompt, and typed lines (with a ten-line history and tab
// completion through the completer the game installs, platformConsole.h)
// become console events. Standard input is read without blocking, in raw
// mode only when it is a terminal.
#include <string>

#include "platform/event.h"
#include "base/types.h"

class TerminalConsole
{
public:
   static constexpr U32 LineSize = 512;
   static constexpr U32 HistorySize = 10;

   /// Keys as the terminal delivers them, after escape sequences are decoded.
   struct Key
   {
      enum Special : U8
      {
         None,
         Up,
         Down,
      };
      char character = 0;
      Special special = None;
      bool shift = false;
   };

   /// Reads `inputFd` and writes to `outputFd` (standard input and output
   /// for the engine; tests give pipes).
   explicit TerminalConsole(int inputFd = 0, int outputFd = 1);
   ~TerminalConsole();

   void enable(bool enabled);
   bool isEnabled() const { return mEnabled; }
   /// A console line while the console is shown: above a redrawn prompt and
   /// partial input.
   void printLine(const char* text);
   /// Handles whatever input is waiting; never blocks.
   void process();
   /// One decoded key (what `process` does for each).
   void handleKey(const Key& key);

   const char* currentLine() const { return mLine; }
   /// The input to watch while the main loop waits; -1 while nothing is
   /// read from it.
   int inputFd() const { return mEnabled && !mInputClosed ? mInputFd : -1; }

private:
   void write(const char* text, U32 length);
   void eraseTyped();
   void replaceLine(const char* text);
   void setRawMode(bool raw);
   void decode(const char* bytes, U32 count);

   bool mEnabled = false;
   bool mRawMode = false;
   bool mInputClosed = false;
   int mInputFd;
   int mOutputFd;
   char mLine[LineSize] = {};
   U32 mLineLength = 0;
   char mHistory[HistorySize][LineSize] = {};
   U32 mHistoryIndex = 0;
   /// Bytes of an escape sequence that is not complete yet.
   char mPending[8] = {};
   U32 mPendingLength = 0;
   bool mLastWasReturn = false;
   /// Echo gathered while keys are handled, written once per batch.
   std::string mEcho;
   ConsoleEvent mEvent;
   struct TerminalState* mSavedTerminal = nullptr;
};

/// The engine's console window (created at platform start, null otherwise).
extern TerminalConsole* gTerminalConsole;
