#include "game/scriptLibraries.h"
#include "game/engineGame.h"

#include <cmath>
#include <cstdio>

#include "audio/audio.h"
#include "script/compiler.h"
#include "script/console.h"
#include "script/scriptScanner.h"
#include "sim/simBase.h"
#include "remote/telnetConsole.h"
#include "remote/telnetDebugger.h"
#include "sim/chunkFile.h"
#include "core/resManager.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/iTickable.h"
#include "base/stringTable.h"
#include "game/fpsCounter.h"
#include "net/netInterface.h"
#include "net/netRootGroups.h"
#include "net/netStringTable.h"
#include "net/socketEvents.h"
#include "game/theoraSound.h"
#include "game/timeManager.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiSystem.h"
#include "kiln/kilnShape.h"
#include "math/mRandom.h"
#include "platform/platformAlert.h"
#include "platform/platformConsole.h"
#include "base/platformAssert.h"
#include "platform/platformGame.h"
#include "platform/platformVideo.h"
#include "math/mathInit.h"
#include "platform/platformNet.h"
#include "platform/platformProcessor.h"
#include "platform/platformRedBook.h"
#include "base/memory.h"
#include "base/str.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "input/actionMap.h"
#include "input/inputManager.h"
#include "sim/simDictionary.h"
#include "sim/simEvent.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"

namespace
{
// Real milliseconds between two updates of the audio layer.
constexpr U32 AudioUpdateMs = 125;
ProcessClock sServerClock;
U32 sFrameCount = 0;
bool sRenderingEnabled = true;
U32 sLastAudioUpdate = 0;
// Real milliseconds between two looks for heap memory to give back: a block
// must stay free that long before its pages go, so what a game frees and
// makes again soon after is not touched anew.
constexpr U32 HeapLookMs = 1000;
U32 sLastHeapLook = 0;
FpsCounter sFps;

// When the last frame was begun, in real milliseconds with their fraction.
F64 sLastFrameStart = -1.0e9;

F64 realMsNow()
{
   return F64(Platform::getPerformanceCounter()) * 1000.0 / F64(Platform::getPerformanceFrequency());
}

// Frames drawn by every time event: a game stepped by `timeAdvance` runs on
// its own events, as fast as they come.
bool framesDrawn()
{
   return Canvas && sRenderingEnabled && TextureManager::isActive() && GameTime::timeAdvance == 0;
}

// Real milliseconds from now until the next frame should begin. Every time
// event draws a frame, and where a buffer swap returns at once nothing else
// would hold the frames to what the display can show; where the swap waits
// for the display, the frame is due again when it returns. A game that
// turned vertical sync off asked for frames as fast as they draw.
U32 timeUntilFrame()
{
   if (!framesDrawn())
      return GameTime::NothingDue;
   const DisplayDevice* device = Video::getCurrentDevice();
   if (!device || !device->getVerticalSyncWanted())
      return 0;
   const F64 period = 1000.0 / F64(Platform::getDisplayRefreshRate());
   const F64 left = sLastFrameStart + period - realMsNow();
   return left > 0.0 ? U32(std::ceil(left)) : 0;
}

// Each time event draws a frame: while frames are drawn a time event waits
// until something is due, a frame at the latest; otherwise the time manager
// posts one whenever time has passed.
void processTime()
{
   if (!framesDrawn() || timeUntilDue() == 0)
      TimeManager::process();
}

void updateFrameRates()
{
   const F64 real = F64(Platform::getRealMilliseconds()) / 1000.0;
   const F64 virt = F64(Platform::getVirtualMilliseconds()) / 1000.0;
   if (!sFps.sample(real, virt))
      return;
   char text[64];
   Str::format(text, sizeof(text), "%4.1f", sFps.getRealRate());
   Con::setVariable("fps::real", text);
   Str::format(text, sizeof(text), "%4.1f", sFps.getVirtualRate());
   Con::setVariable("fps::virtual", text);
}
}

