// The remote debugger driven by a loopback client. While the program is
// stopped the debugger polls on the main thread, so each client runs on its
// own thread and every wait is bounded: a failing client closes its socket,
// which lets a stopped program go on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/codeDump.h"
#include "support/consoleFixture.h"
#include "script/codeBlock.h"
#include "script/opcodes.h"
#include "remote/telnetDebugger.h"
#include "support/freePort.h"

namespace
{
const char* const kScript = "function dbgAdd(%a, %b)\n"   // 1
                            "{\n"                         // 2
                            "   %sum = %a + %b;\n"        // 3
                            "   %twice = dbgDouble(%sum);\n" // 4
                            "   return %twice + 1;\n"     // 5
                            "}\n"                         // 6
                            "function dbgDouble(%x)\n"    // 7
                            "{\n"                         // 8
                            "   %y = %x * 2;\n"           // 9
                            "   return %y;\n"             // 10
                            "}\n"                         // 11
                            "function dbgTag()\n"         // 12
                            "{\n"                         // 13
                            "   %t = 'marked';\n"         // 14
                            "   return %t;\n"             // 15
                            "}\n";                        // 16

/// A free loopback port picked by the kernel.
/// A line-protocol client with a bounded wait on every read.
class DebuggerClient
{
public:
   /// `receiveWindow` bytes of receive buffer when not 0: a slow reader.
   explicit DebuggerClient(U16 port, int receiveWindow = 0)
   {
      mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
      if (receiveWindow)
         ::setsockopt(mSocket, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof(receiveWindow));
      timeval timeout{0, 100 * 1000};
      ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(port);
      connected = ::connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      // Connecting to a port nobody listens on yet can meet itself when the
      // kernel picks that port as the source.
      sockaddr_in local{};
      socklen_t length = sizeof(local);
      if (connected && ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
          local.sin_port == address.sin_port)
         connected = false;
   }
   ~DebuggerClient() { close(); }
   void close()
   {
      if (mSocket >= 0)
         ::close(mSocket);
      mSocket = -1;
   }

   void send(const std::string& text) { ::send(mSocket, text.data(), text.size(), MSG_NOSIGNAL); }

   /// The next line without its CR LF ("<timeout>" or "<closed>" otherwise);
   /// console output lines are skipped unless asked for.
   std::string line(bool withConsole = false)
   {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (;;) {
         // A long line is looked through once, not again at each read.
         size_t end = mPending.find("\r\n", mScanned);
         mScanned = end == std::string::npos && mPending.size() ? mPending.size() - 1 : 0;
         if (end != std::string::npos) {
            std::string text = mPending.substr(0, end);
            mPending.erase(0, end + 2);
            if (!withConsole && text.rfind("COUT ", 0) == 0)
               continue;
            return text;
         }
         if (std::chrono::steady_clock::now() > deadline)
            return "<timeout>";
         char buffer[65536];
         ssize_t n = ::recv(mSocket, buffer, sizeof(buffer), 0);
         if (n == 0)
            return "<closed>";
         if (n > 0) {
            mPending.append(buffer, size_t(n));
            // A long answer on a starved machine is slow, not lost.
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         }
      }
   }

   /// Sends a command and returns the reply line.
   std::string ask(const std::string& command)
   {
      send(command + "\n");
      return line();
   }

   bool connected = false;

private:
   int mSocket = -1;
   std::string mPending;
   size_t mScanned = 0;
};

class TelnetDebuggerTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      setUpCompiler();
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      TelnetDebugger::create();
      for (int attempt = 0; attempt < 5 && !listening(); attempt++) {
         mPort = freePort();
         Con::evaluatef("dbgSetParameters(%d, \"s3cret\", false);", S32(mPort));
      }
      ASSERT_TRUE(listening());
      Con::evaluate(kScript, false, "dbgtest.cs");
   }

   void TearDown() override
   {
      if (mClientThread.joinable())
         mClientThread.join();
      TelnetDebugger::destroy();
      ConsoleTest::TearDown();
   }

   bool listening() const
   {
      if (!mPort)
         return false;
      DebuggerClient probe(mPort);
      return probe.connected;
   }

   /// Runs the debugger's main-loop work until the condition holds (bounded).
   bool pump(const std::function<bool()>& done)
   {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!done()) {
         if (std::chrono::steady_clock::now() > deadline)
            return false;
         gTelnetDebugger->process();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
   }

   /// Connects a client, gives the password and waits until it is attached.
   void attach(DebuggerClient& client)
   {
      ASSERT_TRUE(client.connected);
      client.send("s3cret\n");
      ASSERT_TRUE(pump([] { return gTelnetDebugger->isConnected(); }));
      EXPECT_EQ("PASS Connected.", client.line());
   }

   /// Runs `script` on its own thread against an attached client.
   void drive(DebuggerClient& client, std::function<void(DebuggerClient&)> script)
   {
      mClientDone = false;
      mClientThread = std::thread([this, &client, script] {
         script(client);
         client.close(); // a stopped program never waits on a finished client
         mClientDone = true;
      });
   }

   void waitForClient()
   {
      EXPECT_TRUE(pump([this] { return mClientDone.load(); }));
      if (mClientThread.joinable())
         mClientThread.join();
   }

   U16 mPort = 0;
   std::thread mClientThread;
   std::atomic<bool> mClientDone{false};
   std::atomic<bool> mReady{false};
};
}

