// The remote console driven by real loopback clients: every wait pumps the
// console and the game's event queue for at most a couple of seconds.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/codeDump.h"
#include "support/consoleFixture.h"
#include "remote/telnetConsole.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "support/freePort.h"

namespace
{
const char BannerText[] = "Quessa Telnet Remote Console\r\n\r\nEnter Password:";
// Sent with its terminating zero.
const std::string Banner(BannerText, sizeof(BannerText));
const std::string Nope = "Nope... try agian.\r\nEnter Password:";
const std::string Prompt = "% ";

/// A port nobody listens on right now, chosen by the kernel.
/// A console line as clients receive it: with its zero, then CR LF.
std::string line(const std::string& text)
{
   return text + std::string("\0\r\n", 3);
}

/// A remote user: everything the console sent is kept in `got`.
struct Client
{
   int fd = -1;
   bool connected = false;
   bool closedByPeer = false;
   std::string got;

   explicit Client(U16 port)
   {
      fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(port);
      connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
   }
   ~Client() { ::close(fd); }

   void type(const std::string& text) { ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }

   void drain()
   {
      char buffer[4096];
      for (;;) {
         const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
         if (n > 0)
            got.append(buffer, size_t(n));
         else {
            if (n == 0)
               closedByPeer = true;
            return;
         }
      }
   }
   /// What arrived since the last call.
   std::string take()
   {
      std::string out;
      out.swap(got);
      return out;
   }
};

/// Runs every line it is handed, as the real game does from its Sim queue.
class LineGame : public GameInterface
{
public:
   std::vector<std::string> lines;
   std::vector<U16> sizes;

   void processConsoleEvent(ConsoleEvent* event) override
   {
      lines.push_back(event->data);
      sizes.push_back(event->size);
      Con::evaluate(event->data);
   }
};
}

class TelnetConsoleTest : public ConsoleTest
{
protected:
   LineGame game;
   U16 port = 0;
   std::vector<std::unique_ptr<Client>> clients;

   void SetUp() override
   {
      ConsoleTest::SetUp();
      setUpCompiler();
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      Con::setVariable("Con::Prompt", Prompt.c_str());
      TelnetConsole::create();
   }

   void TearDown() override
   {
      clients.clear();
      TelnetConsole::destroy();
      Con::setVariable("Pref::Net::BindAddress", "");
      ConsoleTest::TearDown();
   }

   TelnetConsole& telnet() { return *TelnetConsole::instance(); }

   void listen(const char* consolePassword, const char* listenPassword, bool echo = false)
   {
      port = freePort();
      telnet().setTelnetParameters(port, consolePassword, listenPassword, echo);
      ASSERT_TRUE(telnet().isListening());
   }

   /// Added to the real-time clock the console is given, so a test can let
   /// minutes pass at once.
   U32 clockAhead = 0;

   void pump()
   {
      telnet().process(Platform::getRealMilliseconds() + clockAhead);
      game.processEvents();
      for (auto& client : clients)
         client->drain();
   }

   bool pumpUntil(const std::function<bool()>& done)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
         pump();
         if (done())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
   }

   /// Pumps long enough for anything in flight to arrive, small segments
   /// held back by the sender's coalescing included.
   void settle()
   {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
      while (std::chrono::steady_clock::now() < until) {
         pump();
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
   }

   bool waitFor(Client& client, const std::string& text)
   {
      return pumpUntil([&] { return client.got.find(text) != std::string::npos; });
   }

   /// A connected client that has seen the banner.
   Client& connect()
   {
      clients.push_back(std::make_unique<Client>(port));
      Client& client = *clients.back();
      EXPECT_TRUE(client.connected);
      EXPECT_TRUE(waitFor(client, Banner));
      EXPECT_EQ(client.take(), Banner);
      return client;
   }

   /// Logs in and returns the console's answer to the password line.
   std::string login(Client& client, const std::string& password, const std::string& expected)
   {
      client.type(password + "\r\n");
      EXPECT_TRUE(waitFor(client, expected)) << "got: " << client.got;
      return client.take();
   }
};