// ==========================================================================
// Start-up and shut-down
// ==========================================================================
namespace
{
// Exit status of a run whose game never started.
constexpr S32 NotStarted = 1;

void printUsage(std::FILE* out)
{
   std::fputs("Usage: quessa [script] [arguments...]\n"
              "Runs a game: the script named, or main.cs in the current folder when no\n"
              "script is named or the name given is not a file. Every argument reaches\n"
              "the scripts as $Game::argv1, $Game::argv2, ... and $Game::argc counts them.\n"
              "  --help   show this text\n",
              out);
}
}

S32 EngineGame::main(S32 argc, const char** argv)
{
   if (argc >= 2 && !Str::compare(argv[1], "--help")) {
      printUsage(stdout);
      return 0;
   }
   if (!initLibraries())
      return NotStarted;

   Con::setIntVariable("Game::argc", argc);
   for (S32 i = 0; i < argc; ++i) {
      char name[32];
      Str::format(name, sizeof(name), "Game::argv%d", i);
      Con::setVariable(name, argv[i]);
   }

   StartFailure failure;
   if (!initGame(argc, argv, failure)) {
      // One box, holding the cause and the end: a player starting the game
      // from the wrong folder reads it all at once and clicks once.
      std::string message = failure.reason;
      if (!message.empty())
         message += '\n';
      message += "Failed to initialize game, shutting down.";
      Platform::alertOK("Error", message.c_str());
      if (failure.showUsage)
         printUsage(stderr);
      shutdownGame();
      shutdownLibraries();
      return NotStarted;
   }

   TimeManager::start();
   while (isRunning())
      mainLoopPass();

   shutdownGame();
   shutdownLibraries();
   if (isRestarting())
      Platform::restartInstance();
   return 0;
}

bool initLibraries()
{
   if (!Net::init()) {
      Platform::alertOK("Network Error", "Unable to initialize the network... aborting.");
      return false;
   }
   PlatformAssert::create(Platform::createAssertHandler());
   FrameAllocator::init(3 * 1024 * 1024);
   StringTable::create();
   Con::init();
   ScriptLibraries::registerAll();
   Platform::setConsoleCompleter(&Con::tabComplete);
   TextureManager::create();
   ResourceManager::create();
   // Scripts and the files they name stay inside the game folder and the
   // player's data folder, wherever a link inside them points.
   Platform::addFileRoot(Platform::getWorkingDirectory());
   // What a writer killed in an earlier run left beside its file goes.
   Platform::removeStaleTemporaryFiles(Platform::getWorkingDirectory());
   char dataFolder[1024];
   if (Platform::getUserDataFolder(dataFolder, sizeof(dataFolder)))
      Platform::addFileRoot(dataFolder);
   GBitmap::registerResourceTypes();
   GFont::registerResourceTypes();
   TheoraSound::install();
   KilnShape::registerResourceType();
   Con::addVariable("pref::backgroundSleepTime", TypeS32, &TimeManager::backgroundSleepTime);
   Con::addVariable("pref::timeManagerProcessInterval", TypeS32, &TimeManager::processInterval);
   NetStringTable::create();
   TelnetConsole::create();
   TelnetDebugger::create();
   Processor::init();
   Math::init(Platform::processorInfo.properties);
   Platform::init();
   // SDL's keyboard and mouse exist only once the platform's window layer is up.
   Input::init();
   return true;
}

bool initGame(S32 argc, const char** argv, StartFailure& failure)
{
   Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
   Con::setIntVariable("Video::textureCacheMisses", -1);
   Con::addVariable("timeScale", TypeF32, &GameTime::timeScale);
   Con::addVariable("timeAdvance", TypeS32, &GameTime::timeAdvance);
   Con::addVariable("frameSkip", TypeS32, &GameTime::frameSkip);
   Con::addVariable("Video::numTexelsLoaded", TypeS32, &TextureManager::texelsLoaded);
   Net::initNetVariables();
   Sim::init();
   addRootGroups();
   ActionMap::createGlobalActionMap();
   initChunkMappings();
   return runEntryScript(argc, argv, failure);
}

