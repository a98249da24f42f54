// File downloads: what may move, the client's checks on what arrives, and
// whole downloads between two engine processes on the loopback interface (a
// forked server in a folder of its own).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/resManager.h"
#include "net/netObject.h"
#include "netFixture.h"
#include "support/tempDir.h"
#include "support/freePort.h"

/// A ghost-always object that cannot load on a client until its files are there.
class NeedsFiles : public NetObject
{
   typedef NetObject Parent;

public:
   NeedsFiles() { netFlags |= Ghostable | ScopeAlways; }
   DECLARE_CONOBJECT(NeedsFiles);

   // Must be filled before a ghost's onAdd reads it. On the server startServer sets it by hand; on
   // a client unpackUpdate fills it from the stream.
   std::vector<std::string> paths;

   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      // The server's own object skips the file check, so it registers even with a path such as
      // "../escape.bin" in its list.
      if (!isGhost())
         return true;
      bool all = true;
      // The loop goes on after a miss, so one failed load has looked up every path and not just
      // the first absent one.
      for (const std::string& path : paths)
         if (!ResourceManager->find(path.c_str()))
            all = false;
      // This text is what the script's onConnectionError receives when the files never come; the
      // last test compares it word for word.
      if (!all)
         NetConnection::setLastError("Missing files.");
      return all;
   }
   U32 packUpdate(NetConnection*, U32, BitStream* stream) override
   {
      // Eight bits hold a count of at most 255, and unpackUpdate must read the same width. The
      // longest list in these tests has 40 paths.
      stream->writeInt(S32(paths.size()), 8);
      for (const std::string& path : paths)
         stream->writeString(path.c_str(), 255);
      return 0;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      const U32 count = U32(stream->readInt(8));
      // An update replaces the list; without the clear, a second one would append the same paths
      // again.
      paths.clear();
      for (U32 i = 0; i < count; i++) {
         // Room for the 255 characters packUpdate allows plus the terminator.
         char path[256];
         stream->readString(path);
         paths.push_back(path);
      }
   }
};
IMPLEMENT_CO_NETOBJECT_V1(NeedsFiles);

namespace
{
class DownloadTest : public NetFixture
{
protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      // Taken before a test calls enter(), which changes the folder of the whole process.
      mHome = std::filesystem::current_path();
      // These switches are console globals that outlive a test, and some tests turn one on, so
      // each test starts by setting all three.
      Con::setBoolVariable("$NetConnection::allowScriptFiles", false);
      Con::setBoolVariable("$NetConnection::neverUploadFiles", false);
      Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
   }
   void TearDown() override
   {
      NetFixture::TearDown();
      if (ResourceManager)
         ResourceManager::destroy();
      std::filesystem::current_path(mHome);
   }
   /// The game's folder is `path` from here on.
   static void enter(const std::string& path)
   {
      // The folder changes first, so that the new manager starts in it, and the old manager goes
      // so that nothing it knew of the previous folder is carried over.
      std::filesystem::current_path(path);
      if (ResourceManager)
         ResourceManager::destroy();
      ResourceManager::create();
   }
   /// Real time passes; the virtual clock runs four times as fast.
   bool pumpFor(const std::function<bool()>& done, int seconds)
   {
      // The limit is in real time, so a wait ends even if the condition is never met. A condition
      // that is always false makes this a plain wait during which the engine keeps ticking.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      while (std::chrono::steady_clock::now() < deadline) {
         // 16 ms of virtual time pass for at least 4 ms of sleep, so a 60 second limit covers up
         // to about 240 virtual seconds. The sleep also leaves the other process time to run.
         tick(16);
         if (done())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(4));
      }
      return false;
   }
   /// A server process in `folder` on `port` that ghosts one NeedsFiles with
   /// the paths to every client; it ends when its client has left.
   pid_t startServer(const std::string& folder, U16 port, const std::vector<std::string>& paths)
   {
      const pid_t pid = ::fork();
      // The parent returns here, and so does a failed fork with -1, which is why callers assert a
      // pid above 0. The child never returns into the test: it leaves through _exit, which runs no
      // destructors, so its copy of the test's TempDir cleans nothing up.
      if (pid != 0)
         return pid;
      enter(folder);
      if (!Net::openPort(port))
         ::_exit(2);
      // A drop counts as leaving only after a client has joined, so an attempt that fails earlier
      // does not end the server.
      Con::evaluate("function GameConnection::onConnect(%c) { $Server::joined = 1; %c.activateGhosting(); }"
                    "function GameConnection::onDrop(%c) { if ($Server::joined) $Server::left = 1; }");
      NeedsFiles* object = new NeedsFiles;
      object->paths = paths;
      object->registerObject();
      const bool done = pumpFor([] { return Con::getBoolVariable("$Server::left"); }, 60);
      ::_exit(done ? 0 : 1);
   }
   static int waitFor(pid_t pid)
   {
      int status = 0;
      // Polls for about 10 seconds (1000 times 10 ms), then kills and reaps the child. A timeout
      // and a death by signal both give -1, so neither can pass for the exit code 0 of a good run.
      for (int i = 0; i < 1000; i++) {
         if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
   }
   GameConnection* connectTo(U16 port)
   {
      EXPECT_TRUE(Net::openPort(0));
      GameConnection* connection = make<GameConnection>();
      NetAddress address;
      address.netNum[0] = 127;
      address.netNum[3] = 1;
      address.port = port;
      run(64);
      connection->connect(&address);
      return connection;
   }

   std::filesystem::path mHome;
};
}

