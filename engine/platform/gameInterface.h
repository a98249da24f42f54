#pragma once
// The program's one game object. Outside happenings reach it as event
// records; it queues them under a lock in a double buffer, dispatches them
// once per main-loop pass, and can record every posted record into a journal
// or replay one in place of live input.
#include "base/tVector.h"
#include "platform/event.h"
#include "base/types.h"

class GameInterface
{
public:
   enum JournalMode
   {
      JournalOff = 0,
      JournalSave = 1,
      JournalPlay = 2,
   };

   GameInterface();
   virtual ~GameInterface();

   virtual S32 main(S32 argc, const char** argv);
   virtual void textureKill();
   virtual void textureResurrect();
   virtual void refreshWindow();

   // The game window's focus, as the window layer reports it. Each does
   // nothing here; the game object decides what its scripts and input
   // devices make of it.
   /// The window gained or lost the focus.
   virtual void windowFocusChanged(bool active) {}
   /// The window was activated or deactivated: the input devices are taken or
   /// let go.
   virtual void activateInput() {}
   virtual void deactivateInput() {}
   /// The game went to the background: input stops and, with
   /// `stopRendering`, no frame is drawn until resumeInput.
   virtual void pauseInput(bool stopRendering) {}
   virtual void resumeInput() {}

   // What the video layer asks of the game above it.
   /// False while frames are not drawn (and the GL context may be gone), and
   /// once the game was asked to quit.
   virtual bool isRenderingEnabled() const;
   /// The display mode changed: the scripts lay the canvas out again.
   virtual void resetCanvas();
   /// Runs script text as the script function "eval" does (the card
   /// profiles).
   virtual void evaluateScript(const char* text);

   /// Any thread. Copies the record (its first `size` bytes) into the queue;
   /// while recording it is also written to the journal.
   virtual void postEvent(const PlatformEvent& event);
   /// Main thread: dispatches what was queued before the call.
   virtual void processEvents();
   /// Whether records wait for the next dispatch.
   bool hasPendingEvents();
   virtual void processEvent(PlatformEvent* event);

   virtual void processPacketReceiveEvent(PacketReceiveEvent* event);
   virtual void processMouseMoveEvent(MouseMoveEvent* event);
   virtual void processInputEvent(InputEvent* event);
   virtual void processQuitEvent();
   virtual void processTimeEvent(TimeEvent* event);
   virtual void processConsoleEvent(ConsoleEvent* event);
   virtual void processConnectedAcceptEvent(ConnectedAcceptEvent* event);
   virtual void processConnectedReceiveEvent(ConnectedReceiveEvent* event);
   virtual void processConnectedNotifyEvent(ConnectedNotifyEvent* event);

   bool isRunning() const { return mRunning; }
   void setRunning(bool running) { mRunning = running; }
   bool isRestarting() const { return mRestart; }
   void setRestart(bool restart) { mRestart = restart; }

   // The journal. A failed open is not reported: the mode changes all the
   // same and later transfers fail.
   void saveJournal(const char* fileName);
   void playJournal(const char* fileName, bool journalBreak = false);
   /// Replays one record while playing; called once per main-loop pass.
   void journalProcess();
   JournalMode getJournalMode() const { return mJournalMode; }
   bool isJournalReading() const { return mJournalMode == JournalPlay; }
   bool isJournalWriting() const { return mJournalMode == JournalSave; }

   /// Values that must repeat on playback (socket results, seeds, files).
   void journalRead(U32* value);
   void journalWrite(U32 value);
   void journalRead(U32 size, void* buffer);
   void journalWrite(U32 size, const void* buffer);
   /// The bytes of the journal not yet played back: a size read from the
   /// journal is checked against it before anything that big is allocated.
   U32 journalBytesLeft() const;

private:
   JournalMode mJournalMode = JournalOff;
   bool mRunning = true;
   bool mJournalBreak = false;
   bool mRestart = false;
   Vector<PlatformEvent*> mEventQueue1;
   Vector<PlatformEvent*> mEventQueue2;
   Vector<PlatformEvent*>* mCurrentQueue;
};

/// The one game object (set by its constructor).
extern GameInterface* Game;
