/*
 * Lets the user choose a number in a range by moving a thumb along a track. Mouse presses and
 * drags turn a canvas point into a value through valueAt, script text is parsed into one, and both
 * end in setValue, which clamps it, places the thumb and publishes the result. Drawing reads the
 * thumb rectangle that setValue left behind, together with two flags set on waking: one for
 * showing the number and one for having a usable bitmap array.
 */
#include "gui/editing/guiSliderCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "audio/audio.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileRender.h"
#include "base/str.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiSliderCtrl);

GuiSliderCtrl::GuiSliderCtrl()
{
   mActive = true;
}

GuiSliderCtrl::~GuiSliderCtrl() = default;

void GuiSliderCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Slider");
   // A range may run backwards, such as 10 to 0: x is the value at the track's start and y the one
   // at its end.
   addField("range", TypePoint2F, Offset(mRange, GuiSliderCtrl));
   addField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl));
   addField("value", TypeF32, Offset(mValue, GuiSliderCtrl));
   endGroup("Slider");
}

void GuiSliderCtrl::setValue(F32 value, bool fromWake)
{
   // A value that is no number ("nan") is read as 0, as a text that is no
   // number is; a range end that is none bounds nothing.
   if (value != value)
      value = 0.0f;
   // The ends are sorted for clamping only; the fraction below still uses x and y as given, so a
   // reversed range runs the other way along the track.
   const F32 low = std::min(mRange.x, mRange.y);
   const F32 high = std::max(mRange.x, mRange.y);
   if (value < low)
      value = low;
   if (value > high)
      value = high;
   mValue = value;
   // An empty range puts the thumb at the track's start instead of dividing
   // by 0, and so does a range the value cannot be placed in (an end that is
   // no number or infinite).
   const F32 span = mRange.y - mRange.x;
   // With range 0 to 10 and value 2.5 the fraction is 0.25. For a reversed range both differences
   // are negative, so the fraction still lies between 0 and 1.
   F32 fraction = span != 0.0f ? (mValue - mRange.x) / span : 0.0f;
   if (!std::isfinite(fraction))
      fraction = 0.0f;
   // Worked out in 64 bits: the extent comes from a script.
   const S64 thumbWidth = mThumbSize.x, thumbHeight = mThumbSize.y;
   if (mExtent.x < mExtent.y) {
      // The thumb lies on its side here, so its width and height swap roles: an 8 by 20 thumb
      // becomes 20 by 8. In a 30 by 100 control at fraction 0.5 its top is 50 - 4 = 46.
      mThumb.point.x = mClampToS32((mExtent.x - (mShiftExtent + thumbWidth) / 2) / 2 - thumbHeight / 2);
      mThumb.point.y = mClampToS32(S64(mTruncToS32(fraction * F32(mExtent.y))) - thumbWidth / 2);
      mThumb.extent = Point2I(mThumbSize.y, mThumbSize.x);
   } else {
      // For a width of 109 the track is 109 - (10 + 8) / 2 = 100 pixels, so a fraction of 0.25
      // gives a left edge of 25 - 4 = 21. This excludes mShiftPoint, which onRender adds.
      const S64 track = mExtent.x - (mShiftExtent + thumbWidth) / 2;
      mThumb.point.x = mClampToS32(S64(mTruncToS32(fraction * F32(track))) - thumbWidth / 2);
      // When the number is shown the thumb sits at the top edge, which leaves the space below it
      // for the text; otherwise it is centred in the height.
      const S64 centre = mDisplayValue ? thumbHeight / 2 : mExtent.y / 2;
      mThumb.point.y = mClampToS32(centre - thumbHeight / 2);
      mThumb.extent = mThumbSize;
   }
   setFloatVariable(mValue);
   setUpdate();
   if (!fromWake && mAltConsoleCommand && mAltConsoleCommand[0])
      evaluateField(mAltConsoleCommand, "altCommand");
}

