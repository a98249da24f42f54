/*
 * Turns elapsed time into the frame of an animation datablock, and keeps that frame's texture,
 * coordinates and area ready for drawing. playAnimation checks the datablock, works out a start
 * time and runs a zero-length update, so that a picture is selected at once. Later updates add
 * time, detect the end of an animation that does not cycle and may restore the previous one by
 * playing it again. The stream keeps names and flags but no playback time, so a loaded animation
 * starts afresh.
 */
#include "plx/content/plxAnimationController.h"

#include <cmath>

#include "platform/platformGL.h"
#include "plx/util/plxMath.h"
#include "script/consoleTypes.h"

bool plxAnimationController::isActive() const
{
   return !finished && !animation.isNull() && animation->getImageMap() && imageMap.get();
}

S32 plxAnimationController::getCurrentImageMapFrame() const
{
   // The unsigned cast turns a negative frame into a huge index, so one comparison rejects both
   // ends.
   if (animation.isNull() || U32(currentFrame) >= animation->getFrameList().size())
      return -1;
   return animation->getFrameList()[U32(currentFrame)];
}

const ImageMapTexCoords& plxAnimationController::bindTexture() const
{
   glBindTexture(GL_TEXTURE_2D, texture.getGLTextureName());
   return frameTexCoords;
}

bool plxAnimationController::playAnimation(const char* name, bool restore, S32 frameIndex, bool mergeTime)
{
   if (!name || !*name)
      return false;
   // An object of another type gives null here, just like a missing one. All checks come before
   // the first change of state, so a refused play leaves the current animation running.
   plxAnimationDatablock* next = dynamic_cast<plxAnimationDatablock*>(Sim::findObject(name));
   // The time is checked again here: scripts may change it after the
   // datablock was added, and a time of zero has no frames to show.
   if (!next || !next->getIsValid() || !plxAnimationDatablock::isPlayableTime(next->getAnimationTime())) {
      Con::warnf("plxAnimationController::playAnimation() - Invalid plxAnimationDatablock datablock (%s)", name);
      return false;
   }
   const Vector<S32>& frames = next->getFrameList();
   if (frames.empty()) {
      Con::warnf("plxAnimationController::playAnimation() - Cannot play plxAnimationDatablock datablock (%s) - "
                 "Animation has no frames!",
                 name);
      return false;
   }
   if (!plxImageMapDatablock::isValid(next->getImageMap())) {
      Con::warnf("plxAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)",
                 name);
      return false;
   }

   F32 mergeFraction = -1.0f;
   if (!animation.isNull() && animation->getIsValid()) {
      if (mergeTime)
         mergeFraction = animationTime / totalTime;
      lastAnimationName = animationName;
      imageMap = nullptr;
   }

   animationName = fieldText(name);
   animation = next;
   imageMap = next->getImageMap();
   lastFrameIndex = S32(frames.size()) - 1;
   totalTime = next->getAnimationTime();
   // All frames last equally long: 4 frames over 2 seconds give 0.5 seconds each.
   frameTime = totalTime / F32(frames.size());

   F32 start;
   // The start is chosen in order of precedence: merged time, requested frame, random start, then
   // the datablock's start frame. The random one stays below the full length, at which an
   // animation that does not cycle counts as finished.
   if (mergeTime && plxMath::isGreaterOrEqual(mergeFraction, 0.0f))
      start = totalTime * mergeFraction;
   else if (frameIndex != -1) {
      if (frameIndex < 0 || frameIndex > lastFrameIndex) {
         Con::warnf("plxAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d in %s)",
                    frameIndex, lastFrameIndex, name);
         frameIndex = 0;
      }
      start = F32(frameIndex) * frameTime;
   } else if (next->getRandomStart())
      start = plxMath::getRandomF(0.0f, totalTime * 0.999f);
   else {
      S32 startFrame = next->getStartFrame();
      if (startFrame < 0 || startFrame > lastFrameIndex) {
         Con::warnf("plxAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at frame#0! "
                    "(frame#%d of %d in %s)",
                    startFrame, lastFrameIndex, name);
         // The correction goes into the datablock itself, so later plays of it start at frame 0
         // without this warning.
         next->setStartFrame(0);
         startFrame = 0;
      }
      start = F32(startFrame) * frameTime;
   }

   animationTime = start;
   previousFrame = -1;
   lastInvalidFrame = 0;
   autoRestore = restore;
   finished = false;
   // This selects the first picture and also uses up its frame change, so the next update reports
   // a change only once the animation has moved on.
   updateAnimation(0.0f);
   return true;
}

