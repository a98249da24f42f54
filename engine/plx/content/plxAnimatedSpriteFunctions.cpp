// Script face of plxAnimatedSprite.
#include "plx/content/plxAnimatedSprite.h"
#include "plx/core/plxMethodTable.h"
#include "base/str.h"

// Exposes the sprite's playback to scripts. Calls that start an animation go through the sprite,
// so that its end flag and start callback are handled, while frame and time requests go directly
// to the embedded controller. The two numbers closing each row are the fewest and most arguments
// it takes.
DefineConsoleLibrary(plxAnimatedSpriteFunctions)

namespace
{
typedef plxAnimatedSprite O;
typedef plxMethods<O> M;

const char* nameResult(const char* name)
{
   // One byte more than the length makes room for the terminator, so a name of any length is
   // returned whole.
   return plxResult::format(U32(Str::length(name)) + 1, "%s", name);
}

const plxMethod kMethods[] = {
   M::row("setFrameChangeCallback", [](O* o, const plxArgs& a) { o->setFrameChangeCallback(a.getBool(0)); },
          "(status?) - Sets the frame-change callback status.", 1, 1),
   M::row("setAnimationFrame", [](O* o, const plxArgs& a) { o->getController().setAnimationFrame(a.getInt(0)); },
          "(frame) - Sets the current animation frame.", 1, 1),
   M::row("getIsAnimationFinished", [](O* o, const plxArgs&) { return o->getController().getIsAnimationFinished(); },
          "Checks animation status.", 0, 0),
   M::row("getAnimationName", [](O* o, const plxArgs&) { return nameResult(o->getController().getAnimationName()); },
          "Gets current animation name.", 0, 0),
   M::row("getAnimation", [](O* o, const plxArgs&) { return nameResult(o->getController().getAnimationName()); },
          "Gets current animation name.", 0, 0),
   M::row("getAnimationFrame", [](O* o, const plxArgs&) { return o->getController().getCurrentFrame(); },
          "Gets current animation frame.", 0, 0),
   M::row("getAnimationTime", [](O* o, const plxArgs&) { return o->getController().getAnimationTime(); },
          "Gets current animation time.", 0, 0),
   M::row("setAnimation", [](O* o, const plxArgs& a) { o->playAnimation(a[0], false, -1, false); }, "(animationName)",
          1, 1),
   M::row("playAnimation",
          [](O* o, const plxArgs& a) {
             // An omitted frame becomes -1, which lets the animation choose its own start, whereas
             // an explicit 0 forces the first frame. With mergeTime set, the frame is used only if
             // there is no valid animation to merge from.
             return o->playAnimation(a[0], a.getBool(1, false), a.has(2) ? a.getInt(2) : -1, a.getBool(3, false));
          },
          "(animationName$, [autoRestore?], [frameIndex], [mergeTime?])", 1, 4),
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxAnimatedSprite", kMethods);
