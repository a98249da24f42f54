#pragma once
// An animation: a list of frames of one image map and the time the whole
// list takes, played by an animation controller.
#include "base/tVector.h"
#include "plx/content/plxImageMapDatablock.h"

class plxAnimationDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   plxAnimationDatablock() = default;
   ~plxAnimationDatablock() override = default;
   DECLARE_CONOBJECT(plxAnimationDatablock);
   static void declareFields();

   bool onAdd() override;

   /// The image map the frames come from; null once it is deleted.
   plxImageMapDatablock* getImageMap() const { return imageMapPtr; }
   /// Image-map frame numbers in play order.
   const Vector<S32>& getFrameList() const { return frames; }
   F32 getFrameTime() const { return frameTime; }
   F32 getAnimationTime() const { return animationTime; }
   bool getAnimationCycle() const { return animationCycle; }
   bool getRandomStart() const { return randomStart; }
   S32 getStartFrame() const { return startFrame; }
   void setStartFrame(S32 frame) { startFrame = frame; }
   bool getIsValid() const { return added; }

   /// Times an animation can play with: positive and finite.
   static bool isPlayableTime(F32 seconds);

private:
   void calculateAnimation();

   InternedString imageMap = nullptr;
   InternedString animationFrames = nullptr;
   F32 animationTime = 1.0f;
   bool animationCycle = true;
   bool randomStart = false;
   S32 startFrame = 0;

   SimObjectPtr<plxImageMapDatablock> imageMapPtr;
   Vector<S32> frames;
   F32 frameTime = 0.0f;
};