TEST_F(DownloadTest, OnlyPlainGameFilesMayMove)
{
   struct Case
   {
      const char* path;
      bool allowed;
   };
   const Case cases[] = {
      {"game/data/ship.png", true},
      {"game/sounds/a b.wav", true},
      {"../outside.png", false},
      {"game/../../outside.png", false},
      {"/etc/passwd", false},
      {"C:/game/x.png", false},
      {"game\\x.png", false},
      {".hidden/x.png", false},
      {"game/.secret", false},
      {"game/./x.png", false},
      {"game//x.png", false},
      {"game/main.cs.dso", false},
      {"game/console.log", false},
      {"game/main.cs", false},
      {"game/ui/menu.gui", false},
      {"", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(NetConnection::isTransferablePath(c.path), c.allowed) << c.path;
   // The same path changes its verdict with the switch, which shows that the switch and not the
   // shape of the path refused it above.
   Con::setBoolVariable("$NetConnection::allowScriptFiles", true);
   EXPECT_TRUE(NetConnection::isTransferablePath("game/main.cs"));
   EXPECT_FALSE(NetConnection::isTransferablePath("game/main.cs.dso")) << "compiled scripts never";
}

TEST_F(DownloadTest, AServerAnswersRefusedAndMissingFilesWithAnEmptyChunk)
{
   TempDir dir;
   dir.put("game/secret/keep.txt", "keep");
   // This file exists, so its refusal below comes from the path rules, while game/none.png breaks
   // no rule and is simply absent.
   dir.put("game/main.cs", "echo(1);");
   enter(dir.path());
   connectLocal();
   NetConnection* server = serverEnd();
   for (const char* path : {"../etc/passwd", "game/main.cs", "game/none.png"}) {
      const U32 queued = server->getOrderedSendQueueLength();
      EXPECT_FALSE(server->sendFile(path)) << path;
      EXPECT_EQ(server->getOrderedSendQueueLength(), queued + 1) << "one empty chunk";
      EXPECT_TRUE(wasPrinted(std::string("No such file '") + path + "'."));
   }
   EXPECT_TRUE(wasPrinted("Refusing to send file '../etc/passwd'."));
   EXPECT_TRUE(wasPrinted("Refusing to send file 'game/main.cs'."));

   Con::setBoolVariable("$NetConnection::neverUploadFiles", true);
   // Counted again because the answers to the three requests above are still in the queue.
   const U32 queued = server->getOrderedSendQueueLength();
   EXPECT_FALSE(server->sendFile("game/secret/keep.txt"));
   EXPECT_EQ(server->getOrderedSendQueueLength(), queued + 1) << "the send-next-request message";
   EXPECT_FALSE(wasPrinted("Sending file 'game/secret/keep.txt'."));
}

TEST_F(DownloadTest, AClientTakesOnlyWhatItAskedForAndNeverOverwrites)
{
   TempDir dir;
   enter(dir.path());
   GameConnection* client = connectLocal();

   // The last error is shared state and the same message is expected four times here, so it is
   // cleared before each step; a stale text would otherwise satisfy the next check.
   NetConnection::clearLastError();
   const U8 bytes[5] = {1, 2, 3, 4, 5};
   client->chunkReceived(bytes, 5);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.") << "a chunk nobody asked for";
   NetConnection::clearLastError();
   client->fileDownloadSizeReceived(10);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.") << "a size nobody asked for";

   // The list takes char*, so the names are writable arrays rather than literals. Their order
   // matters: the sizes below apply to empty.bin first, then to later.bin.
   Vector<char*> wanted;
   char empty[] = "dl/empty.bin";
   char later[] = "dl/later.bin";
   wanted.push_back(empty);
   wanted.push_back(later);
   client->setMissingFiles(wanted);
   NetConnection::clearLastError();
   client->fileDownloadSizeReceived(NetConnection::MaxDownloadFileSize + 1);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.") << "too large";

   NetConnection::clearLastError();
   // The refused size did not use up the request: this one still counts for empty.bin, and
   // completes it without any chunk.
   client->fileDownloadSizeReceived(0);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_TRUE(std::filesystem::exists(dir / "dl/empty.bin")) << "an empty file is done at its size";
   EXPECT_EQ(client->getFilesDownloaded(), 1u);

   client->fileDownloadSizeReceived(3);
   // Four bytes against an announced three. The refused chunk adds nothing, so the three bytes
   // sent below still complete the file.
   client->chunkReceived(bytes, 4);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.") << "beyond the size";
   NetConnection::clearLastError();
   // The file appears only after it was requested and its size accepted, so the check for an
   // existing file has to happen when the download is written.
   dir.put("dl/later.bin", "mine");
   client->chunkReceived(bytes, 3);
   EXPECT_STREQ(NetConnection::getLastError(), "Couldn't open file downloaded by server.") << "never over a file";
   EXPECT_EQ(dir.get("dl/later.bin"), "mine");
   NetConnection::clearLastError();
}

TEST_F(DownloadTest, TwoProcessesDownloadEveryMissingFileInChunks)
{
   TempDir dir;
   // The sizes sit around the 63-byte chunk: exactly one, one and a byte, none, and 300 = 4 * 63 +
   // 48. With the 36 small files there are 40 paths, more than one request can name.
   std::vector<std::string> paths = {"dl/a63.bin", "dl/b64.bin", "dl/zero.bin", "dl/sub/c300.bin"};
   for (int i = 0; i < 36; i++)
      paths.push_back("dl/many/f" + std::to_string(i) + ".bin");
   auto contents = [](const std::string& path) {
      if (path == "dl/a63.bin")
         return std::string(63, 'a');
      if (path == "dl/b64.bin")
         return std::string(64, 'b');
      if (path == "dl/zero.bin")
         return std::string();
      if (path == "dl/sub/c300.bin") {
         std::string out;
         // The bytes run from 0 to 255 and then from 0 to 43, so the file holds zero bytes and
         // would differ if it were handled as a terminated string.
         for (int i = 0; i < 300; i++)
            out += char(i);
         return out;
      }
      return "file " + path;
   };
   for (const std::string& path : paths)
      dir.put("server/" + path, contents(path));
   std::filesystem::create_directories(dir / "client");

   const U16 port = freePort(SOCK_DGRAM);
   const pid_t server = startServer(dir / "server", port, paths);
   ASSERT_GT(server, 0);

   enter(dir / "client");
   Con::evaluate("function onFileChunkReceived(%path, %at, %size) { $Test::chunks = $Test::chunks @ %path SPC %at SPC %size @ \";\"; }");
   GameConnection* client = connectTo(port);
   const bool loaded = pumpFor([&] { return client->isRegistered() && client->getGhostsActive() == 1; }, 60);
   // Deleted whether or not the load worked, and before the assertion on it, so that the server
   // sees its client leave and the child is reaped even in a failing run.
   client->deleteObject();
   pumpFor([] { return false; }, 1);
   EXPECT_EQ(waitFor(server), 0);
   ASSERT_TRUE(loaded);

   for (const std::string& path : paths)
      EXPECT_EQ(dir.get("client/" + path), contents(path)) << path;
   const std::string chunks = Con::getVariable("$Test::chunks");
   // The callback reports progress short of the end: 64 bytes give one call at 63, and 300 bytes
   // give a last one at 252, the final 48 bytes bringing none.
   EXPECT_NE(chunks.find("dl/b64.bin 63 64;"), std::string::npos) << "64 bytes: 63, then 1";
   EXPECT_EQ(chunks.find("dl/a63.bin"), std::string::npos) << "63 bytes: one chunk";
   EXPECT_NE(chunks.find("dl/sub/c300.bin 252 300;"), std::string::npos);

   // Counts the requests logged before the first file is saved, which is the first batch: 31 of
   // the 40, leaving 9 for later.
   U32 firstRequest = 0;
   for (const PrintedLine& line : printed()) {
      if (line.text.rfind("Saving file", 0) == 0)
         break;
      if (line.text.rfind("Sending request for file", 0) == 0)
         firstRequest++;
   }
   EXPECT_EQ(firstRequest, 31u) << "a request names at most 31 files";
}

TEST_F(DownloadTest, TwoProcessesNeverFetchAFileOutsideTheGame)
{
   TempDir dir;
   dir.put("s/server/dl/ok.bin", "ok");
   // Lies beside the server's folder, so "../escape.bin" names a real file there. On the client
   // the same path would land in c/escape.bin, which the last check looks for.
   dir.put("s/escape.bin", "secret");
   std::filesystem::create_directories(dir / "c/client");
   const U16 port = freePort(SOCK_DGRAM);
   const pid_t server = startServer(dir / "s/server", port, {"dl/ok.bin", "../escape.bin"});
   ASSERT_GT(server, 0);

   enter(dir / "c/client");
   Con::evaluate("function GameConnection::onConnectionError(%c, %text) { $Test::error = %text; }");
   GameConnection* client = connectTo(port);
   // The engine deletes the connection when it fails, so the wait looks it up by id instead of
   // touching the pointer.
   const SimObjectId id = client->getId();
   const bool ended = pumpFor([&] { return !Sim::findObject(id); }, 60);
   pumpFor([] { return false; }, 1);
   EXPECT_EQ(waitFor(server), 0);
   ASSERT_TRUE(ended) << "a ghost whose files cannot come ends the connection";
   EXPECT_STREQ(Con::getVariable("$Test::error"), "Missing files.");
   // The permitted file still arrives, although the connection ends over the other one.
   EXPECT_EQ(dir.get("c/client/dl/ok.bin"), "ok");
   EXPECT_FALSE(std::filesystem::exists(dir / "c/escape.bin"));
}
