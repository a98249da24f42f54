// The script face of the video layer: display devices, modes, gamma.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/str.h"
#include "platform/platformVideo.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(videoFunctions)

namespace
{
// A copy in the console's return buffer: the video layer's texts last only
// until its next call.
const char* returnCopy(const char* text)
{
   // The extra byte is the NUL, which memcpy then copies along. text must not be null, since
   // strlen reads it straight away.
   const U32 size = U32(std::strlen(text)) + 1;
   char* copy = Con::getReturnBuffer(size);
   std::memcpy(copy, text, size);
   return copy;
}

const char* returnResolution(const Resolution& res)
{
   // 16 bytes hold two five-digit sizes, a two-digit depth, the spaces and the NUL, 15 in all;
   // "1920 1080 32" needs 13. snprintf cuts a longer text instead of writing past the end.
   char* text = Con::getReturnBuffer(16);
   std::snprintf(text, 16, "%d %d %d", S32(res.w), S32(res.h), S32(res.bpp));
   return text;
}
}

ConsoleFunctionGroupBegin(Video, "Video control functions.");

ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "( string deviceName, int width, int height=NULL, int bpp=NULL, bool fullScreen=NULL )"
                "Attempt to set the screen mode using as much information as is provided.")
{
   // Arguments the script leaves out keep their current values. With a name, 800 and 600, argc is
   // 4, so the depth and the full-screen state stay as they are. Only trailing arguments can be
   // left out.
   Resolution res = Video::getResolution();
   U32 width = argc > 2 ? U32(std::atoi(argv[2])) : res.w;
   U32 height = argc > 3 ? U32(std::atoi(argv[3])) : res.h;
   U32 bpp = argc > 4 ? U32(std::atoi(argv[4])) : res.bpp;
   bool fullScreen = argc > 5 ? Str::toBool(argv[5]) : Video::isFullScreen();
   return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "( int width, int height, int bpp, bool fullScreen )")
{
   // Unlike setDisplayDevice, this fills in nothing: all four values must be given, and text that
   // is not a number reaches the video layer as 0.
   return Video::setScreenMode(U32(std::atoi(argv[1])), U32(std::atoi(argv[2])), U32(std::atoi(argv[3])),
                               Str::toBool(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "() Switches between the window and full screen.")
{
   return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "Is the game running full-screen?")
{
   return Video::isFullScreen();
}

ConsoleFunction(switchBitDepth, bool, 1, 1, "Switch between 16 or 32 bits. Only works in full screen.")
{
   return Video::switchBitDepth();
}

ConsoleFunction(prevResolution, bool, 1, 1, "Switch to previous resolution.")
{
   return Video::prevResolution();
}

ConsoleFunction(nextResolution, bool, 1, 1, "Switch to next resolution.")
{
   return Video::nextResolution();
}

ConsoleFunction(getRes, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   return returnResolution(Video::getResolution());
}

ConsoleFunction(setRes, bool, 3, 4, "( int width, int height, int bpp=NULL )")
{
   // Only the two depths the devices know are passed on; 0 keeps the current one.
   U32 bpp = 0;
   // argc 4 means a depth was given. A depth of 24 is neither 16 nor 32, so it goes on as 0, just
   // as if it had been left out.
   if (argc == 4) {
      U32 asked = U32(std::atoi(argv[3]));
      if (asked == 16 || asked == 32)
         bpp = asked;
   }
   return Video::setResolution(U32(std::atoi(argv[1])), U32(std::atoi(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   return returnResolution(Video::getDesktopResolution());
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1,
                "() The names of the display devices that can be used, tab-separated.")
{
   return returnCopy(Video::getDeviceList());
}

ConsoleFunction(getResolutionList, const char*, 2, 2,
                "(device) The modes a display device offers, tab-separated \"width height bits\".")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   // An unknown name warns in the console, because the "" returned to the script looks the same as
   // an empty list.
   if (!device) {
      Con::warnf("\"%s\" display device not found!", argv[1]);
      // A literal outlives the call, so it needs no returnCopy.
      return "";
   }
   // The device's list goes through returnCopy, so a script can keep using it while it makes
   // further video calls.
   return returnCopy(device->getResolutionList());
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1,
                "() The open display device's vendor, renderer, version and extensions, tab-separated; \"\" before a "
                "device is open.")
{
   return returnCopy(Video::getDriverInfo());
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "( string deviceName )")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   // An unknown device also gives false, so false alone does not show that a device can run in a
   // window; the warning tells the two cases apart.
   if (!device) {
      Con::warnf("\"%s\" display device not found!", argv[1]);
      return false;
   }
   return device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "setGammaCorrection(gamma);")
{
   // atof gives 0 for text that is not a number, and that 0 is passed on like a real setting.
   Video::setGammaSetting(F32(std::atof(argv[1])));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "setVerticalSync( bool f )")
{
   return Video::setVerticalSync(Str::toBool(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1, "minimizeWindow() - Minimize the game window")
{
   Video::minimizeWindow();
}

ConsoleFunctionGroupEnd(Video);

// Registered after the group has ended, so it is not part of the Video group.
ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "()")
{
   Video::readDisplayDeviceInfo();
}
