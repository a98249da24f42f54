#pragma once
// Plays one animation at a time for the object that embeds it (animated
// sprites, particles, animated tiles): advances its time, wraps or ends the
// cycle, and keeps the current frame's page texture, pixel rectangle and
// texture coordinates ready for drawing.
#include "plx/content/plxAnimationDatablock.h"
#include "plx/content/plxImageMapHandle.h"
#include "plx/core/plxVersionHandler.h"

class plxAnimationController
{
public:
   plxAnimationController() = default;
   virtual ~plxAnimationController() = default;

   /// The "2DAC" stream: whether an animation plays and which; loading plays
   /// it again from its start (time and frame are not stored).
   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);

   /// Plays the animation of that name from its start frame, from frameIndex
   /// (an index into its frame list; -1 for none) or, with mergeTime, from
   /// the point of its cycle the current animation has reached. With
   /// autoRestore, the animation played before comes back when this one ends.
   bool playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime);
   /// Advances time; true when the frame shown changed.
   bool updateAnimation(F32 elapsed);
   /// Jumps to an index of the frame list.
   bool setAnimationFrame(S32 frame);

   /// Playing, with an animation whose image map is still there.
   bool isActive() const;
   /// Binds the current frame's page texture to GL_TEXTURE_2D and gives its
   /// texture coordinates.
   const ImageMapTexCoords& bindTexture() const;

   const char* getAnimationName() const { return animationName ? animationName : ""; }
   plxAnimationDatablock* getAnimation() const { return animation; }
   plxImageMapDatablock* getImageMap() const { return imageMap.get(); }
   bool getIsAnimationFinished() const { return finished; }
   bool getAutoRestore() const { return autoRestore; }
   const char* getLastAnimationName() const { return lastAnimationName ? lastAnimationName : ""; }
   /// The frame-list index shown.
   S32 getCurrentFrame() const { return currentFrame; }
   /// The image-map frame shown, or -1 when nothing is.
   S32 getCurrentImageMapFrame() const;
   F32 getAnimationTime() const { return animationTime; }
   F32 getWrappedTime() const { return wrappedTime; }
   F32 getTotalTime() const { return totalTime; }
   F32 getFrameTime() const { return frameTime; }
   const RectI& getFrameArea() const { return frameArea; }
   const ImageMapTexCoords& getFrameTexCoords() const { return frameTexCoords; }
   const TextureHandle& getTexture() const { return texture; }

private:
   static bool loadVersion1(plxAnimationController& c, Stream& stream, const plxLoadContext& context);
   static bool saveVersion1(plxAnimationController& c, Stream& stream, U32 serialiseKey, S32 serialiseID);
   static const plxVersionTable<plxAnimationController> sVersionTable;

   InternedString animationName = nullptr;
   SimObjectPtr<plxAnimationDatablock> animation;
   InternedString lastAnimationName = nullptr;
   S32 previousFrame = -1;
   plxImageMapHandle imageMap;
   S32 currentFrame = 0;
   RectI frameArea = RectI(0, 0, 0, 0);
   ImageMapTexCoords frameTexCoords;
   TextureHandle texture;
   S32 lastFrameIndex = 0;
   F32 animationTime = 0.0f;
   F32 wrappedTime = 0.0f;
   F32 totalTime = 0.0f;
   F32 frameTime = 0.0f;
   bool autoRestore = false;
   bool finished = true;
   S32 lastInvalidFrame = 0;
   U32 serialiseKey = 1;
};
