/*
 * Notes the tick count on waking and works out from the time since then how opaque a black
 * rectangle over the picture should be. Nothing is stepped per frame, so the fade keeps its pace
 * at any frame rate. The done flag is set by drawing, when overlayAlpha finds all three phases
 * past.
 */
#include "gui/game/guiFadeinBitmapCtrl.h"

#include "platform/platformTime.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

namespace
{
GuiFadeinBitmapCtrl::TickSource sTickSource = nullptr;

U32 tickCount()
{
   return sTickSource ? sTickSource() : Platform::getRealMilliseconds();
}
}

GuiFadeinBitmapCtrl::~GuiFadeinBitmapCtrl() = default;

void GuiFadeinBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiFadeinBitmapCtrl));
   addField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiFadeinBitmapCtrl));
   addField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl));
}

void GuiFadeinBitmapCtrl::setTickSource(TickSource source)
{
   sTickSource = source;
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mWakeTime = tickCount();
   mDone = false;
   return true;
}

void GuiFadeinBitmapCtrl::onPreRender()
{
   // The opacity depends on time alone, so a redraw is asked for every frame.
   setUpdate();
}

U32 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed)
{
   // Unsigned throughout: the tick count wraps, and so may the sums.
   const U32 fadein = U32(mFadeinTime), wait = U32(mWaitTime), fadeout = U32(mFadeoutTime);
   // With the default times, 250 ms gives 191, 2000 gives 0, 3250 gives 63, and 4000 sets done and
   // gives 255. A phase of length 0 is never entered, so its division cannot happen.
   if (elapsed < fadein)
      return U32(255.0f - F32(elapsed) / F32(fadein) * 255.0f);
   if (elapsed < fadein + wait)
      return 0;
   if (elapsed < fadein + wait + fadeout)
      return U32(F32(elapsed - wait - fadein) * 255.0f / F32(fadeout));
   mDone = true;
   // Without a fade-out the picture stays visible at the end.
   return fadeout ? 255 : 0;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   // The unsigned difference stays right when the tick count wraps.
   const U32 alpha = overlayAlpha(tickCount() - mWakeTime);
   xglDrawRectFillCorners(offset, offset + mExtent, ColorI(0, 0, 0, U8(alpha)));
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent&)
{
   Con::executefObject(this, 1, "click");
}

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEvent&)
{
   Con::executefObject(this, 1, "click");
   return true;
}
