// Script face of plxChunkedSprite.
#include "plx/content/plxChunkedSprite.h"
#include "plx/core/plxMethodTable.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

DefineConsoleLibrary(plxChunkedSpriteFunctions)

namespace
{
typedef plxChunkedSprite O;
typedef plxMethods<O> M;

const plxMethod kMethods[] = {
   M::row("setChunkedImage", [](O* o, const plxArgs& a) { return o->setChunkedImage(a[0]); },
          "(chunkedImageName$) - Sets Chunked-Image.", 1, 1),
   M::row("setRepeat",
          [](O* o, const plxArgs& a) {
             S32 x, y;
             // Takes two spellings: setRepeat("3 2") is one argument of two elements, setRepeat(3,
             // 2) is two arguments. A lone setRepeat(3) matches neither, nor does a pair followed
             // by a second argument, as in setRepeat("3 2", 4).
             if (a.count() == 1 && a.elements(0) == 2) {
                x = Str::toInt(plxUtility::extractStringElement(a[0], 0));
                y = Str::toInt(plxUtility::extractStringElement(a[0], 1));
             } else if (a.count() == 2 && a.elements(0) == 1) {
                x = a.getInt(0);
                y = a.getInt(1);
             } else {
                // Leaving here keeps the sprite's repeats as they were; x and y have no values
                // yet.
                Con::warnf("plxChunkedSprite::setRepeat() - Invalid number of parameters!");
                return;
             }
             o->setRepeat(x, y);
          },
          "(repeatX / repeatY) - Sets the Repeat X/Y repetition.", 1, 2),
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxChunkedSprite", kMethods);
