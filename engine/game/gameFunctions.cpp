// Script functions that report the build and the platform, and reach the
// journal and the network port.
#include "script/console.h"
#include "script/consoleConstructor.h"
#include "script/scriptFiles.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformSettings.h"
#include "base/buildVersion.h"
#include "base/str.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "sim/simDictionary.h"
#include "sim/simEvent.h"

// The list in scriptLibraries.cpp holds an entry of this same name, so the two must be renamed
// together.
DefineConsoleLibrary(gameFunctions)

namespace
{
constexpr S32 kVersionNumber = Build::VersionNumber;
// Written out by hand, not derived from Build::VersionNumber, so a new version has to touch both.
const char* const kVersionString = "Quessa Engine 1.4.2.0";
// The preprocessor fills this in when this file is compiled; rebuilding only other files leaves
// the old time in place.
const char* const kCompileTime = __DATE__ " at " __TIME__;
}

ConsoleFunctionGroupBegin(Platform, "General platform functions.");

// The two numbers are the least and greatest argc, which counts the function's own name, so 2, 2
// means exactly one script argument, found in argv[1].
ConsoleFunction(lockMouse, void, 2, 2, "(bool isLocked)Lock the mouse (or not, depending on the argument's value) to the window.")
{
   Platform::lockMouse(Str::toBool(argv[1]));
}

ConsoleFunction(setNetPort, bool, 2, 2, "(int port)Set the network port for the game to use.")
{
   return Net::openPort(Str::toInt(argv[1]));
}

ConsoleFunction(saveJournal, void, 2, 2, "(string filename)Save the journal to the specified file.")
{
   char path[1024];
   // Game is tested first, so without a game the path is not even checked. The journal call gets
   // the path written to the local buffer, not the script's own text, and a rejected path ends the
   // call with nothing saved.
   if (Game && ScriptFiles::confinedPathOrWarn(path, sizeof(path), argv[1], "saveJournal"))
      Game->saveJournal(path);
}

ConsoleFunction(playJournal, void, 2, 3,
                "(string filename, bool break=false)Begin playback of a journal from a specified field, optionally breaking at the start.")
{
   // The flag is optional: with the file name alone argc is 2, argv[2] is not read and playback
   // starts without a break.
   const bool journalBreak = argc > 2 && Str::toBool(argv[2]);
   char path[1024];
   if (Game && ScriptFiles::confinedPathOrWarn(path, sizeof(path), argv[1], "playJournal", false))
      Game->playJournal(path, journalBreak);
}

ConsoleFunction(getSimTime, S32, 1, 1, "Return the current sim time in milliseconds.\n\nSim time is time since the game started.")
{
   return S32(Sim::getCurrentTime());
}

ConsoleFunction(getRealTime, S32, 1, 1,
                "Return the current real time in milliseconds.\n\nReal time is platform defined; typically time since the computer booted.")
{
   // The script value is a signed 32-bit integer, so positive readings end at 2147483647 ms, about
   // 24.8 days.
   return S32(Platform::getRealMilliseconds());
}

ConsoleFunctionGroupEnd(Platform);

ConsoleFunctionGroupBegin(CompileInformation, "Functions to get version information about the current executable.");

ConsoleFunction(isDebugBuild, bool, 1, 1, "isDebugBuild() - Returns true if the script is running in a debug Quessa executable")
{
   return false;
}

ConsoleFunction(getVersionNumber, S32, 1, 1, "Get the version of the build, as a string.")
{
   return kVersionNumber;
}

ConsoleFunction(getVersionString, const char*, 1, 1, "Get the version of the build, as a string.")
{
   // Points to a string literal, which lives as long as the program, so no return buffer is
   // needed.
   return kVersionString;
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "Get the time of compilation.")
{
   return kCompileTime;
}

ConsoleFunction(getBuildString, const char*, 1, 1, "Get the type of build, \"Debug\" or \"Release\".")
{
   return "Release";
}

ConsoleFunctionGroupEnd(CompileInformation);

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild()")
{
   S32 korean = 0;
   // True only when the setting can be read and is not zero; a failed read gives false whatever
   // the variable holds.
   return Platform::readSettingInt("Korean", korean) && korean != 0;
}