TEST_F(TelnetDebuggerTest, BreakEvaluateStepAndContinue)
{
   DebuggerClient client(mPort);
   attach(client);
   std::vector<std::string> seen;
   drive(client, [&](DebuggerClient& c) {
      c.send("BRKSET dbgtest.cs 3 false 1 true\n");
      seen.push_back(c.ask("EVAL 1 0 \"ready\""));
      mReady = true;
      seen.push_back(c.line()); // stopped on line 3
      seen.push_back(c.ask("EVAL 7 0 %a + %b"));
      seen.push_back(c.ask("STEPOVER"));
      seen.push_back(c.line()); // line 4
      seen.push_back(c.ask("STEPOVER")); // runs the call to dbgDouble
      seen.push_back(c.line()); // line 5
      seen.push_back(c.ask("EVAL 8 0 %twice"));
      seen.push_back(c.ask("CONTINUE"));
      // Second run: into and out of the called function.
      c.send("BRKCLR dbgtest.cs 3\n");
      c.send("BRKSET dbgtest.cs 4 false 1 true\n");
      seen.push_back(c.ask("EVAL 2 0 \"again\""));
      mReady = false;
      seen.push_back(c.line()); // line 4
      seen.push_back(c.ask("STEPIN"));
      seen.push_back(c.line()); // line 9 inside dbgDouble
      seen.push_back(c.ask("EVAL 3 1 %sum"));
      seen.push_back(c.ask("STEPOUT"));
      seen.push_back(c.line()); // back in dbgAdd on line 5
      seen.push_back(c.ask("CONTINUE"));
      seen.push_back(c.ask("EVAL 4 0 \"done\""));
   });
   ASSERT_TRUE(pump([this] { return mReady.load(); }));
   EXPECT_STREQ("11", Con::evaluate("return dbgAdd(2, 3);"));
   ASSERT_TRUE(pump([this] { return !mReady.load(); }));
   EXPECT_STREQ("11", Con::evaluate("return dbgAdd(2, 3);"));
   waitForClient();

   const std::vector<std::string> expected = {
      "EVALOUT 1 ready",
      "BREAK dbgtest.cs 3 dbgAdd",
      "EVALOUT 7 5",
      "RUNNING",
      "BREAK dbgtest.cs 4 dbgAdd",
      "RUNNING",
      "BREAK dbgtest.cs 5 dbgAdd",
      "EVALOUT 8 10",
      "RUNNING",
      "EVALOUT 2 again",
      "BREAK dbgtest.cs 4 dbgAdd",
      "RUNNING",
      "BREAK dbgtest.cs 9 dbgDouble dbgtest.cs 4 dbgAdd",
      "EVALOUT 3 5",
      "RUNNING",
      "BREAK dbgtest.cs 5 dbgAdd",
      "RUNNING",
      "EVALOUT 4 done",
   };
   EXPECT_EQ(expected, seen);
}

TEST_F(TelnetDebuggerTest, PassCountsConditionsAndTaggedStringLines)
{
   DebuggerClient client(mPort);
   attach(client);
   std::vector<std::string> seen;
   drive(client, [&](DebuggerClient& c) {
      c.send("BRKSET dbgtest.cs 9 false 3 true\n");
      c.send("BRKSET dbgtest.cs 10 false 1 %y == 8\n");
      c.send("BRKSET dbgtest.cs 14 false 1 true\n");
      seen.push_back(c.ask("EVAL 1 0 \"ready\""));
      mReady = true;
      for (int i = 0; i < 5; i++) {
         seen.push_back(c.line());
         if (seen.back().rfind("BREAK", 0) != 0)
            return;
         seen.push_back(c.ask("EVAL 2 0 %x"));
         seen.push_back(c.ask("CONTINUE"));
      }
   });
   ASSERT_TRUE(pump([this] { return mReady.load(); }));
   Con::evaluate("for ($i = 0; $i < 6; $i++) dbgDouble($i);");
   // A breakpoint on a tagged-string statement stays in place after its first run.
   EXPECT_STRNE("", Con::evaluate("return dbgTag();"));
   EXPECT_STRNE("", Con::evaluate("return dbgTag();"));
   waitForClient();

   const std::vector<std::string> expected = {
      "EVALOUT 1 ready",
      "BREAK dbgtest.cs 9 dbgDouble", "EVALOUT 2 2", "RUNNING",  // third hit
      "BREAK dbgtest.cs 10 dbgDouble", "EVALOUT 2 4", "RUNNING", // condition true
      "BREAK dbgtest.cs 9 dbgDouble", "EVALOUT 2 5", "RUNNING",  // sixth hit
      "BREAK dbgtest.cs 14 dbgTag", "EVALOUT 2 \"\"", "RUNNING",
      "BREAK dbgtest.cs 14 dbgTag", "EVALOUT 2 \"\"", "RUNNING",
   };
   EXPECT_EQ(expected, seen);
}

