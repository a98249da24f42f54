#pragma once
// Video preferences that make createCanvas open the OpenGL device on SDL's
// offscreen driver: a real GL context through Mesa, with no X server.
#include <cstdlib>

#include "script/console.h"

inline void preferOffscreenOpenGL(const char* windowedRes = "800 600 32")
{
   setenv("SDL_VIDEODRIVER", "offscreen", 1);
   Con::setBoolVariable("$pref::Video::fullScreen", false);
   Con::setVariable("$pref::Video::windowedRes", windowedRes);
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   Con::setBoolVariable("$DisableSystemProfiling", true);
}