TEST_F(TelnetConsoleTest, PasswordDecidesTheAccess)
{
   const std::string full = "\r\n" + Prompt;
   const std::string listenOnly = "\r\nConnected.\r\n";
   struct Case
   {
      const char* consolePassword;
      const char* listenPassword;
      std::string typed;
      std::string answer;
   } cases[] = {
      {"secret", "peek", "secret", full},
      {"secret", "peek", "peek", listenOnly},
      {"same", "same", "same", full},
      {"secret", "peek", "secre", Nope},
      {"secret", "peek", "secretx", Nope},
      {"secret", "peek", "SECRET", Nope},
      // Every byte of the line counts, however long the password.
      {"0123456789abcdef0123456789abcdefTAIL", "peek", "0123456789abcdef0123456789abcdef", Nope},
      {"0123456789abcdef0123456789abcdefTAIL", "peek", "0123456789abcdef0123456789abcdefTAIL", full},
      {"secret", "peek", std::string("secret\0junk", 11), Nope},
      {"secret", "peek", std::string("secret\0", 7), Nope},
      // An empty password opens nothing, not even for a blank line.
      {"", "", "", Nope},
      {"secret", "", "", Nope},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      listen(c.consolePassword, c.listenPassword);
      Client& client = connect();
      EXPECT_EQ(login(client, c.typed, c.answer), c.answer);
      clients.clear();
   }
}

TEST_F(TelnetConsoleTest, ThreeWrongPasswordsDisconnect)
{
   listen("secret", "peek", true);
   Client& client = connect();
   // The right password after the third miss comes too late.
   client.type("qqq\nzzz\nwww\nsecret\n");
   ASSERT_TRUE(pumpUntil([&] { return client.closedByPeer; }));
   // Passwords are never echoed, even with remote echo on.
   EXPECT_EQ(client.got.find("qqq"), std::string::npos);
   EXPECT_EQ(client.got.find("secret"), std::string::npos);
   const size_t firstNope = client.got.find(Nope);
   ASSERT_NE(firstNope, std::string::npos);
   EXPECT_NE(client.got.find(Nope, firstNope + 1), std::string::npos);
   EXPECT_EQ(client.got.substr(client.got.size() - 22), "Too many tries... cya.");
   EXPECT_TRUE(game.lines.empty());
   EXPECT_EQ(telnet().getClientCount(), 0u);
}

TEST_F(TelnetConsoleTest, FullAccessRunsTypedLinesAndSeesOutput)
{
   listen("secret", "peek");
   Client& client = connect();
   login(client, "secret", "\r\n" + Prompt);

   // The line comes back on Enter, then the prompt, then what it printed.
   client.type("echo(\"hi\" @ 1);\r\n");
   ASSERT_TRUE(waitFor(client, line("hi1")));
   EXPECT_EQ(client.take(), "echo(\"hi\" @ 1);\r\n" + Prompt + line("hi1"));
   ASSERT_EQ(game.lines.size(), 1u);
   EXPECT_EQ(game.lines[0], "echo(\"hi\" @ 1);");
   EXPECT_EQ(game.sizes[0], 5 + 15);

   // Without remote echo nothing comes back before Enter. Backspace edits.
   client.type("$telnetTyped = 41\b2;");
   settle();
   EXPECT_EQ(client.got, "");
   client.type("\n");
   ASSERT_TRUE(pumpUntil([&] { return game.lines.size() == 2; }));
   EXPECT_STREQ(Con::getVariable("telnetTyped"), "42");
   // Enter brings back the whole line as it stands, typed in many pieces.
   ASSERT_TRUE(waitFor(client, Prompt));
   EXPECT_EQ(client.take(), "$telnetTyped = 42;\r\n" + Prompt);

   // A line runs whole up to 511 bytes; a longer one does not run at all.
   const std::string longest = "$telnetLong = \"" + std::string(511 - 17, 'x') + "\";";
   ASSERT_EQ(longest.size(), 511u);
   client.type(longest + "\n");
   ASSERT_TRUE(pumpUntil([&] { return game.lines.size() == 3; }));
   EXPECT_EQ(game.lines[2], longest);
   EXPECT_EQ(game.sizes[2], 5 + 511);
   ASSERT_TRUE(waitFor(client, Prompt));
   client.take();
   client.type("$telnetLong = 1; " + longest + "\n");
   ASSERT_TRUE(waitFor(client, "Line too long (528 bytes; at most 511): not run.\r\n" + Prompt));
   settle();
   EXPECT_EQ(game.lines.size(), 3u);
   EXPECT_EQ(std::string(Con::getVariable("telnetLong")).size(), 511u - 17) << "the line before it ran, the long one did not";
}

