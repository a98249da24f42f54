// The script face of the GL binding's debugging modes.
#include <cstdio>

#include "base/str.h"
#include "platform/platformGL.h"
#include "script/consoleConstructor.h"
#include "script/consoleTypes.h"

DefineConsoleLibrary(glFunctions)

ConsoleFunction(GLEnableOutline, void, 2, 2, "GLEnableOutline(bool);")
{
   GLBinding::enableOutline(Str::toBool(argv[1]));
}

ConsoleFunction(GLEnableMetrics, void, 2, 2, "GLEnableMetrics(bool);")
{
   // The counters become script globals on the first call in the process.
   static bool registered = false;
   if (!registered) {
      registered = true;
      char name[32];
      for (S32 i = 0; i < 4; i++) {
         std::snprintf(name, sizeof(name), "OpenGL::triCount%d", i);
         Con::addVariable(name, TypeS32, &gGLState.triangleCounts[i]);
         std::snprintf(name, sizeof(name), "OpenGL::primCount%d", i);
         Con::addVariable(name, TypeS32, &gGLState.primitiveCounts[i]);
      }
   }
   GLBinding::enableMetrics(Str::toBool(argv[1]));
}
