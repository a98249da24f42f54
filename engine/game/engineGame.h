#pragma once
// The program's game object: start-up, the main loop and shut-down, and the
// handlers that pass events on to the GUI, the action maps, the network and
// the Sim.
#include <string>

#include "platform/gameInterface.h"

class EngineGame : public GameInterface
{
public:
   S32 main(S32 argc, const char** argv) override;
   void refreshWindow() override;
   void textureKill() override;
   void textureResurrect() override;
   void windowFocusChanged(bool active) override;
   void activateInput() override;
   void deactivateInput() override;
   void pauseInput(bool stopRendering) override;
   void resumeInput() override;
   bool isRenderingEnabled() const override;
   void resetCanvas() override;
   void evaluateScript(const char* text) override;

   void processPacketReceiveEvent(PacketReceiveEvent* event) override;
   void processMouseMoveEvent(MouseMoveEvent* event) override;
   void processInputEvent(InputEvent* event) override;
   void processQuitEvent() override;
   void processConsoleEvent(ConsoleEvent* event) override;
   void processTimeEvent(TimeEvent* event) override;
   void processConnectedAcceptEvent(ConnectedAcceptEvent* event) override;
   void processConnectedReceiveEvent(ConnectedReceiveEvent* event) override;
   void processConnectedNotifyEvent(ConnectedNotifyEvent* event) override;
};

/// Why a game could not start, for the one box that says so.
struct StartFailure
{
   /// The lines that name the cause ("Failed to open "main.cs"." and the
   /// folder looked in, or the script that did not compile).
   std::string reason;
   /// The cause was no script to run: the usage follows the box.
   bool showUsage = false;
};

/// Every library in start-up order; false only when the network cannot start.
bool initLibraries();
/// Script globals, the Sim and its named root groups, the global action map,
/// then the entry script.
bool initGame(S32 argc, const char** argv, StartFailure& failure);
/// Every subsystem's named root groups, after Sim::init.
void addRootGroups();
/// Argument 1 when it opens as a file, else "main.cs"; false, with the
/// cause in `failure` (what it tried and where, or a script that did not
/// compile), when no script runs.
bool runEntryScript(S32 argc, const char** argv, StartFailure& failure);
/// Raises "onExit" when the game defines it, then stops the Sim.
void shutdownGame();
/// The libraries in the reverse of start-up.
void shutdownLibraries();

/// One pass of the main loop: poll every source, then dispatch the events.
void mainLoopPass();

/// The per-tick objects and the audio layer's update; always true.
bool clientProcess(U32 step);

/// Real milliseconds until a time event is due: for the Sim's next event,
/// the next tick, and the canvas's next frame while frames are held to the
/// display's rate (else the audio update).
U32 timeUntilDue();

/// While the window is in the background: input stops, and with
/// `stopRendering` no frame is drawn until input resumes.
void pauseGameInput(bool stopRendering);
void resumeGameInput();
bool isRenderingEnabled();
/// Frames rendered since start.
U32 getFrameCount();

namespace GameTime
{
/// With `frameSkip` set only every frameSkip-th frame is drawn in full; the
/// others run only the preparation pass.
inline bool isFullFrame(U32 frame, S32 frameSkip)
{
   return frameSkip == 0 || S64(frame) % S64(frameSkip) == 0;
}
}