TEST_F(TelnetConsoleTest, RemoteEchoShowsEditingAsTyped)
{
   listen("secret", "peek", true);
   Client& client = connect();
   client.type("secret\n");
   ASSERT_TRUE(waitFor(client, Prompt));
   EXPECT_EQ(client.take().find("secret"), std::string::npos);
   client.type("ab\bc");
   ASSERT_TRUE(waitFor(client, "ab\b \bc"));
   client.type("\n");
   ASSERT_TRUE(pumpUntil([&] { return game.lines.size() == 1; }));
   EXPECT_EQ(game.lines[0], "ac");
}

TEST_F(TelnetConsoleTest, ListenOnlySeesOutputButTypesNothing)
{
   listen("secret", "peek");
   Client& watcher = connect();
   login(watcher, "peek", "Connected.\r\n");
   Client& stranger = connect();
   EXPECT_EQ(watcher.take(), line("Telnet connection from 127.0.0.1"));

   watcher.type("$telnetIgnored = 1;\n");
   ASSERT_TRUE(waitFor(watcher, "\r\n"));
   EXPECT_EQ(watcher.take(), "\r\n");
   Con::printf("for everyone");
   ASSERT_TRUE(waitFor(watcher, line("for everyone")));
   settle();
   EXPECT_TRUE(game.lines.empty());
   EXPECT_STREQ(Con::getVariable("telnetIgnored"), "");
   EXPECT_EQ(watcher.got, line("for everyone"));
   // Not logged in yet: no output at all.
   EXPECT_EQ(stranger.got, "");
}

TEST_F(TelnetConsoleTest, ScriptParametersAndDisconnects)
{
   port = freePort();
   Con::evaluatef("telnetSetParameters(%d, \"secret\", \"peek\");", port);
   ASSERT_TRUE(telnet().isListening());
   Client& first = connect();
   login(first, "secret", Prompt);

   // The same port again keeps the listener and takes the new passwords.
   Con::evaluatef("telnetSetParameters(%d, \"other\", \"other\", true);", port);
   Client& second = connect();
   login(second, "secret", Nope);
   login(second, "other", Prompt);

   // Port 0 stops listening but keeps who is connected.
   Con::evaluate("telnetSetParameters(0, \"x\", \"y\");");
   EXPECT_FALSE(telnet().isListening());
   EXPECT_FALSE(Client(port).connected);
   Con::printf("still here");
   EXPECT_TRUE(waitFor(first, "still here"));

   // A client that hangs up is dropped and hears nothing more.
   clients.erase(clients.begin());
   ASSERT_TRUE(pumpUntil([&] { return telnet().getClientCount() == 1; }));
   Con::printf("after");
   EXPECT_TRUE(waitFor(second, "after"));
}

TEST_F(TelnetConsoleTest, AFullTableMakesRoomByTheOldestLogin)
{
   listen("secret", "peek");
   for (U32 i = 0; i < TelnetConsole::MaxClients; i++)
      connect();
   // Every place holds a connection that gave no password: the oldest goes.
   clients.push_back(std::make_unique<Client>(port));
   Client& newcomer = *clients.back();
   ASSERT_TRUE(waitFor(newcomer, Banner));
   ASSERT_TRUE(pumpUntil([&] { return clients.front()->closedByPeer; }));
   EXPECT_EQ(clients.front()->got, "\r\nToo many connections waiting to log in... cya.\r\n");
   EXPECT_TRUE(wasPrinted("Telnet connection from 127.0.0.1 closed: room was needed for a newer connection"));
   EXPECT_EQ(telnet().getClientCount(), U32(TelnetConsole::MaxClients));

   // Once every place has logged in, a newcomer is closed at once.
   clients.clear();
   ASSERT_TRUE(pumpUntil([&] { return telnet().getClientCount() == 0; }));
   for (U32 i = 0; i < TelnetConsole::MaxClients; i++)
      login(connect(), "peek", "\r\nConnected.\r\n");
   clients.push_back(std::make_unique<Client>(port));
   Client& extra = *clients.back();
   ASSERT_TRUE(pumpUntil([&] { return extra.closedByPeer; }));
   EXPECT_EQ(extra.got, "");
}

