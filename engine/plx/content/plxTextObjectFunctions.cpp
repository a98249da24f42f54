// Script face of plxTextObject.
#include <cmath>

#include "plx/content/plxTextObject.h"
#include "plx/core/plxMethodTable.h"

DefineConsoleLibrary(plxTextObjectFunctions)

namespace
{
typedef plxTextObject O;
typedef plxMethods<O> M;

// Each row ties a script name to a lambda that reads its arguments by position and forwards to the
// object. The two closing numbers are the fewest and most arguments, so 1, 1 means exactly one.
const plxMethod kMethods[] = {
   M::row("addFontSize", [](O* o, const plxArgs& a) { return o->addFontSize(a.getInt(0)); },
          "(S32 fontSize)\n"
          "Adds a font size to the text object. Additional font sizes can make the font look better at more display "
          "sizes and resolutions.@param fontSize The font size to add to the text object.\n"
          "@return Whether or not the creation of the font was successful.",
          1, 1),
   M::row("removeFontSize", [](O* o, const plxArgs& a) { o->removeFontSize(a.getInt(0)); },
          "(S32 fontSize)\n"
          "Removes a font from the text object.\n"
          "@param fontSize The font size to remove from the text object.",
          1, 1),
   M::row("removeAllFontSizes", [](O* o, const plxArgs&) { o->removeAllFontSizes(); },
          "()\n"
          "Removes all of the font sizes from the text object. Effectively, all fonts will be removed, so, nothing "
          "will be rendered until a font size is added.",
          0, 0),
   M::row("addAutoFontSize",
          [](O* o, const plxArgs& a) {
             // This is the divisor below; a camera height of zero gives size 0 instead of a
             // division by zero.
             const F32 cameraHeight = a.getFloat(1);
             // The character's share of the camera height, scaled to the screen: arguments 768, 75
             // and 10 give 10 / 75 * 768 = 102.4.
             const F32 size = cameraHeight != 0.0f ? a.getFloat(2) / cameraHeight * F32(a.getInt(0)) : 0.0f;
             // Converting an infinite or NaN float to an integer is undefined in C++, so these
             // become 0. The fraction is cut off: 102.4 asks for size 102.
             return o->addFontSize(std::isfinite(size) ? S32(size) : 0);
          },
          "(S32 screenHeight, F32 cameraHeight, F32 characterHeight)\n"
          "Adds a font size based on a screen height, camera height, and character height. The resulting font size "
          "is automatically calculated.\n"
          "@param screenHeight The height of the screen to generate the font for.\n"
          "@param cameraHeight The height of the camera to generate the font for.\n"
          "@param characterHeight The height of the text in world units to generate the size for.\n"
          "@return Whether or not the font was created successfully.",
          3, 3),
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxTextObject", kMethods);