void addRootGroups()
{
   ActionMap::addRootGroups();
   NetRootGroups::add();
   GuiSystem::init();
   // Sets that scripts may look for although no subsystem of this program
   // fills them.
   Sim::addRootGroup<SimSet>("LightSet", 1029);
   Sim::addRootGroup<SimSet>("WayPointSet", 1030);
   Sim::addRootGroup<SimSet>("fxReplicatorSet", 1031);
   Sim::addRootGroup<SimSet>("fxFoliageSet", 1032);
}

bool runEntryScript(S32 argc, const char** argv, StartFailure& failure)
{
   FileStream stream;
   const char* fileName = nullptr;
   if (argc >= 2 && stream.open(argv[1], File::Read))
      fileName = argv[1];
   else if (stream.open("main.cs", File::Read))
      fileName = "main.cs";
   else {
      // Name what was asked for (a name that is not a file falls back to
      // main.cs, so both were tried) and where: a game started from another
      // folder than its own is the usual cause.
      char tried[512];
      if (argc >= 2 && Str::compare(argv[1], "main.cs") != 0)
         Str::format(tried, sizeof(tried), "Failed to open \"%s\" or \"%s\".", argv[1], "main.cs");
      else
         Str::format(tried, sizeof(tried), "Failed to open \"%s\".", "main.cs");
      char message[1024];
      Str::format(message, sizeof(message), "%s\nLooked for in the folder \"%s\".", tried,
                  Platform::getWorkingDirectory());
      failure.reason = message;
      failure.showUsage = true;
      return false;
   }

   const U32 size = stream.getStreamSize();
   char* script = new char[size + 1];
   const bool read = stream.read(size, script);
   script[read ? size : 0] = '\0';
   stream.close();
   // The statements before a syntax error have run, but the game they were
   // to set up is missing the rest: it ends rather than idle with no window.
   // A script holding a NUL byte is refused before any of it runs.
   bool compiled = !ScriptScanner::holdsNulByte(fileName, script, read ? size : 0);
   Compiler::clearSyntaxErrorReport();
   if (compiled) {
      bool syntaxError = false;
      Con::evaluate(script, false, fileName, &syntaxError, true);
      compiled = !syntaxError;
   }
   delete[] script;
   if (!compiled) {
      char message[1024];
      Str::format(message, sizeof(message), "The entry script \"%s\" did not compile.", fileName);
      failure.reason = message;
      // The box says where and why, as the terminal did: a player who
      // started the game by its icon has no terminal to look at.
      const char* report = Compiler::firstSyntaxErrorReport();
      if (report[0]) {
         failure.reason += '\n';
         failure.reason += report;
      }
      return false;
   }
   return true;
}

void shutdownGame()
{
   // A game need not define its end callbacks; a missing one is no error.
   if (Con::isFunction("onExit"))
      Con::executef(1, "onExit");
   Sim::shutdown();
}

void shutdownLibraries()
{
   if (ResourceManager)
      ResourceManager->purge();
   RedBook::destroy();
   // Every sound stops and the device closes, whether or not the game shut
   // the driver: a device left open is never finished by the sound library
   // (a recording device's file keeps the sizes of an unfinished file).
   alxClose();
   if (TextureManager::isCreated())
      TextureManager::preDestroy();
   Input::destroy();
   Platform::shutdown();
   TelnetDebugger::destroy();
   TelnetConsole::destroy();
   NetStringTable::destroy();
   Platform::setConsoleCompleter(nullptr);
   Con::shutdown();
   ResourceManager::destroy();
   if (TextureManager::isCreated())
      TextureManager::destroy();
   StringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
   Net::shutdown();
}

