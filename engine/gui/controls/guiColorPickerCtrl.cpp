/*
 * Lets the user pick a colour by pointing at a drawn gradient and reading the pixel back from the
 * screen. Mouse handlers only move the selector through setSelectorPos, which raises mUpdateColor
 * and asks for a redraw. The next onRender draws the gradient for the display mode, reads the
 * pixel under the selector into mPickColor and, if mActionOnMove is set, runs the action. A new
 * pick is therefore known only after a render, not when the mouse event returns. mBaseColor is an
 * input: it fills the plain swatch and colours the blend box.
 */
#include "gui/controls/guiColorPickerCtrl.h"

#include "base/str.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

// One buffer serves all pickers, so a text returned by getScriptValue lasts only until the next
// call on any of them.
char GuiColorPickerCtrl::sValueBuffer[256];

namespace
{

const EnumTable::Enums sModeEnums[] = {
   {GuiColorPickerCtrl::pPallet, "Pallet"},
   {GuiColorPickerCtrl::pHorizColorRange, "HorizColor"},
   {GuiColorPickerCtrl::pVertColorRange, "VertColor"},
   {GuiColorPickerCtrl::pHorizColorBrightnessRange, "HorizBrightnessColor"},
   {GuiColorPickerCtrl::pVertColorBrightnessRange, "VertBrightnessColor"},
   {GuiColorPickerCtrl::pBlendColorRange, "BlendColor"},
   {GuiColorPickerCtrl::pHorizAlphaRange, "HorizAlpha"},
   {GuiColorPickerCtrl::pVertAlphaRange, "VertAlpha"},
   {GuiColorPickerCtrl::pDropperBackground, "Dropper"},
};
// The count has to match the entries above; a mode added there needs it raised, and a case in
// onRender to be drawn.
const EnumTable sModeTable(9, sModeEnums);

const ColorI sColorRange[7] = {
   ColorI(255, 0, 255, 255), ColorI(0, 0, 255, 255), ColorI(0, 255, 255, 255), ColorI(0, 255, 0, 255),
   ColorI(255, 255, 0, 255), ColorI(255, 0, 0, 255), ColorI(0, 0, 0, 255),
};
// White stands twice so that the first of the eight segments is plain white before the hues begin.
const ColorI sColorBrightnessRange[9] = {
   ColorI(255, 255, 255, 255), ColorI(255, 255, 255, 255), ColorI(255, 0, 255, 255),
   ColorI(0, 0, 255, 255),     ColorI(0, 255, 255, 255),   ColorI(0, 255, 0, 255),
   ColorI(255, 255, 0, 255),   ColorI(255, 0, 0, 255),     ColorI(0, 0, 0, 255),
};

void vertex(F32 x, F32 y, const ColorI& c)
{
   // The colour goes first because glVertex2f takes whatever colour is current when it is called.
   glColor4ub(c.red, c.green, c.blue, c.alpha);
   glVertex2f(x, y);
}

/// A quadrilateral whose colour runs between its corners (top-left,
/// top-right, bottom-right, bottom-left).
void drawQuad(S32 left, S32 top, S32 right, S32 bottom, const ColorI& tl, const ColorI& tr, const ColorI& br,
              const ColorI& bl)
{
   // Callers rely on this check: a box two pixels high or less has no body, and a very short bar
   // has segments of no length.
   if (right <= left || bottom <= top)
      return;
   glBegin(GL_QUADS);
   vertex(F32(left), F32(top), tl);
   vertex(F32(right), F32(top), tr);
   vertex(F32(right), F32(bottom), br);
   vertex(F32(left), F32(bottom), bl);
   glEnd();
}

/// A one-pixel top row, the body and a one-pixel bottom row.
void drawBlendBox(const RectI& bounds, const ColorI& tl, const ColorI& tr, const ColorI& br, const ColorI& bl)
{
   const S32 l = bounds.point.x, t = bounds.point.y;
   const S32 r = l + bounds.extent.x, b = t + bounds.extent.y;
   // The outer rows carry the top and bottom colours unmixed, so the pure colours can be picked
   // there; only the body between them blends downwards.
   drawQuad(l, t, r, t + 1, tl, tr, tr, tl);
   drawQuad(l, t + 1, r, b - 1, tl, tr, br, bl);
   drawQuad(l, b - 1, r, b, bl, br, br, bl);
}

/// N colours in N - 1 equal segments, the last one reaching the bar's end.
void drawRangeBar(const RectI& bounds, bool vertical, S32 count, const ColorI* colors)
{
   const S32 length = vertical ? bounds.extent.y : bounds.extent.x;
   // A bar of 139 pixels with 7 colours has a step of 138 / 6 = 23: five segments of 23, and a
   // last one from 115 to 139 that takes the odd pixel. The count must be at least 2, or this
   // divides by zero. With fewer pixels than colours the step is 0 and the last segment fills the
   // bar.
   const S32 step = (length - 1) / (count - 1);
   const S32 l = bounds.point.x, t = bounds.point.y;
   const S32 r = l + bounds.extent.x, b = t + bounds.extent.y;
   for (S32 i = 0; i < count - 1; i++) {
      const ColorI& from = colors[i];
      const ColorI& to = colors[i + 1];
      const bool last = i == count - 2;
      if (vertical) {
         const S32 y0 = t + i * step;
         const S32 y1 = last ? b : y0 + step;
         drawQuad(l, y0, r, y1, from, from, to, to);
      } else {
         const S32 x0 = l + i * step;
         const S32 x1 = last ? r : x0 + step;
         drawQuad(x0, t, x1, b, from, to, to, from);
      }
   }
}
}

