/*
 * Turns a script-declared list of image-map frames and a total time into a play list in which each
 * entry gets an equal time. declareFields exposes the settings; onAdd finds the image map, then
 * has calculateAnimation filter the list and work out the frame time. The two share the added flag
 * as the verdict: onAdd clears it, calculateAnimation raises it once the result can be played, and
 * without it the datablock is refused.
 */
#include "plx/content/plxAnimationDatablock.h"

#include <cmath>
#include <string>

#include "plx/util/plxUtility.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CO_DATABLOCK_V1(plxAnimationDatablock);

void plxAnimationDatablock::declareFields()
{
   Parent::declareFields();
   typedef plxAnimationDatablock D;
   addField("imageMap", TypeString, Offset(imageMap, D));
   addField("animationFrames", TypeString, Offset(animationFrames, D));
   addField("animationTime", TypeF32, Offset(animationTime, D));
   addField("animationCycle", TypeBool, Offset(animationCycle, D));
   addField("randomStart", TypeBool, Offset(randomStart, D));
   addField("startFrame", TypeS32, Offset(startFrame, D));
}

// NaN fails the comparison and infinity fails isfinite, so neither can reach the division in
// calculateAnimation.
bool plxAnimationDatablock::isPlayableTime(F32 seconds)
{
   return seconds > 0.0f && std::isfinite(seconds);
}

bool plxAnimationDatablock::onAdd()
{
   added = false;
   imageMapPtr = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(imageMap ? imageMap : ""));
   if (!plxImageMapDatablock::isValid(imageMapPtr)) {
      Con::warnf("plxAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
                 imageMapPtr.isNull() ? "UNKNOWN!" : imageMapPtr->getName() ? imageMapPtr->getName() : "");
      imageMapPtr = nullptr;
      return false;
   }
   calculateAnimation();
   if (!added)
      return false;
   if (!Parent::onAdd()) {
      added = false;
      return false;
   }
   return true;
}

// Leaves added untouched on each early return, so the caller must clear it first; getting to the
// end is what marks the animation valid.
void plxAnimationDatablock::calculateAnimation()
{
   frames.clear();
   if (imageMapPtr.isNull())
      return;
   const U32 imageFrames = imageMapPtr->getImageMapFrameCount();
   const char* name = getName() ? getName() : "";
   const char* imageMapName = imageMapPtr->getName() ? imageMapPtr->getName() : "";

   const char* list = animationFrames ? animationFrames : "";
   const U32 elements = plxUtility::countStringElements(list);
   for (U32 i = 0; i < elements; i++) {
      const S32 frame = Str::toInt(plxUtility::extractStringElement(list, i));
      // The cast turns a negative number into a huge one, so one comparison refuses both ends:
      // with 8 frames, -1 and 8 are skipped and 7 is kept.
      if (U32(frame) < imageFrames)
         frames.push_back(frame);
      else
         Con::warnf("plxAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) using "
                    "imageMap (%s) which only has frame(s) #0 to #%d!",
                    frame, name, imageMapName, S32(imageFrames) - 1);
   }
   if (elements > 0 && frames.empty()) {
      Con::warnf("plxAnimationController::calculateAnimation() - Invalid plxAnimationDatablock datablock (%s) - "
                 "Animation has no valid frames!",
                 name);
      return;
   }
   if (elements == 0)
      for (U32 f = 0; f < imageFrames; f++)
         frames.push_back(S32(f));
   // A time of zero or less would make every frame time zero and every frame
   // index undefined.
   if (!isPlayableTime(animationTime)) {
      Con::warnf("plxAnimationDatablock::calculateAnimation() - Invalid animation time %g for animation (%s); must be "
                 "greater than zero!",
                 F64(animationTime), name);
      return;
   }
   if (frames.empty())
      return;
   added = true;
   // Repeated entries count: the list "0 1 1 2" over 2 seconds gives 0.5 seconds an entry.
   frameTime = animationTime / F32(frames.size());
}
