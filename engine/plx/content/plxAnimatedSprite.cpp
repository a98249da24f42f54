/*
 * Runs a scene object whose picture comes from an embedded animation controller. An integration
 * step runs the base step first, then either reports the end of a finished animation once, or
 * advances the controller and reports a frame change. Drawing uses the texture the controller
 * selected last, and the stream functions store the end flag ahead of the controller's own record.
 */
#include "plx/content/plxAnimatedSprite.h"

#include "plx/content/plxContentDraw.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxAnimatedSprite);

namespace
{
plxAnimatedSprite* animatedSprite(void* object)
{
   // The untyped pointer is read as a SimObject first, so that the second cast can apply whatever
   // offset lies between the base and the sprite.
   return static_cast<plxAnimatedSprite*>(static_cast<SimObject*>(object));
}
}

void plxAnimatedSprite::declareFields()
{
   addAccessorField("animationName", TypeString, Offset(animationNameField, plxAnimatedSprite),
                    [](void* o, const char* d) {
                       animatedSprite(o)->playAnimation(d, false, -1, false);
                       return false;
                    },
                    [](void* o, const char*) { return animatedSprite(o)->controller.getAnimationName(); });
   Parent::declareFields();
}

bool plxAnimatedSprite::playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime)
{
   endRaised = false;
   if (!controller.playAnimation(name, autoRestore, frameIndex, mergeTime))
      return false;
   // The controller has already switched, so the handler sees the new animation. A restore that
   // the controller does by itself does not pass through here and raises no start callback.
   if (hasMethod("onAnimationStart"))
      Con::executefObject(this, 1, "onAnimationStart");
   return true;
}

void plxAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::integrateObject(sceneTime, elapsed, debugStats);
   // The base step runs script (world limits, targets) that may have
   // removed the object.
   if (isRemoved())
      return;
   // The controller finishes inside updateAnimation, so the end is reported one step later, and
   // the last frame can still raise its own change before it.
   if (controller.getIsAnimationFinished()) {
      if (!endRaised) {
         // Set before the call: a handler that plays another animation clears the flag again, and
         // setting it afterwards would swallow the end of that one.
         endRaised = true;
         Con::executefObject(this, 1, "onAnimationEnd");
      }
      return;
   }
   // updateAnimation has to stand before the callback tests, because it also advances the time;
   // behind them, a sprite without the callback would stand still.
   if (controller.isActive() && controller.updateAnimation(elapsed) && frameChangeCallback &&
       hasMethod("onFrameChange")) {
      char frame[16];
      Str::format(frame, sizeof(frame), "%d", controller.getCurrentFrame());
      Con::executefObject(this, 2, "onFrameChange", frame);
   }
}

void plxAnimatedSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // Without an animation nothing is drawn, overlays included.
   if (!controller.getAnimation() || !controller.getImageMap())
      return;
   glEnable(GL_TEXTURE_2D);
   const ImageMapTexCoords& t = controller.bindTexture();
   plxContentDraw::modulate();
   setBlendOptions();
   plxContentDraw::quad(getWorldCorners(), t.left, t.top, t.right, t.bottom);
   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(viewPort, viewIntersection);
}

// ==========================================================================
// The "2DAS" stream
// ==========================================================================
const plxVersionTable<plxAnimatedSprite>& plxAnimatedSprite::streamVersionTable()
{
   static const plxVersionHandler<plxAnimatedSprite> rows[] = {
      {4, false, &plxAnimatedSprite::loadVersion4, &plxAnimatedSprite::saveVersion4},
   };
   static const plxVersionTable<plxAnimatedSprite> table{"plxAnimatedSprite", plxHeaderId("2DAS"), rows, 1};
   return table;
}

bool plxAnimatedSprite::saveStream(Stream& stream, U32 key, S32 id)
{
   // An unclaimed key writes nothing and counts as success. The controller holds a key of its own,
   // so claiming this one does not keep its record from being written.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxAnimatedSprite::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

bool plxAnimatedSprite::saveVersion4(plxAnimatedSprite& o, Stream& s, U32 key, S32 id)
{
   return s.write(o.endRaised) && o.controller.saveStream(s, key, id);
}

bool plxAnimatedSprite::loadVersion4(plxAnimatedSprite& o, Stream& s, const plxLoadContext& context)
{
   // Read into a local, so that a failed read leaves the sprite's flag as it was.
   bool raised = true;
   if (!s.read(&raised))
      return false;
   o.endRaised = raised;
   return o.controller.loadStream(s, context);
}
