/*
 * Keeps a number and its text in step: a change goes into mValue, and setValue() holds it to the
 * range, formats it and hands the text to the parent text edit. The mouse handlers only choose
 * what is held (mTextAreaHit) and how fast it steps (mMulInc); the repeated steps are made in
 * onRender(), so their pace follows the frames drawn. Releasing the mouse clears both and ends the
 * stepping.
 */
#include "gui/editing/guiTextEditSliderCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/core/guiCanvas.h"
#include "platform/platformTime.h"
#include "base/str.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "sim/simEvent.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

namespace
{
// Used both for the hit test in onMouseDown() and for drawing the box, so the area that reacts is
// the area shown.
constexpr S32 kArrowBoxWidth = 14;
constexpr U32 kStepPeriod = 750;
}

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
{
   mFormat = StringTable->insert("%3.2f", false);
}

GuiTextEditSliderCtrl::~GuiTextEditSliderCtrl() = default;

void GuiTextEditSliderCtrl::declareFields()
{
   Parent::declareFields();
   addField("format", TypeString, Offset(mFormat, GuiTextEditSliderCtrl));
   addField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderCtrl));
   addField("increment", TypeF32, Offset(mIncAmount, GuiTextEditSliderCtrl));
}

std::string GuiTextEditSliderCtrl::safeFormat(const char* format, FormatUse* use)
{
   static const char* const kDefault = "%3.2f";
   if (use)
      *use = FormatUse::Refused;
   if (!format)
      return kDefault;
   // A second copy of the format is built while it is read, with oversized numbers replaced. It is
   // returned only when something was held back; otherwise the caller gets the original text.
   std::string out;
   S32 conversions = 0;
   bool clamped = false;
   // The digits of a width or precision, held to `most`.
   auto number = [&](const char*& at, S32 most) {
      S64 value = 0;
      while (*at >= '0' && *at <= '9') {
         // Stopping at one above the limit keeps a long run of digits from overflowing. For a
         // width of 9999 the value goes 9, 99, 257, 257, and is then written as 256.
         value = std::min<S64>(value * 10 + (*at - '0'), S64(most) + 1);
         at++;
      }
      if (value > most) {
         clamped = true;
         value = most;
      }
      out += std::to_string(value);
   };
   for (const char* at = format; *at; at++) {
      out += *at;
      if (*at != '%')
         continue;
      // A "%%" prints a percent sign and takes no argument, so both characters are copied and it
      // is not counted as a conversion.
      if (at[1] == '%') {
         out += *++at;
         continue;
      }
      // Flags, width and precision, then one of the float conversions; no
      // length modifiers, no '*' and no positional arguments.
      const char* spec = at + 1;
      while (*spec && std::strchr("-+ #0", *spec))
         out += *spec++;
      // A leading 0 was already taken as a flag by the loop above, so a width can only start with
      // 1 to 9.
      if (*spec >= '1' && *spec <= '9')
         number(spec, MaxFormatWidth);
      if (*spec == '.') {
         out += *spec++;
         number(spec, MaxFormatPrecision);
      }
      // Also catches a format that ends in the middle of a conversion, such as "abc%3."; the
      // result is still marked Refused from the start.
      if (!*spec || !std::strchr("fFeEgGaA", *spec))
         return kDefault;
      out += *spec;
      conversions++;
      at = spec;
   }
   // setValue() passes exactly one number to snprintf, so a second conversion would read an
   // argument that was never given, and none at all would hide the value.
   if (conversions != 1)
      return kDefault;
   if (use)
      *use = clamped ? FormatUse::Clamped : FormatUse::Kept;
   return clamped ? out : std::string(format);
}

