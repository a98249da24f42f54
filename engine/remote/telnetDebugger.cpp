// The remote script debugger. Breakpoints are code words overwritten by the
// code blocks; the interpreter calls back here when it meets one and on every
// script frame it enters and leaves.
#include "remote/telnetDebugger.h"

#include <cstdarg>
#include <cstring>

#include "script/codeBlock.h"
#include "script/compiledEval.h"
#include "script/console.h"
#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "base/stringTable.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "base/str.h"
#include "platform/platformTime.h"

// Serves one debugging client over a line-based TCP protocol and stops running scripts on its
// behalf. A connection moves from NotConnected through PasswordWait to Initialize or Connected,
// and commands are taken only in those last two states. In normal running, process() accepts,
// times out and reads the client. While a script is stopped, breakProgram() takes over that
// reading from inside the interpreter's callback until a command resumes the script or the client
// goes. Breakpoints and stepping work by arming lines in the loaded code blocks, so each change to
// either must leave the blocks' armed lines in step with mBreakpoints and mBreakOnNextStatement.
DefineConsoleLibrary(telnetDebugger)

TelnetDebugger* gTelnetDebugger = nullptr;

namespace
{
// Scripts go by their files' own spelling (exec): two whose names differ
// only in case are two files.
InternedString internFile(const char* name)
{
   // Interning gives equal names the same pointer, which is why the breakpoint code can compare
   // file names with ==. A name that did not come through the string table would match no
   // breakpoint.
   return StringTable->insert(name, true);
}

/// Copies at most size - 1 bytes and terminates; the copied length.
U32 copyBounded(char* destination, const char* source, U32 size)
{
   U32 length = 0;
   // Testing length + 1 keeps one byte for the terminator: with size 4, "abcdef" is copied as
   // "abc" and 3 is returned. The size must be at least 1, since the terminator is written in any
   // case.
   while (length + 1 < size && source[length]) {
      destination[length] = source[length];
      length++;
   }
   destination[length] = 0;
   return length;
}
}

// --------------------------------------------------------------------------
// Start-up and shut-down
// --------------------------------------------------------------------------
void TelnetDebugger::create()
{
   // A second call keeps the existing debugger together with its client and breakpoints.
   if (gTelnetDebugger)
      return;
   gTelnetDebugger = new TelnetDebugger;
   DebugHook::install(gTelnetDebugger);
   // The password is hidden from traces before the first call sets it.
   Con::addSecretParameters(nullptr, "dbgSetParameters", 1u << 2);
}

void TelnetDebugger::destroy()
{
   // The hook is taken out first, so the interpreter cannot call into an object that is being
   // deleted.
   DebugHook::install(nullptr);
   delete gTelnetDebugger;
   gTelnetDebugger = nullptr;
}

TelnetDebugger::TelnetDebugger()
{
   // Console lines can arrive from here on, while gTelnetDebugger is still null; consumer() tests
   // for that.
   Con::addConsumer(consumer);
   Con::evaluatef("$dbgVersion = %d;", S32(ProtocolVersion));
}

TelnetDebugger::~TelnetDebugger()
{
   // Output stops before the connection is torn down, so a line printed during the teardown does
   // not come back into this half-destroyed object.
   Con::removeConsumer(consumer);
   dropClient();
   closeListenSocket();
   wipePassword();
}

void TelnetDebugger::wipePassword()
{
   // Writing through a volatile pointer keeps the compiler from dropping the stores as useless,
   // which it could otherwise do when the object is about to be freed.
   volatile char* p = mPassword;
   for (U32 i = 0; i < sizeof(mPassword); i++)
      p[i] = 0;
}

void TelnetDebugger::closeListenSocket()
{
   if (mListenSocket != InvalidSocket) {
      Net::closeSocket(mListenSocket);
      mListenSocket = InvalidSocket;
   }
}