void GuiSliderCtrl::setScriptValue(const char* value)
{
   setValue(value ? Str::toFloat(value) : 0.0f);
}

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // The number needs room for the font's height plus the thumb's, less 4 pixels of overlap: with
   // a 14 pixel font and a 20 pixel thumb, a height of at least 30.
   if (font && mExtent.y >= S32(font->getHeight()) + mThumbSize.y - 4)
      mDisplayValue = true;
   // Must follow the test above, because setValue reads mDisplayValue to place the thumb. Passing
   // true keeps waking from running the alternate command.
   setValue(mValue, true);
   // onRender indexes pieces 0 to 4, so an array with fewer than five falls back to the line
   // drawing.
   mHasTexture = profile && profile->constructBitmapArray() > 4;
   return true;
}

F32 GuiSliderCtrl::valueAt(const Point2I& point)
{
   const Point2I local = globalToLocalCoord(point);
   F32 fraction;
   if (mExtent.x < mExtent.y)
      fraction = mExtent.y ? F32(local.y) / F32(mExtent.y) : 0.0f;
   else {
      // The usable track is inset by mShiftPoint at its start: at width 110, a local x of 55 gives
      // (55 - 5) / 100 = 0.5. A track of 0 pixels yields the range's start instead of a division
      // by 0.
      const S64 track = S64(mExtent.x) - mShiftExtent;
      fraction = track ? F32(S64(local.x) - mShiftPoint) / F32(track) : 0.0f;
   }
   return mRange.x + fraction * (mRange.y - mRange.x);
}

void GuiSliderCtrl::onMouseDown(const GuiEvent& event)
{
   if (!takesMouse())
      return;
   mouseLock();
   takeFirstResponder();
   mDepressed = true;
   setValue(valueAt(event.mousePoint));
}

void GuiSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!takesMouse())
      return;
   // Clamped before snapping, so a pointer far outside the track is rounded from the nearest range
   // end.
   F32 value = std::clamp(valueAt(event.mousePoint), std::min(mRange.x, mRange.y), std::max(mRange.x, mRange.y));
   if ((event.modifier & SI_SHIFT) && mTicks > 2) {
      // The tick count leaves out the two ends, so 4 ticks over 0 to 10 make 5 steps of 2. Adding
      // 0.5 before truncating rounds to the nearest step: 5.2 gives 3.1, then 3, then 6. A
      // reversed range works too, as the quotient stays positive.
      const F32 step = (mRange.y - mRange.x) / F32(S64(mTicks) + 1);
      if (step != 0.0f)
         value = mRange.x + step * F32(mTruncToS32((value - mRange.x) / step + 0.5f));
   }
   // The script callback runs before setValue, so a handler that reads the slider sees the value
   // from before this movement.
   Con::executefObject(this, 1, "onMouseDragged");
   setValue(value);
}

void GuiSliderCtrl::onMouseUp(const GuiEvent&)
{
   if (!takesMouse())
      return;
   mDepressed = false;
   mouseUnlock();
   if (mConsoleCommand && mConsoleCommand[0]) {
      Con::setIntVariable("$ThisControl", S32(getId()));
      evaluateField(mConsoleCommand, "command");
   }
}

void GuiSliderCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   // A locked mouse means a drag has come back over the control, so the thumb is pressed again
   // without the hover sound.
   if (isMouseLocked()) {
      mDepressed = true;
      mMouseOver = true;
      return;
   }
   GuiControlProfile* profile = mProfile;
   if (mActive && profile && profile->mSoundButtonOver) {
      const AudioHandle handle = alxCreateSourceFromProfile(profile->mSoundButtonOver);
      if (handle)
         alxPlayHandle(handle);
   }
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const S32 w = mExtent.x;
   const S32 h = mExtent.y;
   const ColorI black(0, 0, 0, 255);
   const RectI thumb(offset + Point2I(mShiftPoint, 0) + mThumb.point, mThumb.extent);
   if (mHasTexture) {
      const Vector<RectI>& pieces = profile->getBitmapArrayRects();
      const XglTexture texture = xglTextureOf(profile->getTexture());
      xglSetModulationColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      const RectI& leftEnd = pieces[0];
      const RectI& rightEnd = pieces[2];
      RectI middle = pieces[1];
      xglDrawBitmapRegion(texture, offset + Point2I(0, h / 4), leftEnd);
      xglDrawBitmapRegion(texture, offset + Point2I(mSubSaturate(w, rightEnd.extent.x), h / 4), rightEnd);
      // The stretched source loses one column on each side: a piece 10 wide starting at 20 is
      // sampled from 21 to 28.
      middle.point.x += 1;
      middle.extent.x -= 2;
      xglDrawBitmapRegionStretched(
         texture,
         RectI(offset + Point2I(leftEnd.extent.x, h / 4),
               Point2I(mClampToS32(S64(w) - leftEnd.extent.x - rightEnd.extent.x), pieces[1].extent.y)),
         middle);
      xglDrawBitmapRegion(texture, offset + Point2I(mShiftPoint, 0) + Point2I(mThumb.point.x, 0),
                          pieces[mMouseOver ? 4 : 3]);
   } else {
      // Worked out in 64 bits: the place, the size and the tick count come
      // from a script. There are never fewer than one gap between the ends,
      // nor more than the track has pixels.
      const S64 left = offset.x, top = offset.y;
      const S64 gaps = std::clamp<S64>(S64(mTicks) + 1, 1, std::max<S64>(std::max(w, h), 1));
      // The ticks at from + span * i / gaps that fall between lo and hi: a
      // track may have as many ticks as pixels, and only those in the area
      // drawn are walked.
      const auto ticksWithin = [gaps](S64 from, S64 span, S64 lo, S64 hi) {
         // Too short a track to divide by. It has at most 11 pixels, and gaps is bounded by that,
         // so walking all the ticks costs little.
         if (span <= 0)
            return std::pair<S64, S64>(0, gaps);
         const auto at = [&](S64 edge) { return std::clamp<S64>(edge - from, 0, span) * gaps / span; };
         // Widened by one tick on each side because the division rounds down. From 5, span 100 and
         // 10 gaps, an area of 30 to 60 gives 2 and 5, widened to 1 and 6.
         return std::pair<S64, S64>(std::max<S64>(at(lo) - 1, 0), std::min<S64>(at(hi) + 1, gaps));
      };
      const S64 areaLeft = updateRect.point.x, areaTop = updateRect.point.y;
      const S64 areaRight = areaLeft + updateRect.extent.x, areaBottom = areaTop + updateRect.extent.y;
      if (w >= h) {
         const S32 y = mClampToS32(top + (mDisplayValue ? mThumbSize.y / 2 : h / 2));
         xglDrawLineXY(mClampToS32(left + 5), y, mClampToS32(left + 5 + w - 10), y, black);
         const auto [first, last] = ticksWithin(left + 5, S64(w) - 11, areaLeft, areaRight);
         for (S64 i = first; i <= last; i++) {
            const S32 x = mClampToS32(left + 5 + (S64(w) - 11) * i / gaps);
            xglDrawLineXY(x, mSubSaturate(y, 5), x, mAddSaturate(y, 5), black);
         }
      } else {
         const S32 x = mClampToS32(left + 5 + (S64(w) - 10) / 2);
         xglDrawLineXY(x, offset.y, x, mClampToS32(top + h), black);
         const auto [first, last] = ticksWithin(top, S64(h) - 1, areaTop, areaBottom);
         for (S64 i = first; i <= last; i++) {
            const S32 y = mClampToS32(top + (S64(h) - 1) * i / gaps);
            xglDrawLineXY(mSubSaturate(x, 5), y, mAddSaturate(x, 5), y, black);
         }
         // Cleared before the text test below, so an upright track drawn with lines shows no
         // number even in this frame.
         mDisplayValue = false;
      }
      renderRaisedFrame(thumb, profile);
   }
   GFont* font = profile->getFont();
   if (mDisplayValue && font) {
      char text[32];
      // Very large floats print longer than the buffer; snprintf then cuts the text to 31
      // characters and still terminates it.
      std::snprintf(text, sizeof text, "%0.3f", mValue);
      const S32 width = S32(font->measureText(text));
      S32 x = mAddSaturate(thumb.point.x, thumb.extent.x / 2 - width / 2);
      // The right limit is applied first and the left one last, so text wider than the control
      // starts at its left edge.
      x = std::max(offset.x, std::min(x, mAddSaturate(offset.x, w - width)));
      xglSetModulationColor(profile->fontColor().toColorF());
      xglDrawText(font, Point2I(x, mAddSaturate(thumb.point.y, thumb.extent.y - 2)), text, profile->mFontColors);
   }
   renderChildControls(offset, updateRect);
}
