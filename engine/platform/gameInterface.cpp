#include "platform/gameInterface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/log.h"
#include "base/platformAssert.h"
#include "base/str.h"
#include "platform/platformFile.h"
#include "platform/platformGame.h"
#include "platform/platformMutex.h"
#include "platform/platformTime.h"

GameInterface* Game = nullptr;

namespace
{
// Created by the first game object and kept for the life of the process:
// other threads may still be posting while a game object goes away.
void* gEventQueueMutex = nullptr;

// Closed when the process ends. Unbuffered: every record is on disk as
// soon as it is posted, so a crash keeps what led to it.
File& journalFile()
{
   static File file;
   return file;
}

// The journal being recorded, named in the line that tells of its failure.
struct JournalRecording
{
   char name[1024] = "";
   bool told = false;   // a failure is told once, not once per record
};

JournalRecording& recording()
{
   static JournalRecording state;
   return state;
}

// A record that does not reach the disk ends the recording's use: the line
// names the file and why, once, from the main thread (the console's).
void journalWriteBytes(U32 size, const char* bytes)
{
   File& file = journalFile();
   if (file.write(size, bytes) == File::Ok)
      return;
   JournalRecording& state = recording();
   if (state.told || !Con::isMainThread())
      return;
   state.told = true;
   Con::errorf("saveJournal - could not write '%s': %s.", state.name, Platform::fileErrorText(file.getError()));
}

U16 readU16(const U8* p)
{
   return U16(p[0] | (p[1] << 8));
}

// A transfer that brings fewer bytes than asked counts as failed.
bool readFully(File& file, U32 size, void* buffer)
{
   U32 got = 0;
   file.read(size, static_cast<char*>(buffer), &got);
   return got == size;
}

struct MutexHold
{
   MutexHold() { Mutex::lock(gEventQueueMutex, true); }
   ~MutexHold() { Mutex::unlock(gEventQueueMutex); }
};
}

GameInterface::GameInterface()
{
   mCurrentQueue = &mEventQueue1;
   Game = this;
   if (!gEventQueueMutex)
      gEventQueueMutex = Mutex::create();
}

GameInterface::~GameInterface()
{
   for (Vector<PlatformEvent*>* queue : {&mEventQueue1, &mEventQueue2})
      for (PlatformEvent* event : *queue)
         delete[] reinterpret_cast<U8*>(event);
   if (Game == this)
      Game = nullptr;
}

S32 GameInterface::main(S32, const char**)
{
   return 0;
}

void GameInterface::textureKill() {}
void GameInterface::textureResurrect() {}
void GameInterface::refreshWindow() {}
bool GameInterface::isRenderingEnabled() const
{
   return true;
}
void GameInterface::resetCanvas() {}
void GameInterface::evaluateScript(const char*) {}

void GameInterface::postEvent(const PlatformEvent& event)
{
   if (mJournalMode == JournalPlay && event.type != QuitEventType)
      return;
   const U32 size = event.size;
   // A record must at least hold its own header.
   if (size < sizeof(PlatformEvent))
      return;

   MutexHold hold;
   if (mJournalMode == JournalSave) {
      U8 local[MaxJournalRecordSize];
      U8* bytes = size <= sizeof(local) ? local : new U8[size];
      EventRecord::write(event, bytes);
      journalWriteBytes(size, reinterpret_cast<const char*>(bytes));
      if (bytes != local)
         delete[] bytes;
   }
   // Blocks from operator new[] are aligned for any record.
   U8* copy = new U8[size];
   std::memcpy(copy, &event, size);
   mCurrentQueue->push_back(reinterpret_cast<PlatformEvent*>(copy));
   // The main loop may be waiting for something to do.
   if (!Con::isMainThread())
      Platform::wakeIdleWait();
}

bool GameInterface::hasPendingEvents()
{
   MutexHold hold;
   return !mCurrentQueue->empty();
}

void GameInterface::processEvents()
{
   Vector<PlatformEvent*>* dispatching;
   {
      MutexHold hold;
      dispatching = mCurrentQueue;
      mCurrentQueue = dispatching == &mEventQueue1 ? &mEventQueue2 : &mEventQueue1;
   }
   // Handlers may post: those records wait in the other half for the next pass.
   for (U32 i = 0; i < dispatching->size(); ++i) {
      PlatformEvent* event = (*dispatching)[i];
      processEvent(event);
      delete[] reinterpret_cast<U8*>(event);
   }
   dispatching->clear();
}