// ==========================================================================
// Main loop
// ==========================================================================
void mainLoopPass()
{
   PROFILE_START(MainLoop);

   PROFILE_START(JournalMain);
   Game->journalProcess();
   PROFILE_END();

   PROFILE_START(NetProcessMain);
   Net::process();
   PROFILE_END();

   PROFILE_START(PlatformProcessMain);
   Platform::limitIdleWait(timeUntilDue());
   // After an idle wait the time that passed is due first, so what woke the
   // loop is handled at the time it came.
   if (Platform::process())
      processTime();
   Input::process();
   PROFILE_END();

   PROFILE_START(TelconsoleProcessMain);
   if (TelnetConsole* telnet = TelnetConsole::instance())
      telnet->process();
   PROFILE_END();

   PROFILE_START(TelDebuggerProcessMain);
   if (gTelnetDebugger)
      gTelnetDebugger->process();
   PROFILE_END();

   PROFILE_START(TimeManagerProcessMain);
   processTime();
   PROFILE_END();

   PROFILE_START(GameProcessEvents);
   Game->processEvents();
   PROFILE_END();

   const U32 now = Platform::getRealMilliseconds();
   if (now - sLastHeapLook >= HeapLookMs) {
      Memory::returnIdlePages();
      sLastHeapLook = now;
   }

   PROFILE_END();
}

U32 timeUntilDue()
{
   GameTime::Due due;
   U32 next = 0;
   if (Sim::getNextEventTime(next)) {
      const U32 now = Sim::getCurrentTime();
      due.gameMs = next > now ? next - now : 0;
   }
   const U32 tick = ITickable::timeToNextTick();
   if (tick < due.gameMs)
      due.gameMs = tick;
   // While frames are drawn the audio update rides on the next of them.
   due.realMs = timeUntilFrame();
   if (due.realMs == GameTime::NothingDue) {
      const U32 sinceAudio = Platform::getRealMilliseconds() - sLastAudioUpdate;
      due.realMs = sinceAudio >= AudioUpdateMs ? 0 : AudioUpdateMs - sinceAudio;
   }
   due.elapsed = TimeManager::elapsedSinceEvent();
   due.scale = GameTime::timeScale;
   due.advance = GameTime::timeAdvance;
   due.interval = TimeManager::processInterval;
   return GameTime::idleWait(due);
}

bool clientProcess(U32 step)
{
   ITickable::advanceAll(step);
   const U32 now = Platform::getRealMilliseconds();
   if (now - sLastAudioUpdate >= AudioUpdateMs) {
      alxUpdate();
      sLastAudioUpdate = now;
   }
   return true;
}

void EngineGame::processTimeEvent(TimeEvent* event)
{
   PROFILE_START(ProcessTimeEvent);
   const U32 elapsed = GameTime::clampElapsed(event->elapsedTime);
   const U32 step = GameTime::step(elapsed, GameTime::timeScale, GameTime::timeAdvance);
   // The virtual clock follows real time; only the game runs scaled.
   Platform::advanceTime(elapsed);

   PROFILE_START(ServerProcess);
   const bool serverTick = sServerClock.advance(step);
   PROFILE_END();

   PROFILE_START(ServerNetProcess);
   if (serverTick)
      GNet->processServer();
   PROFILE_END();

   PROFILE_START(SimAdvanceTime);
   Sim::advanceTime(step);
   PROFILE_END();

   PROFILE_START(ClientProcess);
   // Ticking controls and scene objects that place controls find them where
   // a layout done at once would have put them.
   GuiControl::settleLayouts();
   clientProcess(step);
   PROFILE_END();

   PROFILE_START(ClientNetProcess);
   GNet->processClient();
   PROFILE_END();

   if (Canvas && sRenderingEnabled && TextureManager::isActive()) {
      PROFILE_START(RenderFrame);
      sLastFrameStart = realMsNow();
      Canvas->renderFrame(!GameTime::isFullFrame(sFrameCount, GameTime::frameSkip), true);
      ++sFrameCount;
      PROFILE_END();
   }

   GNet->checkTimeouts();
   updateFrameRates();
   PROFILE_END();

   Con::setFloatVariable("Sim::Time", F32(Platform::getVirtualMilliseconds()) / 1000.0f);
}

