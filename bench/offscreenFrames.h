#pragma once
// What the drawing benchmarks share: the console they start, the window
// they draw into (the OpenGL device on SDL's offscreen driver, Mesa's
// llvmpipe, 800 x 600, no X server needed) and how a frame is timed.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/stringTable.h"
#include "game/scriptLibraries.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "script/console.h"

inline void startConsole()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
}

inline bool openOffscreenVideo(const char* title)
{
   setenv("SDL_VIDEODRIVER", "offscreen", 0);
   Con::setBoolVariable("$pref::Video::fullScreen", false);
   Con::setVariable("$pref::Video::windowedRes", "800 600 32");
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   Con::setBoolVariable("$DisableSystemProfiling", true);
   return Platform::initVideo(800, 600, title);
}

/// The median milliseconds of 100 frames after 10 warm-up frames, each a
/// clear, `draw` and a wait for the driver to finish.
inline double medianFrameMs(const std::function<void()>& draw)
{
   std::vector<double> times;
   for (int frame = 0; frame < 110; frame++) {
      const auto begin = std::chrono::steady_clock::now();
      glClear(GL_COLOR_BUFFER_BIT);
      draw();
      glFinish();
      const auto end = std::chrono::steady_clock::now();
      if (frame >= 10)
         times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
   }
   std::sort(times.begin(), times.end());
   return times[times.size() / 2];
}
