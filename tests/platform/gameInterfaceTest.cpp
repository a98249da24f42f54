/*
 * Drives the event queue and its journal through a game object that records what its handlers
 * receive. Posted events wait in a queue until processEvents hands each to the handler for its
 * type, and while a journal is being saved they are written to it too. In playback journalProcess
 * takes the events from the file instead, until its end or a damaged record switches the journal
 * off. Creating a game makes it the global Game, so the tests keep just one alive at a time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/conCapture.h"
#include "core/fileStream.h"
#include "platform/gameInterface.h"
#include "platform/platformTime.h"
#include "support/tempDir.h"

namespace
{
using Bytes = std::vector<U8>;

// Turns a record into bytes, so that records of different types can be compared and kept in one
// list.
Bytes recordBytes(const PlatformEvent& e)
{
   Bytes out(e.size);
   EventRecord::write(e, out.data());
   return out;
}

// Keeps the journal form of every record its handlers receive.
class RecordingGame : public GameInterface
{
public:
   // Holds copies in the order of dispatch, which stay valid after the handler's event is gone.
   std::vector<Bytes> seen;
   // Runs inside the handler for time events, to act in the middle of a dispatch pass. It is a
   // plain function pointer, so a lambda given to it cannot capture and reaches the game through
   // its argument.
   void (*onTime)(RecordingGame*) = nullptr;

   void keep(const PlatformEvent* e) { seen.push_back(recordBytes(*e)); }
   void processPacketReceiveEvent(PacketReceiveEvent* e) override { keep(e); }
   void processMouseMoveEvent(MouseMoveEvent* e) override { keep(e); }
   void processInputEvent(InputEvent* e) override { keep(e); }
   // This handler gets no event, so the record is spelled out: type 4 and size 4, low byte first.
   void processQuitEvent() override { seen.push_back({4, 0, 4, 0}); }
   void processTimeEvent(TimeEvent* e) override
   {
      // Kept before the hook runs, so that the time event stands ahead of whatever the hook
      // causes.
      keep(e);
      if (onTime)
         onTime(this);
   }
   void processConsoleEvent(ConsoleEvent* e) override { keep(e); }
   void processConnectedAcceptEvent(ConnectedAcceptEvent* e) override { keep(e); }
   void processConnectedReceiveEvent(ConnectedReceiveEvent* e) override { keep(e); }
   void processConnectedNotifyEvent(ConnectedNotifyEvent* e) override { keep(e); }
};

// Type 42 has no handler. Its size of 8 is the 4 header bytes plus the payload.
struct Unlisted : PlatformEvent
{
   U8 payload[4] = {1, 2, 3, 4};
   Unlisted() : PlatformEvent(42, 8) {}
};

// One record of every type, with contents.
struct Samples
{
   InputEvent input;
   MouseMoveEvent mouse;
   PacketReceiveEvent packet;
   TimeEvent time;
   QuitEvent quit;
   ConsoleEvent line;
   ConnectedReceiveEvent received;
   ConnectedAcceptEvent accepted;
   ConnectedNotifyEvent notified;
   Unlisted unlisted;

   Samples()
   {
      input.deviceType = KeyboardDeviceType;
      input.objType = SI_KEY;
      input.objInst = 30;
      input.action = SI_MAKE;
      input.fValue = 1.0f;
      mouse.xPos = 12;
      mouse.yPos = -3;
      packet.sourceAddress.netNum[0] = 10;
      packet.sourceAddress.port = 28000;
      std::memcpy(packet.data, "hello", 5);
      packet.size = PacketReceiveEvent::HeaderSize + 5;
      time.elapsedTime = 33;
      std::strcpy(line.data, "quit();");
      // The 5 counts the header and the terminator, so quit(); with its 7 characters gives 12.
      line.size = U16(5 + std::strlen(line.data));
      received.tag = 3;
      received.data[0] = 'x';
      received.size = ConnectedReceiveEvent::HeaderSize + 1;
      accepted.portTag = 1;
      accepted.connectionTag = 2;
      notified.state = ConnectedNotifyEvent::Connected;
      notified.tag = 2;
   }
   std::vector<const PlatformEvent*> all() const
   {
      // The order matters: dispatch must step over the unlisted record to reach the quit, while
      // playback must stop at it and miss just the quit. The pointers lead into this object and
      // are valid as long as it lives.
      return {&input, &mouse, &packet, &time, &line, &received, &accepted, &notified, &unlisted, &quit};
   }
   /// What the handlers see: everything but the unlisted record.
   std::vector<Bytes> dispatched() const
   {
      std::vector<Bytes> out;
      for (const PlatformEvent* e : all())
         if (e != &unlisted)
            out.push_back(recordBytes(*e));
      return out;
   }
};

// The limit of 100 passes turns a playback that never ends into a failed check instead of a
// hanging test.
void playToEnd(RecordingGame& game)
{
   for (int pass = 0; pass < 100 && game.isJournalReading() && game.isRunning(); ++pass)
      game.journalProcess();
}
}

TEST(GameInterface, DispatchesByTypeOnceQueued)
{
   Samples s;
   RecordingGame game;
   EXPECT_EQ(Game, &game);
   for (const PlatformEvent* e : s.all())
      game.postEvent(*e);
   // Posting just queues; no handler runs before processEvents.
   EXPECT_TRUE(game.seen.empty());
   game.processEvents();
   EXPECT_EQ(game.seen, s.dispatched());

   // Records posted while dispatching wait for the next pass, in order.
   game.seen.clear();
   game.onTime = [](RecordingGame* g) {
      // The hook removes itself first, or the two time events it posts would each post two more
      // when dispatched.
      g->onTime = nullptr;
      TimeEvent a, b;
      a.elapsedTime = 1;
      b.elapsedTime = 2;
      g->postEvent(a);
      g->postEvent(b);
   };
   game.postEvent(s.time);
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 1u);
   game.processEvents();
   ASSERT_EQ(game.seen.size(), 3u);
   // Byte 4 is the low byte of elapsedTime, right behind the header, so 1 and then 2 shows the
   // order of posting.
   EXPECT_EQ(game.seen[1][4], 1);
   EXPECT_EQ(game.seen[2][4], 2);

   // A stopped game dispatches nothing.
   game.setRunning(false);
   game.postEvent(s.time);
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 3u);
}

TEST(GameInterface, OnceAQuitIsAskedOnlyTheQuitIsDispatched)
{
   Samples s;
   RecordingGame game;
   // quit() from the handler of the first record: of the records behind it
   // only the quit is handled.
   game.onTime = [](RecordingGame*) { Platform::postQuitMessage(0); };
   for (const PlatformEvent* e : {static_cast<const PlatformEvent*>(&s.time), static_cast<const PlatformEvent*>(&s.input),
                                  static_cast<const PlatformEvent*>(&s.line), static_cast<const PlatformEvent*>(&s.quit)})
      game.postEvent(*e);
   game.processEvents();
   S32 code = -1;
   // The request belongs to the process, not to this game, so it is taken back here before other
   // tests run.
   EXPECT_TRUE(Platform::consumeQuitRequest(code));
   // The input and console records were queued before the quit was asked for, yet they are
   // dropped.
   EXPECT_EQ(game.seen, (std::vector<Bytes>{recordBytes(s.time), {4, 0, 4, 0}}));
}

TEST(GameInterface, JournalRecordsAndReplaysEveryRecordByteForByte)
{
   TempDir dir;
   const std::string path = dir / "run.jrn";
   Samples s;
   Bytes expectedFile;
   {
      RecordingGame live;
      live.saveJournal(path.c_str());
      EXPECT_TRUE(live.isJournalWriting());
      for (const PlatformEvent* e : s.all()) {
         live.postEvent(*e);
         const Bytes b = recordBytes(*e);
         expectedFile.insert(expectedFile.end(), b.begin(), b.end());
      }
      live.processEvents();
      // The handlers never see the unlisted record, but the journal holds it, as the file
      // comparison shows.
      EXPECT_EQ(live.seen, s.dispatched());
   }
   const std::string file = dir.get("run.jrn");
   // The journal is nothing but the records end to end, with no file header or separators.
   EXPECT_EQ(Bytes(file.begin(), file.end()), expectedFile);

   RecordingGame replay;
   replay.playJournal(path.c_str());
   // Live input is dropped during playback, except a quit request.
   replay.postEvent(s.input);
   replay.postEvent(s.time);
   ConCapture con;
   playToEnd(replay);
   // The unlisted record is kept as it was posted, but no journal of this
   // program holds one: playback stops there, as at any damage, and says so.
   std::vector<Bytes> beforeUnlisted = s.dispatched();
   // Takes off the quit, which lies behind the unlisted record in the file and is never reached.
   beforeUnlisted.pop_back();
   EXPECT_EQ(replay.seen, beforeUnlisted);
   EXPECT_EQ(con.take().size(), 1u);
   EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalOff);
   // Damage ends the playback but not the game, which still dispatches the quit posted next.
   EXPECT_TRUE(replay.isRunning());
   replay.seen.clear();
   replay.postEvent(s.quit);
   replay.processEvents();
   EXPECT_EQ(replay.seen, (std::vector<Bytes>{{4, 0, 4, 0}}));
}

TEST(GameInterface, EndOfJournalStopsTheGameOnlyWithBreak)
{
   TempDir dir;
   dir.put("empty.jrn", "");
   {
      RecordingGame game;
      game.playJournal((dir / "empty.jrn").c_str());
      game.journalProcess();
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
      EXPECT_TRUE(game.isRunning());
   }
   {
      RecordingGame game;
      // The second argument makes the end of the journal stop the game too; without it just the
      // playback ends.
      game.playJournal((dir / "empty.jrn").c_str(), true);
      game.journalProcess();
      EXPECT_FALSE(game.isRunning());
   }
   {
      // A missing file plays like an empty one.
      RecordingGame game;
      game.playJournal((dir / "missing.jrn").c_str());
      game.journalProcess();
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   }
}

TEST(GameInterface, DamagedJournalRecordEndsPlayback)
{
   TempDir dir;
   // A whole time record: type 3, size 8, value 0x21. The length is given because the bytes
   // contain zeros, at which a plain C string would end.
   const std::string good = std::string("\x03\x00\x08\x00\x21\x00\x00\x00", 8);
   // small claims 2 bytes, less than its own header. large claims 0x0C05, or 3077, and has 3200
   // bytes behind it, so it is refused for its size and not for lack of data. short claims 8 bytes
   // but ends after 5. unknown type has a valid size, but type 42 is not one the journal knows.
   struct Case
   {
      const char* name;
      std::string bytes;
   } cases[] = {
      {"small", good + std::string("\x03\x00\x02\x00", 4) + good},
      {"large", good + std::string("\x02\x00\x05\x0C", 4) + std::string(3200, 'z') + good},
      {"short", good + std::string("\x03\x00\x08\x00\x21", 5)},
      {"unknown type", good + std::string("\x2A\x00\x04\x00", 4) + good},
   };
   for (const Case& c : cases) {
      dir.put(c.name, c.bytes);
      RecordingGame game;
      ConCapture con;
      game.playJournal((dir / c.name).c_str());
      playToEnd(game);
      // The good record before the damage plays; nothing after it does.
      EXPECT_EQ(game.seen.size(), 1u) << c.name;
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
      const auto lines = con.take();
      // A record cut off by the end of the file ends playback silently, like a normal end; the
      // other kinds of damage print one line each.
      EXPECT_EQ(lines.size(), std::string(c.name) == "short" ? 0u : 1u) << c.name;
   }
}

TEST(GameInterface, JournalValuesAreLittleEndian)
{
   TempDir dir;
   RecordingGame game;
   game.saveJournal((dir / "v.jrn").c_str());
   game.journalWrite(0x01020304u);
   game.journalWrite(3, "abc");
   // The literal is split because the hex escape would otherwise take a, b and c as further
   // digits. The file is read while the game is still saving, so each write must have reached it
   // by now.
   EXPECT_EQ(dir.get("v.jrn"), std::string("\x04\x03\x02\x01" "abc", 7));
   game.playJournal((dir / "v.jrn").c_str());
   U32 value = 0;
   // One byte more than is read, so the zero behind the text terminates it.
   char text[4] = {};
   game.journalRead(&value);
   game.journalRead(3, text);
   EXPECT_EQ(value, 0x01020304u);
   EXPECT_STREQ(text, "abc");
}

TEST(GameInterface, PostsFromManyThreadsStayWhole)
{
   TempDir dir;
   RecordingGame game;
   game.saveJournal((dir / "mt.jrn").c_str());
   // kEach must stay below 1000, because deviceInst packs thread and position into one number:
   // 2007 is the eighth record of thread 2.
   constexpr U32 kThreads = 4, kEach = 250;
   std::vector<std::thread> threads;
   for (U32 t = 0; t < kThreads; ++t)
      threads.emplace_back([&game, t] {
         for (U32 i = 0; i < kEach; ++i) {
            InputEvent e;
            e.deviceInst = t * 1000 + i;
            game.postEvent(e);
         }
      });
   for (auto& th : threads)
      th.join();
   // All threads have been joined, so this single pass has to deliver all 1000 records.
   game.processEvents();
   ASSERT_EQ(game.seen.size(), kThreads * kEach);

   // Every thread's records arrive in its own order, in the queue and the journal.
   const std::string file = dir.get("mt.jrn");
   // An input record takes 24 bytes. The loop below slices the file by that size, so a wrong
   // length has to stop the test here.
   ASSERT_EQ(file.size(), kThreads * kEach * 24);
   // Starting at -1 lets position 0 pass the strict comparison.
   std::vector<S64> last(kThreads, -1);
   for (U32 r = 0; r < kThreads * kEach; ++r) {
      const Bytes fromFile(file.begin() + r * 24, file.begin() + (r + 1) * 24);
      // Threads may interleave in any way, but the file and the queue must show the same
      // interleaving, so a post has to write and queue its record as one step.
      EXPECT_EQ(fromFile, game.seen[r]);
      U32 inst;
      // deviceInst follows the 4 header bytes. Copying it straight into an integer gives the right
      // value on a little-endian machine.
      std::memcpy(&inst, fromFile.data() + 4, 4);
      EXPECT_GT(S64(inst % 1000), last[inst / 1000]);
      last[inst / 1000] = inst % 1000;
   }
}