TEST_F(TelnetDebuggerTest, QueriesMovesAndInvalidCommands)
{
   DebuggerClient client(mPort);
   attach(client);
   std::vector<std::string> seen;
   drive(client, [&](DebuggerClient& c) {
      for (const char* command : {
              "BRKSET dbgtest.cs 2 false 1 true",  // blank line: moves to 3
              "BRKSET dbgtest.cs 1 false 1 true",  // moves to 3, which is taken
              "BRKSET dbgtest.cs 50 false 1 true", // past the last statement
              "BREAKLIST dbgtest.cs",
              "BREAKLIST nosuch.cs",
              "BRKSET dbgtest.cs 10 false 1", // no condition
              "CONTINUE ",
              "BRKVARSET $x 1 true",
              "BRKVARCLR $x",
              "FILELIST",
           })
         seen.push_back(c.ask(command));
      // Files loaded by earlier tests in the same process may follow.
      if (seen.back().rfind("FILELISTOUT dbgtest.cs", 0) == 0)
         seen.back() = "FILELISTOUT dbgtest.cs";
      // A breakpoint for a file not loaded yet is placed when it loads.
      c.send("BRKSET later.cs 2 false 1 true\n");
      mReady = true;
      seen.push_back(c.line());
   });
   ASSERT_TRUE(pump([this] { return mReady.load(); }));
   Con::evaluate("function later()\n{\n\n   return 1;\n}\n", false, "later.cs");
   waitForClient();

   const std::vector<std::string> expected = {
      "BRKMOV dbgtest.cs 2 3",
      "BRKCLR dbgtest.cs 1",
      "BRKCLR dbgtest.cs 50",
      "BREAKLISTOUT dbgtest.cs 3 2 3 3 2 3 2",
      "DBGERR No Such file!",
      "DBGERR Invalid command!",
      "DBGERR Invalid command!",
      "addVariableBreakpoint",
      "removeVariableBreakpoint",
      "FILELISTOUT dbgtest.cs",
      "BRKMOV later.cs 2 4",
   };
   EXPECT_EQ(expected, seen);
}

TEST_F(TelnetDebuggerTest, OnlyTheRightPasswordAdmitsAClient)
{
   // A prefix of the password, a wrong one, and a command in its place are
   // all refused and the connection is closed.
   for (const char* attempt : {"s3c", "wrong", "EVAL 1 0 $secretValue = 1"}) {
      Con::setVariable("secretValue", "0");
      DebuggerClient client(mPort);
      ASSERT_TRUE(client.connected);
      client.send(std::string(attempt) + "\n");
      std::vector<std::string> replies;
      drive(client, [&](DebuggerClient& c) {
         replies.push_back(c.line(true));
         replies.push_back(c.line(true));
      });
      waitForClient();
      EXPECT_EQ((std::vector<std::string>{"PASS WrongPassword.", "<closed>"}), replies) << attempt;
      EXPECT_EQ(TelnetDebugger::NotConnected, gTelnetDebugger->getState());
      EXPECT_STREQ("0", Con::getVariable("secretValue"));
   }
   for (const PrintedLine& line : printed())
      EXPECT_EQ(std::string::npos, line.text.find("s3cret")) << line.text;

   // Console output reaches an admitted client only; a second client is
   // turned away while the first stays.
   DebuggerClient first(mPort);
   ASSERT_TRUE(first.connected);
   ASSERT_TRUE(pump([] { return gTelnetDebugger->getState() == TelnetDebugger::PasswordWait; }));
   Con::printf("before the password");
   first.send("s3cret\n");
   ASSERT_TRUE(pump([] { return gTelnetDebugger->isConnected(); }));
   Con::printf("after the password");
   EXPECT_EQ("PASS Connected.", first.line(true));
   EXPECT_EQ("COUT after the password", first.line(true));
   EXPECT_TRUE(Con::evaluate("return dbgIsConnected();")[0] == '1');

   DebuggerClient second(mPort);
   std::vector<std::string> secondReplies;
   drive(second, [&](DebuggerClient& c) { secondReplies.push_back(c.line(true)); });
   waitForClient();
   EXPECT_EQ(std::vector<std::string>{"<closed>"}, secondReplies);
   EXPECT_TRUE(gTelnetDebugger->isConnected());

   Con::evaluate("dbgDisconnect();");
   EXPECT_EQ(TelnetDebugger::NotConnected, gTelnetDebugger->getState());
   EXPECT_EQ("<closed>", first.line(true));
}