void GuiTextEditSliderCtrl::setValue()
{
   // As the slider does: a value that is no number is read as 0.
   if (mValue != mValue)
      mValue = 0.0f;
   // The lower limit is applied last, so it wins if the range is given backwards: with "5 1" a
   // value of 3 first becomes 1, then 5.
   if (mValue > mRange.y)
      mValue = mRange.y;
   if (mValue < mRange.x)
      mValue = mRange.x;
   // Interned strings are compared by pointer, so this costs little on each call. The test for an
   // empty mUsedFormat makes the first call do the check even when mFormat is null.
   if (mCheckedFormat != mFormat || mUsedFormat.empty()) {
      mCheckedFormat = mFormat;
      FormatUse use;
      mUsedFormat = safeFormat(mFormat, &use);
      const char* format = mFormat ? mFormat : "";
      if (use == FormatUse::Refused)
         Con::warnf("GuiTextEditSliderCtrl::setValue - format \"%s\" is not one float conversion, \"%s\" is used",
                    format, mUsedFormat.c_str());
      else if (use == FormatUse::Clamped)
         Con::warnf("GuiTextEditSliderCtrl::setValue - format \"%s\" asks for more than a number shows, \"%s\" is "
                    "used",
                    format, mUsedFormat.c_str());
   }
   char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   // Text that does not fit is cut at 63 bytes and still ends in a zero.
   std::snprintf(text, sizeof text, mUsedFormat.c_str(), F64(mValue));
#pragma GCC diagnostic pop
   // Calls the parent's version on purpose: this class's setText() parses the text and calls
   // setValue(), so using it here would recurse without end.
   Parent::setText(text);
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
   // Whatever text comes in is reduced to a number and written out again. With the default range
   // and format, "2.5" is shown as "1.00"; null counts as 0 before the range is applied.
   mValue = text ? Str::toFloat(text) : 0.0f;
   setValue();
}

bool GuiTextEditSliderCtrl::onKeyDown(const GuiEvent& event)
{
   return Parent::onKeyDown(event);
}

void GuiTextEditSliderCtrl::onMouseDown(const GuiEvent& event)
{
   // A step starts from the number on show, rounding included: a value of 0.126 shown as "0.13"
   // steps on from 0.13.
   mValue = Str::toFloat(getTextUTF8().c_str());
   mMouseDownTime = Sim::getCurrentTime();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (getParentControl() && local.x >= mExtent.x - kArrowBoxWidth) {
      if (local.y > mExtent.y / 2) {
         mTextAreaHit = ArrowDown;
         mValue -= mIncAmount;
         mMulInc = -0.15f;
      } else {
         mTextAreaHit = ArrowUp;
         mValue += mIncAmount;
         mMulInc = 0.15f;
      }
      // The first step is made at once; onRender() adds more only after the arrow has been held
      // longer than kStepPeriod. The parent is not called, so a press on an arrow never reaches
      // its text handling.
      setValue();
      mouseLock();
      return;
   }
   Parent::onMouseDown(event);
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   // Once an arrow is pressed, moving the mouse changes neither the direction nor the speed until
   // the button is released.
   if (mTextAreaHit == ArrowUp || mTextAreaHit == ArrowDown)
      return;
   mTextAreaHit = TextArea;
   const S32 top = localToGlobalCoord(Point2I(0, 0)).y;
   const S32 y = event.mousePoint.y;
   if (y < top) {
      // The speed grows from 0 at the box's edge to 1 at 100 pixels away, or at the screen's edge
      // if that is nearer. With the top at 200 and the mouse at 150 it is 1 - (150 - 100) / 100 =
      // 0.5. A top at 0 or less gets full speed, which also avoids dividing by zero.
      F32 reach = 100.0f;
      if (top < 100)
         reach = F32(top);
      mMulInc = top <= 0 ? 1.0f : 1.0f - F32(y - (top - S32(reach))) / reach;
   } else if (y < top + mExtent.y) {
      // Back at the height of the box the drag belongs to the text edit again, and None stops the
      // stepping in onRender().
      mTextAreaHit = None;
      Parent::onMouseDragged(event);
   } else {
      GuiCanvas* root = getRoot();
      const S32 below = (root ? root->getExtent().y : 0) - (top + mExtent.y);
      F32 reach = 100.0f;
      if (below < 100)
         reach = F32(below);
      // The same scale downwards, with a negative sign so the value falls: 20 pixels below a box
      // that has 40 pixels under it gives -0.5.
      mMulInc = below <= 0 ? -1.0f : -F32(y - top - mExtent.y) / reach;
   }
   // The reach does not limit the distance, so a mouse 300 pixels above would give 3. onRender()
   // relies on at most one step per frame.
   mMulInc = std::clamp(mMulInc, -1.0f, 1.0f);
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiEvent& event)
{
   mMulInc = 0.0f;
   mouseUnlock();
   Parent::onMouseUp(event);
   // The command runs here only when the button is released outside the control. $ThisControl is
   // set first so the script can tell which control called it.
   if (!cursorInControl() && mConsoleCommand && mConsoleCommand[0]) {
      Con::setIntVariable("$ThisControl", S32(getId()));
      evaluateField(mConsoleCommand, "command");
   }
   mTextAreaHit = None;
}

