#pragma once
// The remote script debugger: one client at a time drives breakpoints,
// stepping and evaluation over a line protocol on a TCP connection. While the
// program is stopped at a breakpoint the debugger polls its client on the main
// thread, so nothing else advances.
#include <string>
#include <vector>

#include "script/debugHook.h"
#include "base/stringTable.h"
#include "platform/platformNet.h"
#include "remote/loginThrottle.h"
#include "base/types.h"

class CodeBlock;

class TelnetDebugger : public DebugHook
{
public:
   enum State
   {
      NotConnected = 0,
      PasswordWait = 1,
      Initialize = 2, ///< authenticated; waiting for the client's first run command
      Connected = 3,
   };

   enum
   {
      ProtocolVersion = 2,
      LineBufferSize = 2048,
      PasswordMaxLength = 31,
      PollIntervalMs = 10,
      ListenBacklog = 4,
      /// Time a client has to give the password before it is closed.
      LoginTimeoutMs = 5000,
      /// What the client may leave unread: 16 MB. A client further behind
      /// is closed, with a line saying so.
      MaxWaitingBytes = 16 * 1024 * 1024,
   };

   /// Start-up and shut-down of the one debugger.
   static void create();
   static void destroy();

   TelnetDebugger();
   ~TelnetDebugger() override;

   /// Main loop: accepts a client, then reads and handles its lines.
   void process();
   void setParameters(S32 port, const char* password, bool waitForClient);
   bool isConnected() const { return mState == Connected; }
   void disconnect();

   // Calls from the interpreter and the code blocks.
   void enterFrame() override;
   void leaveFrame() override;
   void stopHook(CodeBlock* code, U32 line) override;
   void onFileLoaded(CodeBlock* code) override;

   State getState() const { return mState; }

private:
   struct Breakpoint
   {
      InternedString fileName;
      CodeBlock* code; ///< null until the file is loaded
      U32 line;
      U32 passCount;
      U32 curCount;
      bool clearOnHit;
      std::string condition;
   };

   static void consumer(U32 level, const char* line);

   /// Every byte reaches the client in order, unless it fell behind.
   void send(const char* text);
   /// Hands on what waits for the client while the main loop is held, and
   /// closes a client that fell behind.
   void keepSending();
   void sendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
   void readClient();
   void handleLine(const char* line);
   void handleCommand(const char* line);
   bool checkPassword(const char* line) const;
   void dropClient();
   void closeListenSocket();
   void wipePassword();

   /// The code block of a breakpoint's file while it is still the listed one.
   CodeBlock* loadedBlock(Breakpoint* bp) const;
   Breakpoint* findBreakpoint(InternedString fileName, U32 line);
   void addBreakpoint(const char* fileName, U32 line, bool clearOnHit, U32 passCount, const char* condition);
   void removeBreakpoint(InternedString fileName, U32 line);
   void removeAllBreakpoints();
   /// Moves a breakpoint onto a breakable line of its loaded file; false (and
   /// a "BRKCLR" reply) when it cannot be placed.
   bool placeBreakpoint(Breakpoint* bp, CodeBlock* code);
   void setBreakOnNextStatement(bool enabled);
   /// Frames are watched only while a step over or out waits for one to end.
   void setStackPopBreakIndex(S32 index)
   {
      mStackPopBreakIndex = index;
      DebugHook::watchFrames(index >= 0);
   }
   void breakProgram();
   void evaluate(const char* tag, S32 frame, const char* expression);
   void sendFileList();
   void sendBreakList(const char* fileName);

   S32 mListenPort = -1;
   NetSocket mListenSocket = InvalidSocket;
   NetSocket mClientSocket = InvalidSocket;
   NetAddress mClientAddress;
   U32 mConnectedAt = 0;
   /// Something came for the client that it had no room left to wait for.
   bool mFellBehind = false;
   LoginThrottle mThrottle;
   char mPassword[PasswordMaxLength + 1] = {};
   State mState = NotConnected;
   char mLineBuffer[LineBufferSize];
   U32 mLineFill = 0;
   bool mWaitForClient = false;
   std::vector<Breakpoint*> mBreakpoints; ///< newest first
   bool mProgramPaused = false;
   bool mBreakOnNextStatement = false;
   S32 mStackPopBreakIndex = -1;
};

/// The one debugger; null when none was created.
extern TelnetDebugger* gTelnetDebugger;