bool plxAnimationController::updateAnimation(F32 elapsed)
{
   if (!isActive())
      return false;
   animationTime += elapsed;

   // The unwrapped time is compared, since the wrapped one could not show that the end was
   // reached.
   if (!animation->getAnimationCycle() && totalTime <= animationTime) {
      finished = true;
      // A restore that cannot play (no animation before this one, or it is
      // gone) leaves this one on its last frame, as without restore.
      const bool restored = autoRestore && playAnimation(lastAnimationName, false, -1, false);
      // Half a frame before the end lies safely inside the last frame: with 4 frames over 2
      // seconds, 1.75 / 0.5 is 3.5, which truncates to frame 3. The full length itself could wrap
      // round to the first.
      if (!restored)
         animationTime = totalTime - frameTime * 0.5f;
   }

   wrappedTime = plxMath::fmodWrap(animationTime, totalTime);
   // With 0.5 seconds a frame, a wrapped time of 1.3 gives 2.6 and so frame 2.
   const F64 index = std::trunc(F64(wrappedTime) / F64(frameTime));
   // Out of int range (or not a number) is an invalid frame like any other.
   const S32 frame = index >= -2147483648.0 && index <= 2147483647.0 ? S32(index) : -1;
   currentFrame = frame;

   const Vector<S32>& frames = animation->getFrameList();
   if (frame < 0 || frame > lastFrameIndex || U32(frame) >= frames.size()) {
      // A bad index that persists is warned about once rather than on every update.
      if (frame != lastInvalidFrame) {
         Con::warnf("plxAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)", frame,
                    getAnimationName());
         lastInvalidFrame = frame;
      }
      return false;
   }

   // The animation's frame list maps its own position to a frame of the image map, so one image
   // may appear at several positions.
   const S32 imageFrame = frames[U32(frame)];
   const plxImageMapDatablock* map = imageMap.get();
   texture = map->getFrameTexture(imageFrame);
   frameTexCoords = map->getFrameTexCoords(imageFrame);
   frameArea = map->getFrameArea(imageFrame);
   const bool changed = frame != previousFrame;
   previousFrame = frame;
   return changed;
}

bool plxAnimationController::setAnimationFrame(S32 frame)
{
   if (!isActive()) {
      Con::warnf("plxAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is invalid!");
      return false;
   }
   // As unsigned numbers, negative frames are larger than any valid index and fail the same test.
   if (U32(frame) > U32(lastFrameIndex)) {
      Con::warnf("plxAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d in %s)",
                 frame, lastFrameIndex, getAnimationName());
      return false;
   }
   // The time moves to the start of the frame and playback goes on from there. The update records
   // the frame as already seen, so the jump itself is not reported as a change by the next one.
   animationTime = frameTime * F32(frame);
   updateAnimation(0.0f);
   return true;
}

// ==========================================================================
// The "2DAC" stream
// ==========================================================================
const plxVersionTable<plxAnimationController> plxAnimationController::sVersionTable = [] {
   // Static, so that the rows still exist for the table after the lambda has returned.
   static plxVersionHandler<plxAnimationController> rows[] = {
      {1, false, &plxAnimationController::loadVersion1, &plxAnimationController::saveVersion1},
   };
   return plxVersionTable<plxAnimationController>{"plxAnimationController", plxHeaderId("2DAC"), rows, 1};
}();

bool plxAnimationController::saveStream(Stream& stream, U32 key, S32 serialiseID)
{
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return sVersionTable.save(*this, stream, key, serialiseID);
}

bool plxAnimationController::loadStream(Stream& stream, const plxLoadContext& context)
{
   return sVersionTable.load(*this, stream, context);
}

namespace
{
/// A length byte and that many characters; false when either is missing.
bool readName(Stream& stream, char buffer[256])
{
   U8 length = 0;
   if (!stream.read(&length) || (length && !stream.read(length, buffer)))
      return false;
   // The length byte is at most 255, so the terminator always falls within the 256 characters.
   buffer[length] = 0;
   return true;
}
}

bool plxAnimationController::saveVersion1(plxAnimationController& c, Stream& s, U32, S32)
{
   if (!s.write(c.finished))
      return false;
   // A finished animation is stored as this single flag. Otherwise the restore flag follows, then
   // the previous name only if restore is set, then the current name; loadVersion1 must read in
   // the same order.
   if (c.finished)
      return true;
   if (!s.write(c.autoRestore))
      return false;
   if (c.autoRestore && !s.writeString(c.getLastAnimationName()))
      return false;
   return s.writeString(c.getAnimationName());
}

bool plxAnimationController::loadVersion1(plxAnimationController& c, Stream& s, const plxLoadContext&)
{
   bool finished = true;
   if (!s.read(&finished))
      return false;
   if (finished) {
      c.finished = true;
      return true;
   }
   bool restore = false;
   char lastName[256] = "";
   char name[256] = "";
   if (!s.read(&restore) || (restore && !readName(s, lastName)) || !readName(s, name))
      return false;
   // A name that no longer plays (its datablock is gone) is reported by the
   // play and leaves the controller idle; the stream itself was sound.
   c.playAnimation(name, restore, -1, false);
   // Has to follow the play, which replaces this name with that of the animation it displaces. The
   // name is interned because the buffer ends with this function.
   if (restore)
      c.lastAnimationName = StringTable->insert(lastName);
   return true;
}
