// The script face of the camera tool.
#include <cstdio>

#include "editors/levelBuilder/tools/levelBuilderCameraTool.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderCameraToolFunctions)

namespace
{
const char* pairText(const Point2F& p)
{
   // The point (100, 75) becomes "100.000000 75.000000", a form that readPair takes back.
   return Con::formatReturnBuffer(64, "%f %f", F64(p.x), F64(p.y));
}

/// A text of fewer than two numbers is the origin, never half a pair.
Point2F readPair(const char* text)
{
   F32 x, y;
   // x and y hold garbage until sscanf fills both, so they are read only after a count of 2. "12"
   // gives the origin, while "3 4 5" gives (3, 4), because text after the second number is
   // ignored.
   if (!text || std::sscanf(text, "%f %f", &x, &y) != 2)
      return Point2F(0.0f, 0.0f);
   return Point2F(x, y);
}
}

ConsoleMethod(LevelBuilderCameraTool, getCameraPosition, const char*, 2, 2,
              "() The centre of the camera area being edited, \"x y\" in world units.")
{
   return pairText(object->getCameraPosition());
}

ConsoleMethod(LevelBuilderCameraTool, getCameraSize, const char*, 2, 2,
              "() The size of the camera area being edited, \"width height\" in world units.")
{
   return pairText(object->getCameraSize());
}

ConsoleMethod(LevelBuilderCameraTool, setCameraPosition, void, 3, 3,
              "(\"x y\") Sets the centre of the camera area being edited.")
{
   // The value is only stored: raiseCameraChanged is not called, so a script gets no
   // onCameraChanged from its own call.
   object->setCameraPosition(readPair(argv[2]));
}

ConsoleMethod(LevelBuilderCameraTool, setCameraSize, void, 3, 3,
              "(\"width height\") Sets the size of the camera area being edited.")
{
   object->setCameraSize(readPair(argv[2]));
}