// Replaces the listener, password and wait flag; a client that is already connected stays. With
// waitForClient set this blocks, polling process() itself, until the client reaches Connected. The
// password alone is not enough for that: it leads to Initialize, and CONTINUE or STEPIN then ends
// the wait, which gives the client time to set breakpoints before any more script runs.
void TelnetDebugger::setParameters(S32 port, const char* password, bool waitForClient)
{
   // The old listener goes first, so that asking for the same port again does not collide with our
   // own socket.
   closeListenSocket();
   mListenPort = port;
   // Ports 0 and -1 both mean no listening.
   if (port != 0 && port != -1) {
      mListenSocket = Net::openSocket();
      if (mListenSocket != InvalidSocket) {
         if (Net::bind(mListenSocket, U16(port)) != Net::NoError ||
             Net::listen(mListenSocket, ListenBacklog) != Net::NoError ||
             Net::setBlocking(mListenSocket, false) != Net::NoError) {
            Con::errorf("Debugger: unable to listen on port %d.", port);
            closeListenSocket();
         }
      }
   }
   // Copying overwrites only as far as the new terminator, so without the wipe the tail of a
   // longer old password would stay in memory.
   wipePassword();
   copyBounded(mPassword, password ? password : "", sizeof(mPassword));
   mWaitForClient = waitForClient;
   // Without a listening socket no client can ever arrive; a game told to
   // stop waits for none.
   if (waitForClient && mListenSocket != InvalidSocket)
      while (mState != Connected && !Platform::stopRequested()) {
         process();
         if (mState != Connected)
            Platform::sleep(PollIntervalMs);
      }
}

// --------------------------------------------------------------------------
// The connection
// --------------------------------------------------------------------------
void TelnetDebugger::consumer(U32, const char* line)
{
   // Console output may hold anything the program prints: only a client that
   // gave the password sees it.
   TelnetDebugger* self = gTelnetDebugger;
   // This comparison relies on the order of the states: NotConnected and PasswordWait must both
   // come before Initialize.
   if (!self || self->mClientSocket == InvalidSocket || self->mState < Initialize)
      return;
   std::string text = "COUT ";
   text += line;
   text += "\r\n";
   self->send(text.c_str());
}

void TelnetDebugger::send(const char* text)
{
   // Once the client has fallen behind nothing more is queued, even if room appears later, so what
   // it receives is an unbroken beginning of the output and never has a gap in the middle.
   if (mClientSocket == InvalidSocket || mFellBehind)
      return;
   const U32 length = U32(std::strlen(text));
   // Closed by keepSending: this may be inside printed output, which a line
   // said here would print into.
   if (Net::waitingBytes(mClientSocket) + length > MaxWaitingBytes) {
      mFellBehind = true;
      return;
   }
   Net::send(mClientSocket, reinterpret_cast<const U8*>(text), S32(length));
}

// Pushes out queued output and closes a client that send() has marked as too slow. It is called
// from process() and from the wait in breakProgram(), places where dropping the client and
// printing a line are possible.
void TelnetDebugger::keepSending()
{
   Net::sendWaiting();
   if (!mFellBehind || mClientSocket == InvalidSocket)
      return;
   const U8* ip = mClientAddress.netNum;
   // Read before dropClient(), because the count belongs to the socket that is closed there.
   const U64 waiting = Net::waitingBytes(mClientSocket);
   dropClient();
   Con::errorf("Debugger connection from %i.%i.%i.%i closed: it read too slowly (%llu bytes waited for it), so what "
               "came after them was not sent to it.",
               ip[0], ip[1], ip[2], ip[3], static_cast<unsigned long long>(waiting));
}

void TelnetDebugger::sendf(const char* format, ...)
{
   // The extra 64 bytes leave room for the command word and numbers around a file name that itself
   // came out of one input line.
   char buffer[LineBufferSize + 64];
   va_list args;
   va_start(args, format);
   Str::formatV(buffer, sizeof(buffer), format, args);
   va_end(args);
   send(buffer);
}

