// The least canvas: `createCanvas` opens the game window with its first
// video mode and reports whether a display device became active.
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/core/guiCanvasHooks.h"
#include "platform/platformString.h"
#include "platform/platformVideo.h"

namespace
{
bool sCanvasMade = false;

/// Splits "w h bpp" (or "wxhxbpp") into numbers; missing parts keep theirs.
void splitMode(const char* text, U32* values)
{
   U32 index = 0;
   const char* p = text;
   while (*p && index < 3) {
      while (*p == ' ' || *p == 'x')
         p++;
      if (!*p)
         break;
      values[index++] = U32(std::atoi(p));
      while (*p && *p != ' ' && *p != 'x')
         p++;
   }
}

// Detection and the first mode, as the game window's start-up does them.
void initVideo()
{
   Video::detectDevices();
   Video::clearMode();
   bool fullScreen = Con::getBoolVariable("$pref::Video::fullScreen");
   U32 mode[3] = {800, 600, 16};
   splitMode(Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes"), mode);
   const char* preferred = Con::getVariable("$pref::Video::displayDevice");
   if (Video::setDevice(preferred, mode[0], mode[1], mode[2], fullScreen))
      return;
   const char* fallbacks[] = {"OpenGL", "D3D", "Voodoo2"};
   for (const char* name : fallbacks)
      if (Video::setDevice(name, mode[0], mode[1], mode[2], fullScreen))
         return;
}
}

bool CanvasHooks::exists()
{
   return sCanvasMade;
}

void CanvasHooks::renderFrame(bool, bool swapBuffers)
{
   if (sCanvasMade && swapBuffers)
      Video::swapBuffers();
}

ConsoleFunction(createCanvas, bool, 1, 2, "createCanvas([windowTitle])")
{
   if (sCanvasMade)
      return true;
   initVideo();
   sCanvasMade = Video::getResolutionList()[0] != 0;
   return sCanvasMade;
}