void GameInterface::processEvent(PlatformEvent* event)
{
   if (!mRunning || isAssertInProgress())
      return;
   // Once the game was asked to quit only the quit itself is handled.
   if (event->type != QuitEventType && Platform::quitRequested())
      return;
   switch (event->type) {
   case InputEventType:
      processInputEvent(static_cast<InputEvent*>(event));
      break;
   case MouseMoveEventType:
      processMouseMoveEvent(static_cast<MouseMoveEvent*>(event));
      break;
   case PacketReceiveEventType:
      processPacketReceiveEvent(static_cast<PacketReceiveEvent*>(event));
      break;
   case TimeEventType:
      processTimeEvent(static_cast<TimeEvent*>(event));
      break;
   case QuitEventType:
      processQuitEvent();
      break;
   case ConsoleEventType:
      processConsoleEvent(static_cast<ConsoleEvent*>(event));
      break;
   case ConnectedReceiveEventType:
      processConnectedReceiveEvent(static_cast<ConnectedReceiveEvent*>(event));
      break;
   case ConnectedAcceptEventType:
      processConnectedAcceptEvent(static_cast<ConnectedAcceptEvent*>(event));
      break;
   case ConnectedNotifyEventType:
      processConnectedNotifyEvent(static_cast<ConnectedNotifyEvent*>(event));
      break;
   default:
      break;
   }
}

void GameInterface::processPacketReceiveEvent(PacketReceiveEvent*) {}
void GameInterface::processMouseMoveEvent(MouseMoveEvent*) {}
void GameInterface::processInputEvent(InputEvent*) {}
void GameInterface::processQuitEvent() {}
void GameInterface::processTimeEvent(TimeEvent*) {}
void GameInterface::processConsoleEvent(ConsoleEvent*) {}
void GameInterface::processConnectedAcceptEvent(ConnectedAcceptEvent*) {}
void GameInterface::processConnectedReceiveEvent(ConnectedReceiveEvent*) {}
void GameInterface::processConnectedNotifyEvent(ConnectedNotifyEvent*) {}

void GameInterface::saveJournal(const char* fileName)
{
   mJournalMode = JournalSave;
   JournalRecording& state = recording();
   Str::copyN(state.name, fileName ? fileName : "", sizeof(state.name) - 1);
   state.told = false;
   // Its folder is made as every other writer's is; a journal that cannot
   // be opened says so rather than record nothing in silence.
   if (fileName)
      Platform::createPath(fileName);
   if (journalFile().open(fileName, File::Write) != File::Ok) {
      state.told = true;
      Con::errorf("saveJournal - could not open '%s': %s.", state.name,
                  Platform::fileErrorText(journalFile().getError()));
   }
}

void GameInterface::playJournal(const char* fileName, bool journalBreak)
{
   mJournalMode = JournalPlay;
   mJournalBreak = journalBreak;
   // A script names the journal: it is read where the gate walks, as every
   // file of the game is.
   journalFile().open(fileName, File::Read, true);
}

void GameInterface::journalProcess()
{
   if (mJournalMode != JournalPlay)
      return;

   alignas(16) U8 record[MaxJournalRecordSize];
   alignas(16) U8 native[MaxJournalRecordSize] = {};
   File& journal = journalFile();
   bool ok = readFully(journal, 4, record);
   if (ok) {
      const U32 size = readU16(record + 2);
      // A size outside the record buffer cannot be a record this program
      // wrote; reading on would overrun the buffer or lose the framing.
      const U16 type = readU16(record);
      if (size < 4 || size > MaxJournalRecordSize) {
         Con::errorf("Journal: record of %u bytes at offset %llu is damaged; playback stopped.", size,
                     (unsigned long long)(journal.getPosition() - 4));
         ok = false;
      }
      // Every record this program journals is of a listed type: any other
      // is damage, and what follows it cannot be trusted to be framed.
      else if (type > ConnectedNotifyEventType) {
         Con::errorf("Journal: record of unknown type %u at offset %llu is damaged; playback stopped.", type,
                     (unsigned long long)(journal.getPosition() - 4));
         ok = false;
      }
      else
         ok = readFully(journal, size - 4, record + 4);
      if (ok) {
         if (journal.getPosition() == journal.getSize() && mJournalBreak && Platform::isDebuggerAttached())
            Platform::debugBreak();
         EventRecord::read(record, size, native);
         processEvent(reinterpret_cast<PlatformEvent*>(native));
         return;
      }
   }
   if (mJournalBreak)
      mRunning = false;
   else
      mJournalMode = JournalOff;
}

void GameInterface::journalRead(U32* value)
{
   U8 bytes[4] = {};
   readFully(journalFile(), 4, bytes);
   *value = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
}

void GameInterface::journalWrite(U32 value)
{
   const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
   journalWriteBytes(4, bytes);
}

void GameInterface::journalRead(U32 size, void* buffer)
{
   readFully(journalFile(), size, buffer);
}

U32 GameInterface::journalBytesLeft() const
{
   const File& file = journalFile();
   if (mJournalMode != JournalPlay)
      return 0;
   const U64 size = file.getSize();
   const U64 position = file.getPosition();
   return U32(std::min<U64>(size > position ? size - position : 0, U32_MAX));
}

void GameInterface::journalWrite(U32 size, const void* buffer)
{
   journalWriteBytes(size, static_cast<const char*>(buffer));
}