// One polling step: flush output, expire a late login, take at most one new connection, then read
// what the client sent. It does not wait for input, as both the listener and the client socket are
// set non-blocking.
void TelnetDebugger::process()
{
   keepSending();
   // The unsigned subtraction below stays right when the millisecond clock wraps: connected at
   // 4294967290 and now 10 gives 16.
   const U32 now = Platform::getRealMilliseconds();
   // A client that never gives the password must not hold the one place.
   if (mClientSocket != InvalidSocket && mState == PasswordWait && now - mConnectedAt > LoginTimeoutMs)
      dropClient();
   if (mListenSocket != InvalidSocket) {
      NetAddress address;
      NetSocket incoming = Net::accept(mListenSocket, &address);
      if (incoming != InvalidSocket) {
         // A newcomer takes the place of a client still without a password.
         if (mClientSocket != InvalidSocket && mState == PasswordWait)
            dropClient();
         // Still occupied here means the present client has logged in; it keeps its place and the
         // newcomer is closed.
         if (mClientSocket == InvalidSocket) {
            Con::printf("Debugger connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1],
                        address.netNum[2], address.netNum[3]);
            mClientSocket = incoming;
            mClientAddress = address;
            mConnectedAt = now;
            Net::setBlocking(mClientSocket, false);
            // Bytes left from an earlier connection must not become the start of this one's
            // password line.
            mLineFill = 0;
            mState = PasswordWait;
         }
         else
            Net::closeSocket(incoming);
      }
   }
   // After a wrong password its address waits before its next try is read.
   if (mClientSocket != InvalidSocket && (mState != PasswordWait || mThrottle.admit(mClientSocket, mClientAddress, now)))
      readClient();
}

void TelnetDebugger::disconnect()
{
   dropClient();
}

// Ends the session and undoes all it did to the program. It does nothing without a client, so it
// can be called repeatedly. Clearing mProgramPaused and the socket also ends the wait in
// breakProgram(), so a stopped script runs on when its client disappears.
void TelnetDebugger::dropClient()
{
   if (mClientSocket == InvalidSocket)
      return;
   // The list is emptied before stepping is switched off, because switching it off arms the lines
   // of every breakpoint still listed.
   removeAllBreakpoints();
   if (mBreakOnNextStatement)
      setBreakOnNextStatement(false);
   setStackPopBreakIndex(-1);
   Net::closeSocket(mClientSocket);
   mClientSocket = InvalidSocket;
   mFellBehind = false;
   mLineFill = 0;
   mState = NotConnected;
   mProgramPaused = false;
}

// Handles each complete line in the buffer, then receives more, until the socket would block or
// the client is dropped. The loop tests the socket each time round because handling a line may
// close it.
void TelnetDebugger::readClient()
{
   while (mClientSocket != InvalidSocket) {
      U32 skip = 0;
      // Skipping leading terminators makes CR LF and CR NUL count as one line end, and means
      // handleLine() never gets an empty line.
      while (skip < mLineFill && (mLineBuffer[skip] == 0 || mLineBuffer[skip] == '\r' || mLineBuffer[skip] == '\n'))
         skip++;
      if (skip) {
         std::memmove(mLineBuffer, mLineBuffer + skip, mLineFill - skip);
         mLineFill -= skip;
      }
      U32 end = 0;
      while (end < mLineFill && mLineBuffer[end] != '\r' && mLineBuffer[end] != '\n') {
         // A NUL inside a line would end the string early for strlen and the scanners; as '_' it
         // still counts, so a password followed by NUL and more bytes does not match.
         if (mLineBuffer[end] == 0)
            mLineBuffer[end] = '_';
         end++;
      }
      if (end < mLineFill) {
         // The line leaves the buffer before it is handled: handling it may
         // stop the program and read further lines from inside.
         char line[LineBufferSize + 1];
         std::memcpy(line, mLineBuffer, end);
         // The line feed is put back whichever terminator came, because handleCommand() compares
         // against words ending in "\n" and checkPassword() subtracts one for it.
         line[end] = '\n';
         line[end + 1] = 0;
         std::memmove(mLineBuffer, mLineBuffer + end + 1, mLineFill - end - 1);
         mLineFill -= end + 1;
         handleLine(line);
         continue;
      }
      // The buffer is full and holds no line end, so there is no room to receive the rest. Past
      // this test at least one byte is free, so the size passed to recv is never zero.
      if (mLineFill >= LineBufferSize) {
         dropClient();
         return;
      }
      S32 received = 0;
      Net::Error error =
         Net::recv(mClientSocket, reinterpret_cast<U8*>(mLineBuffer + mLineFill), S32(LineBufferSize - mLineFill), &received);
      if (error == Net::WouldBlock)
         return;
      // Zero bytes received without an error means that the other side has closed the connection.
      if (error != Net::NoError || received <= 0) {
         dropClient();
         return;
      }
      mLineFill += U32(received);
   }
}

