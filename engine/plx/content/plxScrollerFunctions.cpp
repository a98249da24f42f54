// Script face of plxScroller.
#include "plx/content/plxScroller.h"
#include "plx/core/plxMethodTable.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

DefineConsoleLibrary(plxScrollerFunctions)

namespace
{
typedef plxScroller O;
typedef plxMethods<O> M;

/// One argument of two numbers, or two arguments of one number each; false
/// (with "plxScroller::<method>() - Invalid number of parameters!") otherwise.
bool readPair(const plxArgs& a, F32& x, F32& y)
{
   // A single argument holding two numbers, such as "2 3", gives x = 2 and y = 3.
   if (a.count() == 1 && a.elements(0) == 2) {
      x = Str::toFloat(plxUtility::extractStringElement(a[0], 0));
      y = Str::toFloat(plxUtility::extractStringElement(a[0], 1));
      return true;
   }
   // Two arguments must hold one number each: "2" and "3" pass, while "2 3" with "4" falls through
   // to the warning.
   if (a.count() == 2 && a.elements(0) == 1 && a.elements(1) == 1) {
      x = a.getFloat(0);
      y = a.getFloat(1);
      return true;
   }
   // x and y are not written on this path, so callers may use them only after a true result.
   Con::warnf("plxScroller::%s() - Invalid number of parameters!", a.method());
   return false;
}

// Each row ends with the fewest and the most script arguments: setScrollPolar takes exactly 2,
// while the rows built on readPair take 1 or 2. Setters for one axis pass the other axis back from
// its getter, because the object's setter takes both.
const plxMethod kMethods[] = {
   M::row("setImageMap", [](O* o, const plxArgs& a) { o->setImageMap(a[0]); },
          "(imageMapName$) - Sets the imageMap Name.", 1, 1),
   M::row("getImageMap",
          [](O* o, const plxArgs&) {
             // The name is null when no valid image map is set; script then gets an empty string.
             // The extra 1 leaves room for the terminator, so a name of 5 letters asks for 6.
             const char* name = o->getImageMapName();
             return name ? plxResult::format(U32(Str::length(name)) + 1, "%s", name) : "";
          },
          "() - Returns the image map.", 0, 0),
   M::row("setRepeatX", [](O* o, const plxArgs& a) { o->setRepeat(a.getFloat(0), o->getRepeatY()); }, "(repeatX)", 1,
          1),
   M::row("setRepeatY", [](O* o, const plxArgs& a) { o->setRepeat(o->getRepeatX(), a.getFloat(0)); }, "(repeatY)", 1,
          1),
   M::row("getRepeatX", [](O* o, const plxArgs&) { return o->getRepeatX(); }, "Returns repeat X", 0, 0),
   M::row("getRepeatY", [](O* o, const plxArgs&) { return o->getRepeatY(); }, "Returns repeat Y", 0, 0),
   M::row("setScrollX", [](O* o, const plxArgs& a) { o->setScroll(a.getFloat(0), o->getScrollY()); }, "(ScrollX)", 1,
          1),
   M::row("setScrollY", [](O* o, const plxArgs& a) { o->setScroll(o->getScrollX(), a.getFloat(0)); }, "(ScrollY)", 1,
          1),
   M::row("getScrollX", [](O* o, const plxArgs&) { return o->getScrollX(); }, "Returns Scroll X", 0, 0),
   M::row("getScrollY", [](O* o, const plxArgs&) { return o->getScrollY(); }, "Returns Scroll Y", 0, 0),
   M::row("setScrollPositionX", [](O* o, const plxArgs& a) { o->setScrollPositionX(a.getFloat(0)); },
          "(ScrollPositionX)", 1, 1),
   M::row("setScrollPositionY", [](O* o, const plxArgs& a) { o->setScrollPositionY(a.getFloat(0)); },
          "(ScrollPositionY)", 1, 1),
   M::row("getScrollPositionX", [](O* o, const plxArgs&) { return o->getScrollPositionX(); },
          "Returns ScrollPosition X", 0, 0),
   M::row("getScrollPositionY", [](O* o, const plxArgs&) { return o->getScrollPositionY(); },
          "Returns ScrollPosition Y", 0, 0),
   M::row("setRepeat",
          [](O* o, const plxArgs& a) {
             // Left unset on purpose: readPair fills both before it returns true, and the setter
             // runs only then.
             F32 x, y;
             if (readPair(a, x, y))
                o->setRepeat(x, y);
          },
          "(repeatX / repeatY) - Sets the Repeat X/Y repetition.", 1, 2),
   M::row("setScroll",
          [](O* o, const plxArgs& a) {
             F32 x, y;
             if (readPair(a, x, y))
                o->setScroll(x, y);
          },
          "(offsetX / offsetY) - Sets the Scroll speed.", 1, 2),
   M::row("setScrollPolar", [](O* o, const plxArgs& a) { o->setScrollPolar(a.getFloat(0), a.getFloat(1)); },
          "(angle, scrollSpeed) - Sets Auto-Pan Polarwise.", 2, 2),
   M::row("setScrollPosition",
          [](O* o, const plxArgs& a) {
             // Given in world units but read back in texture periods: at width 100 and repeat 2,
             // setting "25 0" makes getScrollPositionX return 0.5.
             F32 x, y;
             if (readPair(a, x, y))
                o->setScrollPosition(x, y);
          },
          "(positionX / positionY) - Sets the Scroll position X/Y.", 1, 2),
};
}

// Ties the rows to the script class name when static objects are constructed; it has to stand
// below kMethods, which it takes as an argument.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxScroller", kMethods);
