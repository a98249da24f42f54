// The script face of the collision polygon tool.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/str.h"
#include "editors/levelBuilder/tools/levelBuilderPolyTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderPolyToolFunctions)

ConsoleMethod(LevelBuilderPolyTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   const char* refusal = "Invalid object past to LevelBuilderPolyTool::editObject";
   if (plxSceneObject* target = LevelBuilderToolView::namedSceneObject(argv[2], refusal))
      object->editObject(target);
}

ConsoleMethod(LevelBuilderPolyTool, cancelEdit, void, 2, 2, "Cancels editing of an object.")
{
   object->cancelEdit();
}

ConsoleMethod(LevelBuilderPolyTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}

ConsoleMethod(LevelBuilderPolyTool, checkConvexPoly, bool, 3, 3,
              "(points) Whether the polygon of the \"x y\" pairs in the text is convex.")
{
   Vector<F32> numbers;
   const char* cursor = argv[2];
   // Reads numbers until strtof consumes nothing, so the text ends at the first thing that is no
   // number: "1, 2" stops at the comma with one value.
   for (;;) {
      char* end = nullptr;
      const F32 value = std::strtof(cursor, &end);
      if (end == cursor)
         break;
      numbers.push_back(value);
      cursor = end;
   }
   Vector<plxVector> points;
   // "0 0 1 0 1 1" gives three points, and a leftover odd number is dropped. Empty text gives no
   // points, which isConvex accepts.
   for (U32 i = 0; i + 1 < numbers.size(); i += 2)
      points.push_back(plxVector(numbers[i], numbers[i + 1]));
   return LevelBuilderPolyTool::isConvex(points);
}

ConsoleMethod(LevelBuilderPolyTool, getVertexCount, S32, 2, 2, "tool.getVertexCount()")
{
   return object->getVertexCount();
}

ConsoleMethod(LevelBuilderPolyTool, getScript, const char*, 2, 2, "tool.getScript()")
{
   const Vector<plxVector>& vertices = object->getVertices();
   if (vertices.size() < 3)
      return "";
   std::string text;
   // Room for the widest pair: the largest float takes 44 characters with sign and three decimals,
   // so two of them, two spaces and the terminator need 91.
   char pair[96];
   for (const plxVector& v : vertices) {
      // The vertex -1, 0.5 becomes "-1.000 0.500 "; the trailing space separates it from the next
      // pair and also remains after the last.
      Str::format(pair, sizeof(pair), "%0.3f %0.3f ", F64(v.x), F64(v.y));
      text += pair;
   }
   // The text is copied into the console's return buffer because the local string is gone once the
   // method returns. The extra byte holds the terminator.
   char* buffer = Con::getReturnBuffer(text.size() + 1);
   if (!buffer) {
      Con::printf("LevelBuilderPolyTool::getCollisionPolyScript() - Unable to allocate buffer!");
      return "";
   }
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

ConsoleMethod(LevelBuilderPolyTool, setPolyPrimitive, void, 3, 3, "setPolyPrimitive(%numEdges)")
{
   // Edge counts outside 3 to MaxVertices are refused inside the tool, which keeps the old
   // vertices.
   object->setPolyPrimitive(Str::toInt(argv[2]));
}

ConsoleMethod(LevelBuilderPolyTool, getLocalMousePosition, const char*, 2, 2,
              "() Where the mouse is over the edited object, \"x y\" in its own units (-1 to 1 across); 0 0 outside it.")
{
   // Updated by mouse moves alone, so it keeps the value of the last move.
   const plxVector& p = object->getLocalMousePosition();
   return Con::formatReturnBuffer(64, "%f %f", F64(p.x), F64(p.y));
}