bool TelnetDebugger::checkPassword(const char* line) const
{
   // The whole line must equal the password; the time taken depends only on
   // the length of what the client sent.
   const U32 length = U32(std::strlen(line)) - 1; // without the LF
   const U32 passLength = U32(std::strlen(mPassword));
   // Any difference sets a bit that later rounds cannot clear. With password "abc" and input
   // "abcd", the lengths already give 4 ^ 3 = 7, so the result is false although the first three
   // characters agree.
   U32 diff = length ^ passLength;
   for (U32 i = 0; i < length; i++) {
      const char expected = i < passLength ? mPassword[i] : 0;
      diff |= U8(line[i] ^ expected);
   }
   // With an empty password set, nobody can log in.
   return diff == 0 && passLength > 0;
}

// The first line of a connection is its password, and one wrong try closes the connection. The
// failure is recorded by address, so reconnecting does not escape the delay that process()
// applies.
void TelnetDebugger::handleLine(const char* line)
{
   if (mState == PasswordWait) {
      if (!checkPassword(line)) {
         mThrottle.failed(mClientAddress, Platform::getRealMilliseconds());
         send("PASS WrongPassword.\r\n");
         dropClient();
         return;
      }
      mThrottle.succeeded(mClientAddress);
      mState = mWaitForClient ? Initialize : Connected;
      send("PASS Connected.\r\n");
      return;
   }
   if (mState == Initialize || mState == Connected)
      handleCommand(line);
}