void pauseGameInput(bool stopRendering)
{
   if (stopRendering)
      sRenderingEnabled = false;
}

void resumeGameInput()
{
   sRenderingEnabled = true;
   if (Canvas)
      Canvas->resetUpdateRegions();
}

bool isRenderingEnabled()
{
   return sRenderingEnabled;
}

U32 getFrameCount()
{
   return sFrameCount;
}

// ==========================================================================
// Events
// ==========================================================================
void EngineGame::refreshWindow()
{
   if (Canvas)
      Canvas->resetUpdateRegions();
}

void EngineGame::windowFocusChanged(bool active)
{
   if (isRunning() && Con::isFunction("windowFocusChanged"))
      Con::executef(2, "windowFocusChanged", active ? "1" : "0");
}

void EngineGame::activateInput()
{
   Input::activate();
}

void EngineGame::deactivateInput()
{
   Input::deactivate();
}

void EngineGame::pauseInput(bool stopRendering)
{
   pauseGameInput(stopRendering);
}

void EngineGame::resumeInput()
{
   resumeGameInput();
}

void EngineGame::textureKill()
{
   TextureManager::kill();
}

void EngineGame::textureResurrect()
{
   TextureManager::resurrect();
}

bool EngineGame::isRenderingEnabled() const
{
   // A game asked to quit draws nothing more: what its scripts still do on
   // the way out (a copy refused its window by the copy that runs, above
   // all) makes no GL call.
   return ::isRenderingEnabled() && isRunning() && !Platform::quitRequested();
}

void EngineGame::resetCanvas()
{
   Con::evaluate("resetCanvas();");
}

void EngineGame::evaluateScript(const char* text)
{
   Con::executef(2, "eval", text);
}

void EngineGame::processPacketReceiveEvent(PacketReceiveEvent* event)
{
   GNet->processPacketReceiveEvent(event);
}

void EngineGame::processMouseMoveEvent(MouseMoveEvent* event)
{
   if (Canvas)
      Canvas->processMouseMoveEvent(event);
}

void EngineGame::processInputEvent(InputEvent* event)
{
   PROFILE_SCOPE(ProcessInputEvent);
   if (ActionMap::handleGlobalEvent(event))
      return;
   if (Canvas && Canvas->processInputEvent(event))
      return;
   ActionMap::handleEvent(event);
}

void EngineGame::processQuitEvent()
{
   if (Con::isFunction("onHardQuit"))
      Con::executef(1, "onHardQuit");
   setRunning(false);
}

void EngineGame::processConsoleEvent(ConsoleEvent* event)
{
   // A typed line runs from the Sim event queue like any other deferred call.
   // Replayed records need not be terminated, so the text is bounded here.
   char line[sizeof(event->data)];
   Str::copyN(line, event->data, sizeof(line) - 1);
   line[sizeof(line) - 1] = 0;
   const char* argv[] = {"eval", line};
   Sim::postEvent(Sim::getRootGroup(), new SimConsoleEvent(2, argv, false), Sim::getCurrentTime());
}

void EngineGame::processConnectedAcceptEvent(ConnectedAcceptEvent* event)
{
   SocketEvents::processConnectedAccept(event);
}

void EngineGame::processConnectedReceiveEvent(ConnectedReceiveEvent* event)
{
   SocketEvents::processConnectedReceive(event);
}

void EngineGame::processConnectedNotifyEvent(ConnectedNotifyEvent* event)
{
   SocketEvents::processConnectedNotify(event);
}
