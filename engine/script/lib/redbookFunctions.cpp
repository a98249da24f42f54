// The script face of CD audio.
#include "script/consoleConstructor.h"
#include "platform/platformRedBook.h"
#include "base/str.h"

DefineConsoleLibrary(redbookFunctions)

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

// The name is optional: argc 1 means that only the function's own name came in, and device 0 is
// opened.
ConsoleFunction(redbookOpen, bool, 1, 2, "(string device=NULL)")
{
   if (argc == 1)
      return RedBook::openByName(RedBook::getDeviceName(0));
   return RedBook::openByName(argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1, "Close the current Redbook device.")
{
   return RedBook::close();
}

ConsoleFunction(redbookPlay, bool, 2, 2, "(int track) Play the selected track.")
{
   return RedBook::play(U32(Str::toInt(argv[1])));
}

ConsoleFunction(redbookStop, bool, 1, 1, "Stop playing.")
{
   return RedBook::stop();
}

ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "Return the number of tracks.")
{
   U32 count = 0;
   // A failed query gives the script 0, so 0 alone does not tell a failure from a count of zero.
   if (!RedBook::getTrackCount(&count))
      return 0;
   return S32(count);
}

ConsoleFunction(redbookGetVolume, F32, 1, 1, "Get the volume.")
{
   F32 volume = 0.0f;
   // As with the track count, a failure reads as 0, the same as a volume turned fully down.
   if (!RedBook::getVolume(&volume))
      return 0.0f;
   return volume;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2, "(float volume) Set playback volume.")
{
   return RedBook::setVolume(Str::toFloat(argv[1]));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1, "get the number of redbook devices.")
{
   return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2, "(int index) Get name of specified Redbook device.")
{
   // Indexes start at 0, the device redbookOpen takes when no name is given; redbookGetDeviceCount
   // tells how many there are.
   return RedBook::getDeviceName(Str::toInt(argv[1]));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "Get a string explaining the last redbook error.")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