// Tries the command forms in turn and runs the first that fits. It may be called while a script is
// stopped, in which case clearing mProgramPaused is what lets breakProgram() return and the script
// go on.
void TelnetDebugger::handleCommand(const char* line)
{
   // Every field fits: a line is shorter than the buffer.
   char word[LineBufferSize];
   char word2[LineBufferSize];
   char rest[LineBufferSize];
   S32 a = 0, b = 0;

   if (Str::scan(line, "CEVAL %2047[^\n]", rest) == 1) {
      // The script is posted as an event rather than run here, so no result goes back from this
      // command; EVAL is the one that evaluates at once and replies.
      if (Game) {
         ConsoleEvent event;
         const U32 length = copyBounded(event.data, rest, sizeof(event.data));
         event.size = U16(4 + length + 1);
         Game->postEvent(event);
      }
   }
   else if (Str::scan(line, "BRKVARSET %2047s %d %2047[^\n]", word, &a, rest) == 3)
      send("addVariableBreakpoint\r\n");
   else if (Str::scan(line, "BRKVARCLR %2047s", word) == 1)
      send("removeVariableBreakpoint\r\n");
   else if (Str::scan(line, "BRKSET %2047s %d %2047s %d %2047[^\n]", word, &a, word2, &b, rest) == 5)
      addBreakpoint(word, U32(a), Str::toBool(word2), U32(b), rest);
   else if (Str::scan(line, "BRKCLR %2047s %d", word, &a) == 2)
      removeBreakpoint(internFile(word), U32(a));
   else if (!std::strcmp(line, "BRKCLRALL\n"))
      removeAllBreakpoints();
   else if (!std::strcmp(line, "BRKNEXT\n")) {
      // Ignored while a script is stopped or the client is still in Initialize; STEPIN serves in
      // those cases.
      if (mState == Connected && !mProgramPaused)
         setBreakOnNextStatement(true);
   }
   else if (!std::strcmp(line, "CONTINUE\n")) {
      // In Initialize there is no stopped script to resume: the state change alone releases the
      // wait in setParameters(), and no RUNNING is sent.
      if (mState == Initialize)
         mState = Connected;
      else {
         setBreakOnNextStatement(false);
         setStackPopBreakIndex(-1);
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (!std::strcmp(line, "STEPIN\n")) {
      setBreakOnNextStatement(true);
      // With no depth limit, enterFrame() leaves stepping on, so the next stop may be inside a
      // called function.
      setStackPopBreakIndex(-1);
      mProgramPaused = false;
      if (mState == Initialize)
         mState = Connected;
      else
         send("RUNNING\r\n");
   }
   else if (!std::strcmp(line, "STEPOVER\n")) {
      if (mState == Connected) {
         setBreakOnNextStatement(true);
         // Records the present depth, say 3. A call raises the depth to 4, where enterFrame()
         // turns stepping off; leaving that frame gives 3 >= 4 - 1, and leaveFrame() turns it on
         // again, so the called function runs through without a stop.
         setStackPopBreakIndex(S32(gInterpreterState.stack.size()));
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (!std::strcmp(line, "STEPOUT\n")) {
      if (mState == Connected) {
         setBreakOnNextStatement(false);
         const S32 depth = S32(gInterpreterState.stack.size());
         // From depth 3 the index is 2: leaving a nested frame at depth 4 gives 2 >= 3, which is
         // false, while leaving the present one gives 2 >= 2 and stepping starts in the caller.
         // The outermost frame has no caller to stop in, so -1 lets the program run on.
         setStackPopBreakIndex(depth > 1 ? depth - 1 : -1);
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (Str::scan(line, "EVAL %2047s %d %2047[^\n]", word, &a, rest) == 3)
      evaluate(word, a, rest);
   else if (!std::strcmp(line, "FILELIST\n"))
      sendFileList();
   else if (Str::scan(line, "BREAKLIST %2047s", word) == 1)
      sendBreakList(word);
   else
      send("DBGERR Invalid command!\r\n");
}

// --------------------------------------------------------------------------
// Breakpoints
// --------------------------------------------------------------------------
CodeBlock* TelnetDebugger::loadedBlock(Breakpoint* bp) const
{
   // A block that left the list (replaced or destroyed) is not touched again.
   if (bp->code && CodeBlock::findByName(bp->fileName) != bp->code)
      bp->code = nullptr;
   // Null while the file is not loaded; callers then have no line to arm or disarm.
   return bp->code;
}

TelnetDebugger::Breakpoint* TelnetDebugger::findBreakpoint(InternedString fileName, U32 line)
{
   for (Breakpoint* bp : mBreakpoints)
      if (bp->fileName == fileName && bp->line == line)
         return bp;
   return nullptr;
}

bool TelnetDebugger::placeBreakpoint(Breakpoint* bp, CodeBlock* code)
{
   const U32 requested = bp->line;
   const U32 line = code->firstBreakableLineFrom(requested);
   if (line == 0) {
      sendf("BRKCLR %s %d\r\n", bp->fileName, S32(requested));
      return false;
   }
   if (line != requested) {
      Breakpoint* other = findBreakpoint(bp->fileName, line);
      if (other && other != bp) {
         sendf("BRKCLR %s %d\r\n", bp->fileName, S32(requested));
         return false;
      }
      sendf("BRKMOV %s %d %d\r\n", bp->fileName, S32(requested), S32(line));
      bp->line = line;
   }
   bp->code = code;
   code->armLine(line);
   return true;
}

void TelnetDebugger::addBreakpoint(const char* fileName, U32 line, bool clearOnHit, U32 passCount,
                                   const char* condition)
{
   InternedString file = internFile(fileName);
   // Setting the same line again updates the existing breakpoint and starts its count afresh, so a
   // file and line have one entry.
   if (Breakpoint* bp = findBreakpoint(file, line)) {
      bp->condition = condition;
      bp->passCount = passCount;
      bp->clearOnHit = clearOnHit;
      bp->curCount = 0;
      return;
   }
   Breakpoint* bp = new Breakpoint{file, nullptr, line, passCount, 0, clearOnHit, condition};
   // A file not loaded yet is no error: the breakpoint is listed unarmed, and onFileLoaded()
   // places it when the file arrives.
   if (CodeBlock* code = CodeBlock::findByName(file)) {
      if (!placeBreakpoint(bp, code)) {
         delete bp;
         return;
      }
   }
   mBreakpoints.insert(mBreakpoints.begin(), bp);
}

void TelnetDebugger::removeBreakpoint(InternedString fileName, U32 line)
{
   for (size_t i = 0; i < mBreakpoints.size(); i++) {
      Breakpoint* bp = mBreakpoints[i];
      if (bp->fileName == fileName && bp->line == line) {
         if (CodeBlock* code = loadedBlock(bp))
            code->disarmLine(line);
         mBreakpoints.erase(mBreakpoints.begin() + i);
         delete bp;
         return;
      }
   }
}

void TelnetDebugger::removeAllBreakpoints()
{
   for (Breakpoint* bp : mBreakpoints) {
      if (CodeBlock* code = loadedBlock(bp))
         code->disarmLine(bp->line);
      delete bp;
   }
   mBreakpoints.clear();
}

// Places the waiting breakpoints in a newly loaded block, and moves those of an earlier block of
// the same name over to it.
void TelnetDebugger::onFileLoaded(CodeBlock* code)
{
   if (mState == NotConnected || !code->name)
      return;
   // The index moves on only when the entry stays, since erasing brings the next one into the same
   // position.
   for (size_t i = 0; i < mBreakpoints.size();) {
      Breakpoint* bp = mBreakpoints[i];
      if (bp->fileName != code->name) {
         i++;
         continue;
      }
      if (!placeBreakpoint(bp, code)) {
         mBreakpoints.erase(mBreakpoints.begin() + i);
         delete bp;
         continue;
      }
      i++;
   }
   if (mBreakOnNextStatement)
      code->armAllLines();
}

// Stepping arms every line of every loaded block, so whichever statement comes next calls
// stopHook().
void TelnetDebugger::setBreakOnNextStatement(bool enabled)
{
   if (enabled) {
      for (CodeBlock* walk = CodeBlock::firstBlock(); walk; walk = walk->nextFile)
         walk->armAllLines();
      mBreakOnNextStatement = true;
      return;
   }
   // This also clears the lines that belong to breakpoints, so they are armed again afterwards;
   // without that loop, one step would silence every breakpoint.
   for (CodeBlock* walk = CodeBlock::firstBlock(); walk; walk = walk->nextFile)
      walk->disarmAllLines();
   for (Breakpoint* bp : mBreakpoints)
      if (CodeBlock* code = loadedBlock(bp))
         code->armLine(bp->line);
   mBreakOnNextStatement = false;
}

// --------------------------------------------------------------------------
// Frames and stopping
// --------------------------------------------------------------------------
void TelnetDebugger::enterFrame()
{
   if (mBreakOnNextStatement && mStackPopBreakIndex >= 0 &&
       mStackPopBreakIndex < S32(gInterpreterState.stack.size()))
      setBreakOnNextStatement(false);
}

void TelnetDebugger::leaveFrame()
{
   if (mState != NotConnected && mStackPopBreakIndex >= 0 &&
       mStackPopBreakIndex >= S32(gInterpreterState.stack.size()) - 1)
      setBreakOnNextStatement(true);
}

// Called when the interpreter meets an armed line. A pending step stops at once; otherwise the
// breakpoint's condition and pass count decide.
void TelnetDebugger::stopHook(CodeBlock* code, U32 line)
{
   // Script run by EVAL during a stop, or by a condition, can meet armed lines too; it must not
   // stop inside the stop.
   if (mProgramPaused)
      return;
   if (mBreakOnNextStatement) {
      // Cleared before breakProgram(), because a STEPIN received during the stop sets it again;
      // clearing it afterwards would cancel that step.
      setBreakOnNextStatement(false);
      breakProgram();
      return;
   }
   Breakpoint* bp = code->name ? findBreakpoint(code->name, line) : nullptr;
   if (!bp)
      return;
   mProgramPaused = true;
   // A copy, since script run by the condition may delete the breakpoint that owns the string.
   std::string condition = bp->condition;
   Con::evaluate(("$Debug::result = " + condition + ";").c_str());
   // The condition may have run script that changed the breakpoints.
   bp = findBreakpoint(code->name, line);
   if (bp && Con::getBoolVariable("$Debug::result")) {
      bp->curCount++;
      // Only hits whose condition holds are counted. A pass count of 3 stops on the 3rd, 6th and
      // 9th such hit; 0 and 1 both stop on every one.
      if (bp->curCount >= bp->passCount) {
         bp->curCount = 0;
         if (bp->clearOnHit)
            removeBreakpoint(bp->fileName, bp->line);
         breakProgram();
      }
   }
   mProgramPaused = false;
}

void TelnetDebugger::breakProgram()
{
   std::string text = "BREAK";
   char number[16];
   const FrameStack& stack = gInterpreterState.stack;
   for (S32 i = S32(stack.size()) - 1; i >= 0; i--) {
      Dictionary* frame = stack[i];
      CodeBlock* code = frame->code;
      U32 line = 0;
      if (code) {
         U32 opcode;
         code->lineForOffset(frame->ip, line, opcode);
      }
      text += " ";
      text += code && code->name ? code->name : "<none>";
      Str::format(number, sizeof(number), " %d ", S32(line));
      text += number;
      Namespace* ns = frame->scopeNamespace;
      if (ns && ns->mParent && ns->mParent->mPackage) {
         text += ns->mParent->mPackage;
         text += "::";
      }
      if (ns && ns->mName) {
         text += ns->mName;
         text += "::";
      }
      text += frame->scopeName ? frame->scopeName : "<none>";
   }
   text += "\r\n";
   send(text.c_str());

   mProgramPaused = true;
   // A game told to stop goes on to its end, breakpoint or not.
   while (mProgramPaused && mClientSocket != InvalidSocket && !Platform::stopRequested()) {
      // The main loop does not get to process() during the stop, so waiting output has to be
      // pushed out here. New connections are not accepted meanwhile.
      keepSending();
      readClient();
      if (mProgramPaused && mClientSocket != InvalidSocket)
         Platform::sleep(PollIntervalMs);
   }
   // A client that went away has taken its breakpoints with it.
   mProgramPaused = false;
}

// Evaluates an expression in a chosen stack frame and returns the value with the client's own tag,
// by which it can pair replies with requests.
void TelnetDebugger::evaluate(const char* tag, S32 frame, const char* expression)
{
   const S32 frameCount = S32(gInterpreterState.stack.size());
   // An out-of-range frame is moved to the nearest end: with 3 frames, 7 becomes 2 and -4 becomes
   // 0. With an empty stack the first test gives -1 and the second brings it back to 0.
   if (frame > frameCount - 1)
      frame = frameCount - 1;
   if (frame < 0)
      frame = 0;
   std::string text = "return ";
   text += expression;
   text += ";";
   const char* result = Interpreter::evaluate(text.c_str(), nullptr, frame);
   std::string reply = "EVALOUT ";
   reply += tag;
   reply += " ";
   // An empty result is sent as two quote marks, so the reply always has a value field.
   reply += result && result[0] ? result : "\"\"";
   reply += "\r\n";
   send(reply.c_str());
}

void TelnetDebugger::sendFileList()
{
   std::string text = "FILELISTOUT ";
   bool first = true;
   for (CodeBlock* walk = CodeBlock::firstBlock(); walk; walk = walk->nextFile) {
      if (!first)
         text += " ";
      text += walk->name ? walk->name : "";
      first = false;
   }
   text += "\r\n";
   send(text.c_str());
}

void TelnetDebugger::sendBreakList(const char* fileName)
{
   CodeBlock* code = CodeBlock::findByName(internFile(fileName));
   if (!code) {
      send("DBGERR No Such file!\r\n");
      return;
   }
   char number[32];
   std::string text = "BREAKLISTOUT ";
   text += code->name;
   // The list is flat, two numbers to an entry, so a size of 6 is announced as 3 and followed by
   // three pairs.
   const U32 pairs = code->breakListSize / 2;
   Str::format(number, sizeof(number), " %d", S32(pairs));
   text += number;
   for (U32 i = 0; i < pairs; i++) {
      Str::format(number, sizeof(number), " %d %d", S32(code->breakList[i * 2]), S32(code->breakList[i * 2 + 1]));
      text += number;
   }
   text += "\r\n";
   send(text.c_str());
}

// --------------------------------------------------------------------------
// Script functions
// --------------------------------------------------------------------------
ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient)Open a debug server port on the specified port, "
                "requiring the specified password, and optionally waiting for the debug client to connect.")
{
   // Registered before the debugger is tested for, so the password is treated as a secret even
   // when there is no debugger to give it to.
   Con::addSecret(argv[2]);
   if (gTelnetDebugger)
      gTelnetDebugger->setParameters(Str::toInt(argv[1]), argv[2], argc > 3 && Str::toBool(argv[3]));
}

ConsoleFunction(dbgIsConnected, bool, 1, 1, "()Returns true if a script debugging client is connected else return false.")
{
   return gTelnetDebugger && gTelnetDebugger->isConnected();
}

ConsoleFunction(dbgDisconnect, void, 1, 1, "()Forcibly disconnects any attached script debugging client.")
{
   // The listener stays open, so a client may connect again afterwards.
   if (gTelnetDebugger)
      gTelnetDebugger->disconnect();
}