GuiColorPickerCtrl::GuiColorPickerCtrl()
{
   mExtent.set(140, 30);
   // The mouse handlers ignore clicks, drags and moves while this is false.
   mActive = true;
}

GuiColorPickerCtrl::~GuiColorPickerCtrl() = default;

void GuiColorPickerCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("ColorPicker");
   addField("BaseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
   addField("PickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
   addField("SelectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
   addField("DisplayMode", TypeEnum, Offset(mDisplayMode, GuiColorPickerCtrl), 1, &sModeTable);
   addField("ActionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
   endGroup("ColorPicker");
}

const char* GuiColorPickerCtrl::getScriptValue()
{
   const ColorF color = getValue();
   Str::format(sValueBuffer, sizeof(sValueBuffer), "%f %f %f %f", double(color.red), double(color.green),
               double(color.blue), double(color.alpha));
   return sValueBuffer;
}

void GuiColorPickerCtrl::setScriptValue(const char* value)
{
   // Starting from the present base colour lets a text with fewer than four numbers change only
   // the leading components: "1 0" sets red and green and keeps blue and alpha.
   ColorF color = mBaseColor;
   Str::scan(value ? value : "", "%f %f %f %f", &color.red, &color.green, &color.blue, &color.alpha);
   mBaseColor = color;
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& pos)
{
   // onRender draws the selector one pixel further right and down, so the area is cut short to
   // keep it inside the gradient. A control of 140 by 30 allows x from 1 to 137 and y from 1 to
   // 28. The dropper has no gradient and uses the whole extent.
   RectI area = mDisplayMode == pDropperBackground ? RectI(0, 0, mExtent.x, mExtent.y)
                                                    : RectI(1, 1, mExtent.x - 3, mExtent.y - 2);
   auto clampTo = [](S32 value, S32 start, S32 length) {
      if (value <= start)
         return start;
      if (value >= start + length)
         return start + length - 1;
      return value;
   };
   mSelectorPos.x = clampTo(pos.x, area.point.x, area.extent.x);
   mSelectorPos.y = clampTo(pos.y, area.point.y, area.extent.y);
   mUpdateColor = true;
   setUpdate();
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      xglDrawRect(RectI(offset, mExtent), profile->mBorderColor);

   const RectI field(offset.x + 1, offset.y + 1, mExtent.x - 1, mExtent.y - 1);
   const Point2I selector = offset + mSelectorPos + Point2I(1, 1);

   // Blending is needed for the shades that run from clear to black and for the translucent
   // selector lines; texturing is off so that the quads show their corner colours alone.
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);

   const ColorI black(0, 0, 0, 255), clearBlack(0, 0, 0, 0), white(255, 255, 255, 255);
   bool vLine = false, hLine = false;
   switch (mDisplayMode) {
   case pPallet:
      xglDrawRectFill(field, mBaseColor.toColorI());
      break;
   case pHorizColorRange:
      drawRangeBar(field, false, 7, sColorRange);
      vLine = true;
      break;
   case pVertColorRange:
      drawRangeBar(field, true, 7, sColorRange);
      hLine = true;
      break;
   case pHorizColorBrightnessRange: {
      drawRangeBar(field, false, 9, sColorBrightnessRange);
      // The shade leaves the field's top row at full brightness. For a field from y = 1 with
      // height 29 it covers rows 2 to 28, and the black rectangle below takes rows 28 and 29.
      const RectI shade(field.point.x, field.point.y + 1, field.extent.x, field.extent.y - 2);
      drawBlendBox(shade, clearBlack, clearBlack, black, black);
      const S32 lastRow = shade.point.y + shade.extent.y - 1;
      xglDrawRect(RectI(field.point.x, lastRow, field.extent.x, 2), black);
      vLine = hLine = true;
      break;
   }
   case pVertColorBrightnessRange:
      drawRangeBar(field, true, 9, sColorBrightnessRange);
      // The hues run down the bar here, so the darkening runs across it, from clear at the left to
      // black at the right.
      drawBlendBox(field, clearBlack, black, black, clearBlack);
      vLine = hLine = true;
      break;
   case pBlendColorRange:
      // White to the base colour across and down to black: moving right strengthens the colour,
      // moving down darkens it.
      drawBlendBox(field, white, mBaseColor.toColorI(), black, black);
      vLine = hLine = true;
      break;
   case pHorizAlphaRange:
      // Alpha is shown as a grey ramp, black at the left and white at the right; the vertical mode
      // below runs from black at the top to white at the bottom.
      drawBlendBox(field, black, white, white, black);
      vLine = true;
      break;
   case pVertAlphaRange:
      drawBlendBox(field, black, black, white, white);
      hLine = true;
      break;
   default:
      break;
   }

   // The selector: white lines through the point, open around it.
   const ColorI selectorColor(255, 255, 255, 191);
   const S32 gap = 2 * mSelectorGap;
   if (vLine) {
      const S32 top = field.point.y, bottom = field.point.y + field.extent.y;
      if (selector.y - gap > top)
         xglDrawLine(Point2I(selector.x, top), Point2I(selector.x, selector.y - gap), selectorColor);
      if (bottom > selector.y + gap)
         xglDrawLine(Point2I(selector.x, selector.y + gap), Point2I(selector.x, bottom), selectorColor);
   }
   if (hLine) {
      const S32 left = field.point.x, right = field.point.x + field.extent.x;
      const S32 y = selector.y - 1;
      if (selector.x - gap > left)
         xglDrawLine(Point2I(left, y), Point2I(selector.x - gap, y), selectorColor);
      if (right > selector.x + gap)
         xglDrawLine(Point2I(selector.x + gap, y), Point2I(right, y), selectorColor);
   }

   if (mUpdateColor) {
      // Cleared before the action runs, so that an action which moves the selector again gets its
      // own read on the next render.
      mUpdateColor = false;
      GuiCanvas* root = getRoot();
      if (mDisplayMode != pPallet && root && glReadPixels) {
         // The buffer starts as the old pick, which therefore stands if the read stores nothing.
         F32 rgba[4] = {mPickColor.red, mPickColor.green, mPickColor.blue, mPickColor.alpha};
         glReadBuffer(GL_BACK);
         // OpenGL counts rows from the bottom: on a canvas 600 high, selector row 20 is read at
         // 600 - 20 - 1 = 579. The read comes before the children are drawn, so they cannot cover
         // the colour.
         glReadPixels(selector.x, root->getExtent().y - selector.y - 1, 1, 1, GL_RGBA, GL_FLOAT, rgba);
         mPickColor = ColorF(rgba[0], rgba[1], rgba[2], rgba[3]);
      }
      if (mActionOnMove)
         onAction();
   }

   renderChildControls(offset, updateRect);
}

void GuiColorPickerCtrl::runAltCommand()
{
   if (mAltConsoleCommand && mAltConsoleCommand[0])
      evaluateField(mAltConsoleCommand, "altCommand");
}

void GuiColorPickerCtrl::onMouseDown(const GuiEvent& event)
{
   // The dropper follows the mouse without a press, so a press neither locks the mouse nor marks
   // it as down.
   if (!mActive || mDisplayMode == pDropperBackground)
      return;
   // With the mouse locked, drags and the release still come here once the pointer has left the
   // control.
   mouseLock();
   if (GuiControlProfile* profile = mProfile; profile && profile->mCanKeyFocus)
      takeFirstResponder();
   if (mDisplayMode != pPallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive)
      return;
   if ((mMouseDown || mDisplayMode == pDropperBackground) && mDisplayMode != pPallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // The selector has only just moved, so the command still finds the pick of the last render in
   // mPickColor.
   if (!mActionOnMove)
      runAltCommand();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEvent& event)
{
   if (mActive && mDisplayMode == pDropperBackground)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseUp(const GuiEvent&)
{
   if (mActive) {
      // A release ends an ordinary pick with the action, but in the dropper mode runs the
      // alternate command instead.
      if (mMouseDown && mDisplayMode != pDropperBackground) {
         mMouseDown = false;
         onAction();
      } else if (mDisplayMode == pDropperBackground) {
         runAltCommand();
      }
   }
   // Done even for an inactive control, so that a lock taken by the press does not outlive it when
   // the control is disabled in between.
   mouseUnlock();
}

void GuiColorPickerCtrl::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
}
