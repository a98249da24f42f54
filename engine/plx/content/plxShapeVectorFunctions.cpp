// Script face of plxShapeVector.
#include "plx/content/plxShapeVector.h"
#include "plx/core/plxMethodTable.h"
#include "plx/util/plxUtility.h"
#include "script/console.h"
#include "base/str.h"

// Binds script calls on a plxShapeVector to the object's own methods. Each row of the table pairs
// a script name with a small function that unpacks the script arguments and makes one call, and
// only the polygon scale needs parsing of its own. The table object at the end hands the rows to
// the console library under the class name.
DefineConsoleLibrary(plxShapeVectorFunctions)

namespace
{
typedef plxShapeVector O;
typedef plxMethods<O> M;

// Takes one or two numbers from a single argument. "2 3" sets x to 2 and y to 3, "2" sets both to
// 2, and further elements are ignored. An empty argument warns and leaves the scale as it was.
void polyScale(O* o, const plxArgs& a)
{
   const U32 elements = a.elements(0);
   if (elements == 0) {
      Con::warnf("plxShapeVector::setPolyScale() - Invalid number of parameters!");
      return;
   }
   const F32 x = Str::toFloat(plxUtility::extractStringElement(a[0], 0));
   const F32 y = elements > 1 ? Str::toFloat(plxUtility::extractStringElement(a[0], 1)) : x;
   o->setPolyScale(x, y);
}

const plxMethod kMethods[] = {
   M::row("setPolyScale", [](O* o, const plxArgs& a) { polyScale(o, a); },
          "(widthScale / [heightScale]) - Sets the polygon scale.", 1, 1),
   M::row("setPolyPrimitive", [](O* o, const plxArgs& a) { o->setPolyPrimitive(a.getInt(0)); },
          "(vertexCount) - Sets a regular polygon primitive.", 1, 1),
   M::row("setPolyCustom", [](O* o, const plxArgs& a) { o->setPolyCustom(a.getInt(0), a[1]); },
          "(poly-count, poly-Definition$) - Sets Custom Polygon.", 2, 2),
   M::row("setLineColour", [](O* o, const plxArgs& a) { o->setLineColourString(a[0]); },
          "(R / G / B / [A]) - Sets the Rendering Line Colour.", 1, 1),
   M::row("setLineColor", [](O* o, const plxArgs& a) { o->setLineColourString(a[0]); },
          "(R / G / B / [A]) - Sets the Rendering Line Color.", 1, 1),
   M::row("setLineAlpha", [](O* o, const plxArgs& a) { o->setLineAlpha(a.getFloat(0)); },
          "(alpha) - Sets the Rendering Line Alpha (transparency).", 1, 1),
   M::row("setFillColour", [](O* o, const plxArgs& a) { o->setFillColourString(a[0]); },
          "(R / G / B / [A]) - Sets the Rendering Fill Colour.", 1, 1),
   M::row("setFillColor", [](O* o, const plxArgs& a) { o->setFillColourString(a[0]); },
          "(R / G / B / [A]) - Sets the Rendering Fill Color.", 1, 1),
   M::row("setFillAlpha", [](O* o, const plxArgs& a) { o->setFillAlpha(a.getFloat(0)); },
          "(alpha) - Sets the Rendering Fill Alpha (transparency).", 1, 1),
   M::row("setFillMode", [](O* o, const plxArgs& a) { o->setFillMode(a.getBool(0)); },
          "(fillMode?) - Sets the Rendering Fill Mode.", 1, 1),
};
}

// Statics in one source file are built from top to bottom, so this line has to stay below
// kMethods.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxShapeVector", kMethods);