// A person has a minute from each prompt to type the password; one who takes
// longer is told so, and so is the console. A connection that has logged in
// never runs out of time.
TEST_F(TelnetConsoleTest, ALoginHasAMinuteFromEachPrompt)
{
   listen("secret", "peek");
   Client& slow = connect();
   Client& reader = connect();
   login(reader, "peek", "\r\nConnected.\r\n");
   Client& user = connect();
   settle();
   reader.take();

   clockAhead += 59000;
   settle();
   EXPECT_FALSE(slow.closedByPeer);
   EXPECT_FALSE(user.closedByPeer);
   login(user, "secret", "\r\n" + Prompt);
   // A wrong password is a new prompt: the minute starts again.
   login(slow, "bad", Nope);
   clockAhead += 59000;
   settle();
   EXPECT_FALSE(slow.closedByPeer);
   EXPECT_TRUE(reader.take().empty());

   clockAhead += 2000;
   ASSERT_TRUE(pumpUntil([&] { return slow.closedByPeer; }));
   EXPECT_EQ(slow.take(), "\r\nNo password in 60 seconds... cya.\r\n");
   EXPECT_TRUE(wasPrinted("Telnet connection from 127.0.0.1 closed: no password in 60 seconds"));
   EXPECT_EQ(reader.take(), line("Telnet connection from 127.0.0.1 closed: no password in 60 seconds"));

   clockAhead += 3600000;
   settle();
   EXPECT_FALSE(reader.closedByPeer);
   EXPECT_FALSE(user.closedByPeer);
   EXPECT_EQ(telnet().getClientCount(), 2u);
}

TEST_F(TelnetConsoleTest, WrongPasswordsSlowTheNextTry)
{
   listen("secret", "peek");
   Client& client = connect();
   const auto start = std::chrono::steady_clock::now();
   client.type("bad\nsecret\n");
   ASSERT_TRUE(waitFor(client, "\r\n" + Prompt));
   // The second line was looked at only once the first miss's wait was over.
   // (The console's clock counts whole milliseconds.)
   EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(LoginThrottle::FirstDelayMs - 2));
}

TEST_F(TelnetConsoleTest, AClientFarBehindIsClosedAfterWhatWaitsForIt)
{
   // The client reads nothing while more is printed than may wait for it:
   // whole lines up to the bound reach it, then the end of the stream, and
   // a line says why; a client that keeps up goes on.
   listen("secret", "peek");
   Client& sleeper = connect();
   login(sleeper, "peek", "Connected.\r\n");
   const std::string text(2000, 'z');
   // Twice the bound: more than what may wait and what the system holds.
   const U32 count = 2 * TelnetConsole::MaxWaitingBytes / text.size();
   for (U32 i = 0; i < count; ++i)
      Con::printf("%s", text.c_str());
   telnet().process();
   EXPECT_EQ(telnet().getClientCount(), 0u);
   U32 said = 0;
   for (const PrintedLine& printedLine : printed())
      said += printedLine.text.rfind("Telnet connection from 127.0.0.1 closed: it read too slowly (", 0) == 0;
   EXPECT_EQ(said, 1u);

   sleeper.take();
   // The wait lasts while bytes still arrive: a starved machine moves
   // megabytes slowly, and only bytes that stop coming are a fault.
   auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while (!sleeper.closedByPeer && std::chrono::steady_clock::now() < deadline) {
      const size_t before = sleeper.got.size();
      Net::process();
      sleeper.drain();
      if (sleeper.got.size() > before)
         deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   }
   EXPECT_TRUE(sleeper.closedByPeer);
   const std::string whole = line(text);
   EXPECT_EQ(sleeper.got.size() % whole.size(), 0u);
   EXPECT_GE(sleeper.got.size(), size_t(TelnetConsole::MaxWaitingBytes) - whole.size());
   EXPECT_LT(sleeper.got.size(), count * whole.size());
   bool repeated = true;
   for (size_t at = 0; at < sleeper.got.size(); at += whole.size())
      repeated = repeated && sleeper.got.compare(at, whole.size(), whole) == 0;
   EXPECT_TRUE(repeated);

   Client& next = connect();
   login(next, "peek", "Connected.\r\n");
   Con::printf("still here");
   ASSERT_TRUE(waitFor(next, line("still here")));
}
