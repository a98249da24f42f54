#pragma once
// A remote console over plain TCP: clients log in with one of two passwords,
// watch every printed console line, and (with the full-access password) type
// script lines. Polled once per main-loop pass; typed lines are posted to the
// game interface as console events so they run on the main thread like any
// other event.
#include "platform/platformNet.h"
#include "remote/loginThrottle.h"
#include "base/types.h"

class TelnetConsole
{
public:
   enum Constants : U32
   {
      PasswordLength = 32,
      LineBufferSize = 512,
      /// The longest line that runs, in bytes: what one console event holds.
      /// A longer one is refused whole, with a line to its client.
      MaxLineLength = LineBufferSize - 1,
      ReceiveSize = 256,
      ListenBacklog = 4,
      /// Connections beyond this are closed as soon as they are accepted, so
      /// idle password prompts cannot use up the process's descriptors; while
      /// the table is full, a newcomer takes the place of the oldest
      /// connection that has not given a password.
      MaxClients = 32,
      /// Time a connection has to give a password, counted from the last
      /// prompt, before it is closed: long enough for a person to type one.
      LoginTimeoutMs = 60000,
      /// Output a client may leave unread: 16 MB. A client further behind is
      /// closed, with a line saying so; what was printed after that point is
      /// not sent to it.
      MaxWaitingBytes = 16 * 1024 * 1024,
   };

   enum ClientState : S32
   {
      // 0, 1, 2: password attempts made so far.
      TooManyTries = 3,
      FullAccess = 4,
      ListenOnly = 5,
   };

   /// Creates the one instance and starts feeding it console output.
   static void create();
   /// Stops the output, closes the listener and every client.
   static void destroy();
   /// The instance, or null outside create/destroy.
   static TelnetConsole* instance() { return smInstance; }

   /// Port -1 or 0 stops listening. Asking again for the current port keeps
   /// the listener and takes the new passwords and echo at once. Connected
   /// clients always stay.
   void setTelnetParameters(S32 port, const char* consolePassword, const char* listenPassword, bool remoteEcho);
   /// Accepts one waiting connection and handles what every client typed.
   void process();
   /// The same at the time `now` on the real-time clock, in milliseconds.
   void process(U32 now);

   bool isListening() const { return mAcceptSocket != InvalidSocket; }
   U32 getClientCount() const;

private:
   /// Where a client's stream stands in a telnet command (RFC 854): the
   /// bytes after IAC are the protocol's, never typed text.
   enum CommandState : U8
   {
      InText,
      AfterIac,
      /// After IAC and WILL, WONT, DO or DONT: the option comes next.
      AfterVerb,
      /// Inside IAC SB ... IAC SE, whose bytes are all skipped.
      InSubnegotiation,
      AfterIacInSubnegotiation,
   };

   struct Client
   {
      NetSocket socket = InvalidSocket;
      NetAddress address;
      U32 connectedAt = 0;
      /// When the client was last asked for its password.
      U32 promptedAt = 0;
      char line[LineBufferSize] = {};
      U32 cursor = 0;
      /// Bytes typed on the line beyond MaxLineLength, which make it too long.
      U32 overflow = 0;
      S32 state = 0;
      CommandState command = InText;
      U8 verb = 0;
      /// The line ended at a carriage return: a line feed or NUL right after
      /// it belongs to the same end (telnet sends CR LF, or CR NUL).
      bool afterCarriageReturn = false;
      /// Options this side agreed to do at the client's request.
      bool echoing = false;
      bool suppressingGoAhead = false;
      /// Bytes that arrived behind a wrong password, read once the address
      /// may try again.
      U8 pending[ReceiveSize] = {};
      U32 pendingLength = 0;
      /// Output came that it had no room left to wait for.
      bool fellBehind = false;
      Client* next = nullptr;
   };

   TelnetConsole();
   ~TelnetConsole();

   static void outputConsumer(U32 level, const char* line);

   void acceptClient(U32 now);
   void processClient(Client& client, U32 now);
   void checkPassword(Client& client, U32 length, const char* echo, U32 echoLength, U32 now);
   /// Takes one byte of a telnet command out of the stream, answering a
   /// request for an option; false when the byte is typed text after all.
   bool takeCommandByte(Client& client, U8 byte);
   void answerOption(Client& client, U8 verb, U8 option);
   /// Runs, refuses or checks the finished line, by the client's state; false
   /// when the bytes after it must wait for the next try at a password.
   bool endLine(Client& client, char* echo, U32& echoLength, U32 now);
   /// Closes unauthenticated connections that took too long.
   void dropLateLogins(U32 now);
   /// Makes room in a full table by closing the oldest unauthenticated
   /// connection; false when every connection has logged in.
   bool makeRoom();
   static void dropClient(Client& client);
   /// Closes a connection that has not logged in, telling it and the
   /// console why.
   static void dropWaitingLogin(Client& client, const char* toClient, const char* toConsole);
   /// Whether `length` more bytes may wait for the client; once one may not,
   /// it has fallen behind and gets nothing more.
   static bool hasRoom(Client& client, U32 length);
   /// Every byte reaches the client in order, unless it fell behind.
   static void sendText(Client& client, const char* text, U32 length);
   static void sendText(Client& client, const char* text);
   /// Closes the clients that fell behind, saying so.
   void dropSlowReaders();

   static TelnetConsole* smInstance;

   NetSocket mAcceptSocket = InvalidSocket;
   S32 mAcceptPort = -1;
   bool mRemoteEcho = false;
   /// The passwords as given, every byte counting, with their lengths.
   char mConsolePassword[LineBufferSize] = {};
   char mListenPassword[LineBufferSize] = {};
   U32 mConsolePasswordLength = 0;
   U32 mListenPasswordLength = 0;
   LoginThrottle mThrottle;
   Client* mClients = nullptr;
   /// Output may be printed from any thread; the client list is the main
   /// thread's, so the two meet under this lock.
   void* mMutex = nullptr;
};