void GuiTextEditSliderCtrl::onPreRender()
{
   // The text edit's blink and auto-scroll run on the virtual clock, which
   // is the one clock this control uses for both.
   Parent::onPreRender();
}

void GuiTextEditSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mTextAreaHit != None) {
      const U32 held = Sim::getCurrentTime() - mMouseDownTime;
      // An arrow waits out the first period before it repeats, while a drag above or below the box
      // steps from the first frame.
      if (held > kStepPeriod || mTextAreaHit == TextArea) {
         if (mTextAreaHit == ArrowUp || mTextAreaHit == ArrowDown) {
            // Whole periods count: held for 1600 gives 2 periods and a speed of 0.30. From 7
            // periods on, 1.05 is held to 1, which is one step every frame.
            const F32 periods = F32(held / kStepPeriod);
            mMulInc = std::clamp((mTextAreaHit == ArrowUp ? 0.15f : -0.15f) * periods, -1.0f, 1.0f);
         }
         // Fractions add up until they make a whole step, and the rest is carried over: at 0.15 a
         // frame, the seventh frame reaches 1.05, steps once and leaves 0.05.
         mIncCounter += mMulInc;
         if (mIncCounter >= 1.0f || mIncCounter <= -1.0f) {
            if (mMulInc > 0.0f) {
               mValue += mIncAmount;
               mIncCounter -= 1.0f;
            } else {
               mValue -= mIncAmount;
               mIncCounter += 1.0f;
            }
            // Done before the parent draws, so this frame already shows the new number.
            setValue();
         }
      }
   }
   // The arrow box is drawn after the text edit, so it covers any text that reaches under it.
   Parent::onRender(offset, updateRect);

   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   // Worked out in 64 bits: the place and extent come from a script.
   const S64 end = S64(offset.x) + mExtent.x;
   const S32 left = mClampToS32(end - kArrowBoxWidth);
   const S32 right = mClampToS32(end - 1);
   const S32 top = mAddSaturate(offset.y, 1);
   const S32 bottom = mClampToS32(S64(offset.y) + mExtent.y - 1);
   const S32 middle = S32((S64(top) + bottom) / 2);
   const S32 centre = mAddSaturate(left, kArrowBoxWidth / 2);
   xglDrawRectFillCorners(Point2I(left, top), Point2I(right, bottom), profile->mFillColor);
   xglDrawLineXY(left, top, left, bottom, profile->fontColor());
   xglDrawLineXY(left, middle, right, middle, profile->fontColor());

   auto triangle = [&](S32 apexY, S32 baseY) {
      // Rows between the apex and the base, each a little wider; only the
      // rows inside the area being drawn (a script's extent may be far
      // taller than a screen).
      const S64 rows = std::abs(S64(baseY) - apexY);
      const S64 step = baseY > apexY ? 1 : -1;
      const S64 low = updateRect.point.y, high = S64(updateRect.point.y) + updateRect.extent.y;
      // Solves y = apexY + i * step for the rows from low to high - 1; an upward step swaps the
      // two ends.
      const S64 fromRow = step > 0 ? low - apexY : apexY - high + 1;
      const S64 toRow = step > 0 ? high - 1 - apexY : apexY - low;
      for (S64 i = std::max<S64>(0, fromRow); i <= std::min(rows, toRow); i++) {
         // Half the row's width, from 0 at the apex to 4 at the base. With no height at all it
         // stays 0, which avoids dividing by zero.
         const S32 half = rows ? S32(4 * i / rows) : 0;
         const S32 y = S32(apexY + i * step);
         xglDrawLineXY(mSubSaturate(centre, half), y, mAddSaturate(centre, half), y, ColorI(0, 0, 0, 255));
      }
   };
   // A held arrow is drawn one pixel further in its own direction, up here and down below, as a
   // sign that it is pressed.
   if (mTextAreaHit == ArrowUp)
      triangle(top + 1, middle - 2);
   else
      triangle(top + 2, middle - 1);
   if (mTextAreaHit == ArrowDown)
      triangle(bottom - 1, middle + 3);
   else
      triangle(bottom - 2, middle + 2);
}
