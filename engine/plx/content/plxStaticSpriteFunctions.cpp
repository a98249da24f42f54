// Script face of plxStaticSprite.
#include "plx/content/plxStaticSprite.h"
#include "plx/core/plxMethodTable.h"
#include "base/str.h"

// Binds script calls on a plxStaticSprite to its setters and getters, passing results back to
// script.
DefineConsoleLibrary(plxStaticSpriteFunctions)

namespace
{
typedef plxStaticSprite O;
typedef plxMethods<O> M;

// The last two numbers of a row are the fewest and most arguments. A left out frame becomes 0, and
// a negative one turns into a huge U32 that the sprite's range check refuses.
const plxMethod kMethods[] = {
   M::row("setImageMap", [](O* o, const plxArgs& a) { return o->setImageMap(a[0], U32(a.has(1) ? a.getInt(1) : 0)); },
          "(imageMapName$, [int frame]) - Sets imageMap/Frame.", 1, 2),
   M::row("setFrame", [](O* o, const plxArgs& a) { return o->setFrame(U32(a.getInt(0))); },
          "(frame) - Sets imageMap frame.", 1, 1),
   M::row("getImageMap",
          [](O* o, const plxArgs&) {
             const char* name = o->getImageMapName();
             // The extra 1 is room for the terminator.
             return name ? plxResult::format(U32(Str::length(name)) + 1, "%s", name) : "";
          },
          "Gets current imageMap name.", 0, 0),
   M::row("getFrame", [](O* o, const plxArgs&) { return S32(o->getFrame()); }, "Gets current imageMap Frame.", 0, 0),
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxStaticSprite", kMethods);