TEST_F(TelnetDebuggerTest, ALineWithoutEndDropsTheClientAndItsBreakpoints)
{
   DebuggerClient client(mPort);
   attach(client);
   std::string reply;
   drive(client, [&](DebuggerClient& c) {
      c.send("BRKSET dbgtest.cs 9 false 1 true\n");
      reply = c.ask("EVAL 1 0 1");
      c.send(std::string(TelnetDebugger::LineBufferSize, 'x'));
      mReady = true;
      reply += "/" + c.line(true);
   });
   ASSERT_TRUE(pump([this] { return mReady.load(); }));
   ASSERT_TRUE(pump([] { return gTelnetDebugger->getState() == TelnetDebugger::NotConnected; }));
   waitForClient();
   EXPECT_EQ("EVALOUT 1 1/<closed>", reply);
   // The breakpoint went with the client.
   CodeBlock* block = CodeBlock::findByName(StringTable->insert("dbgtest.cs", false));
   ASSERT_NE(nullptr, block);
   for (U32 i = 0; i < block->lineBreakPairCount; i++)
      EXPECT_NE(CodeWord(Compiler::Breakpoint), block->code[block->lineBreakPairs[i * 2 + 1]]);
   EXPECT_STREQ("8", Con::evaluate("return dbgDouble(4);"));
}

TEST_F(TelnetDebuggerTest, WaitingForTheClientEndsWithItsFirstContinue)
{
   // The client's first CONTINUE starts the program without a RUNNING reply.
   const U16 port = freePort();
   std::vector<std::string> seen;
   mClientThread = std::thread([&] {
      DebuggerClient c(port);
      for (int attempt = 0; attempt < 50 && !c.connected; attempt++) {
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         c.~DebuggerClient();
         new (&c) DebuggerClient(port);
      }
      c.send("s3cret\nCONTINUE\nEVAL 1 0 \"go\"\n");
      seen.push_back(c.line());
      seen.push_back(c.line());
      // Leaving now would end the wait with a dropped client instead.
      for (int i = 0; i < 500 && !mReady; i++)
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
   });
   Con::evaluatef("dbgSetParameters(%d, \"s3cret\", true);", S32(port));
   mReady = true;
   mClientThread.join();
   EXPECT_TRUE(gTelnetDebugger->isConnected());
   EXPECT_EQ((std::vector<std::string>{"PASS Connected.", "EVALOUT 1 go"}), seen);
}

TEST_F(TelnetDebuggerTest, ABigReplyReachesASlowClientWhileStopped)
{
   // An evaluation of 8 MB, far more than the system holds for a client
   // with a small window, asked while the program is stopped: all of it
   // arrives before the program goes on.
   Con::evaluate("function dbgBig() { %s = \"x\"; for (%i = 0; %i < 23; %i++) %s = %s @ %s; return %s; }", false,
                 "dbgbig.cs");
   DebuggerClient client(mPort, 65536);
   attach(client);
   std::string reply;
   std::vector<std::string> seen;
   drive(client, [&](DebuggerClient& c) {
      c.send("BRKSET dbgtest.cs 3 false 1 true\n");
      seen.push_back(c.ask("EVAL 1 0 \"ready\""));
      mReady = true;
      seen.push_back(c.line()); // stopped on line 3
      reply = c.ask("EVAL 2 0 dbgBig()");
      seen.push_back(c.ask("CONTINUE"));
   });
   ASSERT_TRUE(pump([this] { return mReady.load(); }));
   EXPECT_STREQ("11", Con::evaluate("return dbgAdd(2, 3);"));
   waitForClient();
   EXPECT_EQ((std::vector<std::string>{"EVALOUT 1 ready", "BREAK dbgtest.cs 3 dbgAdd", "RUNNING"}), seen);
   EXPECT_EQ(reply, "EVALOUT 2 " + std::string(size_t(1) << 23, 'x'));
}
