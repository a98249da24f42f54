#pragma once
// Video preferences that make createCanvas open the OpenGL device on SDL's
// offscreen driver: a real GL context through Mesa, with no X server.
#include <cstdlib>

#include "math/mColor.h"
#include "platform/platformGL.h"
#include "script/console.h"

/// The window size preferOffscreenOpenGL asks for unless told otherwise.
inline constexpr S32 kScreenWidth = 800, kScreenHeight = 600;

inline void preferOffscreenOpenGL(const char* windowedRes = "800 600 32")
{
   setenv("SDL_VIDEODRIVER", "offscreen", 1);
   Con::setBoolVariable("$pref::Video::fullScreen", false);
   Con::setVariable("$pref::Video::windowedRes", windowedRes);
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   Con::setBoolVariable("$DisableSystemProfiling", true);
}

/// One pixel of the back buffer, `y` counted down from the top of a window
/// `height` pixels high. Alpha is 255 unless `keepAlpha` asks for the stored one.
inline ColorI backBufferPixel(S32 x, S32 y, S32 height = 600, bool keepAlpha = false)
{
   U8 p[4] = {};
   glReadBuffer(GL_BACK);
   glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
   return ColorI(p[0], p[1], p[2], keepAlpha ? p[3] : U8(255));
}
