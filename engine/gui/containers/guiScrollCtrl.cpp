/*
 * Shows part of its children through a fixed area and moves them behind it, with optional bars on
 * the right and at the bottom. computeLayout measures the first child, decides on the bars, pulls
 * the content back into range and then places arrows, tracks and thumbs. Scrolling shifts the
 * children by one common delta and refreshes the thumbs alone, since the sizes stay the same.
 * Mouse, wheel and keys are turned into a ScrollPart, which scrollByPart turns into a distance;
 * thumb drags go straight to scrollTo. Bars are drawn from the profile's bitmap pieces if it has
 * enough of them, otherwise as plain rectangles.
 */
#include "gui/containers/guiScrollCtrl.h"

#include <algorithm>

#include "gui/core/guiProfileRender.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiScrollCtrl);

namespace
{
const EnumTable::Enums sBarEnums[] = {
   {GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn"},
   {GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff"},
   {GuiScrollCtrl::ScrollBarDynamic, "dynamic"},
};
// The count has to match the number of entries in sBarEnums.
const EnumTable sBarTable(3, sBarEnums);

// The right and bottom edges are outside: a start of 10 and an extent of 5 cover 10 to 14. An
// arrow and the track that begins where it ends therefore never both claim a pixel.
bool inside(const RectI& rect, const Point2I& p)
{
   return p.x >= rect.point.x && p.x < rect.point.x + rect.extent.x && p.y >= rect.point.y &&
          p.y < rect.point.y + rect.extent.y;
}

/// The thumb's leading edge for a scroll position; a track shorter than the
/// thumb keeps the thumb at its start.
S32 thumbEdge(S32 trackStart, S32 trackLength, S32 thumbLength, S32 scroll, S32 range)
{
   const S64 room = S64(trackLength) - thumbLength;
   if (room <= 0 || range <= 0)
      return trackStart;
   // With a track from 16 of length 100, a thumb of 20, scroll 50 and range 200, the room is 80
   // and the thumb starts at 80 * 50 / 200 + 16 = 36. The product is taken in 64 bits because long
   // content would overflow 32.
   return mClampToS32(std::min<S64>(room, S32_MAX) * scroll / range + trackStart);
}

/// The thumb's length: the visible share of the track, at least the
/// smallest thumb. A control narrower than its bars has no track, and its
/// thumb is empty; so is the share of content that has no size.
S32 thumbLength(S32 track, S32 visible, S32 content, S32 minimum, bool constant)
{
   if (track <= 0)
      return 0;
   if (constant)
      return minimum;
   // A track of 100 showing 200 of 800 gives a thumb of 25. Showing 200 of 4000 gives 5, which the
   // minimum then raises so that the thumb can still be grabbed.
   const S64 share = content > 0 && visible > 0 ? S64(visible) * track / content : 0;
   return S32(std::max<S64>(minimum, share));
}
}

GuiScrollCtrl::GuiScrollCtrl()
{
   mExtent.set(200, 200);
}

GuiScrollCtrl::~GuiScrollCtrl()
{
   mBarTexture = TextureHandle();
}

void GuiScrollCtrl::declareFields()
{
   Parent::declareFields();
   addField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
   addField("hScrollBar", TypeEnum, Offset(mForceHScrollBar, GuiScrollCtrl), 1, &sBarTable);
   addField("vScrollBar", TypeEnum, Offset(mForceVScrollBar, GuiScrollCtrl), 1, &sBarTable);
   addField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
   addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl));
}

// Layout, bar placement and hit testing all inset by this one width, so what is drawn and what is
// clicked stay aligned. Without a profile it counts as 1.
S32 GuiScrollCtrl::borderWidth() const
{
   GuiControlProfile* profile = mProfile;
   return profile ? profile->mBorderThickness : 1;
}

// ==========================================================================
// Tree and layout
// ==========================================================================
void GuiScrollCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   computeLayout();
}

void GuiScrollCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   computeLayout();
}

void GuiScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   computeLayout();
}

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (GuiControlProfile* profile = mProfile) {
      mBarTexture = profile->getTexture();
      if (mBarTexture)
         mBarTexture.setFilterNearest();
      profile->constructBitmapArray();
      // A skin with fewer pieces than the bars need is not read at all: the
      // bars keep the 16-pixel metrics and are drawn flat.
      if (const RectI* pieces = barPieces()) {
         // Pieces 6 and 12 are the two ends drawThumb puts around the middle, so the smallest
         // thumb is both ends with nothing between them.
         mMinThumbLength = pieces[6].extent.y + pieces[12].extent.y;
         mBarThickness = pieces[15].extent.x;
         mArrowLength = pieces[0].extent.y;
      }
   }
   // Must follow the metrics above: the content area and the bar rectangles are computed from
   // them.
   computeLayout();
   return true;
}

void GuiScrollCtrl::onSleep()
{
   Parent::onSleep();
   mBarTexture = TextureHandle();
}

// Null means there is no usable skin, either because the control holds no texture or because the
// profile has too few rectangles. The drawing code indexes the result with fixed numbers up to 36
// and makes no check of its own there, so null has to be ruled out before.
const RectI* GuiScrollCtrl::barPieces() const
{
   GuiControlProfile* profile = mProfile;
   if (!profile || !mBarTexture || profile->getBitmapArrayRects().size() < U32(kBarPieceCount))
      return nullptr;
   return profile->getBitmapArrayRects().address();
}

// The first child alone stands for the size and place of the content; further children are moved
// along with it but do not extend the scroll range. On false the earlier measurements stay as they
// were.
bool GuiScrollCtrl::measureContent()
{
   if (!size())
      return false;
   GuiControl* child = childAt(0);
   mChildExt = child->getExtent();
   mChildPos = child->getPosition();
   return true;
}

// Starts over from the full inner area on each call, so the result does not depend on which bars
// were shown before. Without children a bar is shown only where it is forced on, and neither is
// active.
void GuiScrollCtrl::computeLayout()
{
   const S32 b = borderWidth();
   mContentPos = mChildMargin + Point2I(b, b);
   mContentExt = mExtent - mChildMargin - mChildMargin - Point2I(2 * b, 2 * b);

   mVBarShown = mForceVScrollBar == ScrollBarAlwaysOn;
   mHBarShown = mForceHScrollBar == ScrollBarAlwaysOn;
   mHBarActive = false;
   mVBarActive = false;
   setUpdate();

   if (measureContent()) {
      const S32 childRight = mAddSaturate(mChildPos.x, mChildExt.x);
      const S32 childBottom = mAddSaturate(mChildPos.y, mChildExt.y);
      if (mVBarShown)
         mContentExt.x -= mBarThickness;
      if (mHBarShown)
         mContentExt.y -= mBarThickness;
      // Each bar takes room from the other axis. With an area of 100 by 100, bars 16 thick and a
      // child of 90 by 120, the width fits at first; the vertical bar then leaves 84 across, so
      // the horizontal one is needed too and the area ends at 84 by 84.
      if (mChildExt.x > mContentExt.x && mForceHScrollBar == ScrollBarDynamic) {
         mContentExt.y -= mBarThickness;
         mHBarShown = true;
      }
      if (mChildExt.y > mContentExt.y && mForceVScrollBar == ScrollBarDynamic) {
         mContentExt.x -= mBarThickness;
         mVBarShown = true;
         // The vertical bar narrows the area: the content may no longer fit
         // across either.
         if (mChildExt.x > mContentExt.x && !mHBarShown && mForceHScrollBar == ScrollBarDynamic) {
            mContentExt.y -= mBarThickness;
            mHBarShown = true;
         }
      }

      // The content never starts inside the area and never leaves a gap
      // after its end that scrolling back could fill.
      // (In 64 bits: places and extents may lie at the range's ends.)
      auto correction = [](S64 contentPos, S64 contentExt, S64 childPos, S64 childEnd) {
         // For an area from 2 to 102, content from -150 to 50 leaves a gap of 52 and is moved by
         // 52, to end at 102. Content from -20 to 30 is shorter than the area: the gap is 72, but
         // the smaller value 22 wins and puts its start at 2.
         if (childPos > contentPos)
            return mClampToS32(contentPos - childPos);
         if (contentPos + contentExt > childEnd)
            return mClampToS32(std::min(contentPos + contentExt - childEnd, contentPos - childPos));
         return 0;
      };
      const S32 dx = correction(mContentPos.x, mContentExt.x, mChildPos.x, childRight);
      const S32 dy = correction(mContentPos.y, mContentExt.y, mChildPos.y, childBottom);
      if (dx != 0 || dy != 0) {
         // The children move as one, which keeps their places relative to each other. mChildPos is
         // a copy of the first child's position, so it is shifted by hand to match.
         for (U32 i = 0; i < size(); i++) {
            GuiControl* child = childAt(i);
            child->setPosition(child->getPosition() + Point2I(dx, dy));
         }
         mChildPos += Point2I(dx, dy);
      }
      // Active means there is something to scroll, shown means the bar takes up space, and the two
      // are independent. A bar forced on may be inactive and is then drawn as disabled; one forced
      // off may be active, and wheel and keys still scroll that axis.
      mHBarActive = mChildExt.x > mContentExt.x;
      mVBarActive = mChildExt.y > mContentExt.y;
      mScrollPos = mContentPos - mChildPos;
   }
   // The tracks come first, because the thumbs are placed inside them.
   layoutBarParts();
   layoutThumbs();
}

void GuiScrollCtrl::layoutBarParts()
{
   const S32 b = borderWidth();
   const S32 t = mBarThickness;
   const S32 a = mArrowLength;
   const S32 w = mExtent.x;
   const S32 h = mExtent.y;
   if (mHBarShown) {
      // The horizontal bar stops short of the vertical one, leaving the corner to drawCorner. With
      // a 200 by 200 control, border 1, bars 16 thick, arrows 16 long and both bars shown, the
      // left arrow starts at 1, the right one at 167, and the track runs from 17 for a length of
      // 150.
      mLeftArrowRect = RectI(b, h - t - b - 1, a, t);
      mRightArrowRect = RectI(w - a - (mVBarShown ? t : 0) - b, h - t - b - 1, a, t);
      const S32 left = mLeftArrowRect.point.x + mLeftArrowRect.extent.x;
      mHTrackRect = RectI(left, mLeftArrowRect.point.y, mSubSaturate(mRightArrowRect.point.x, left), t);
   }
   if (mVBarShown) {
      mUpArrowRect = RectI(w - t - b, b, t, a);
      mDownArrowRect = RectI(w - t - b, h - a - (mHBarShown ? t + 1 : 0) - b, t, a);
      const S32 top = mUpArrowRect.point.y + mUpArrowRect.extent.y;
      mVTrackRect = RectI(mUpArrowRect.point.x, top, t, mSubSaturate(mDownArrowRect.point.y, top));
   }
}

// The range handed to thumbEdge is content size less area size, the same limit scrollTo clamps to,
// so the last scroll position puts the thumb flush with the end of its track. An inactive axis
// keeps its old thumb values, which hitTestPart and the drawing do not use.
void GuiScrollCtrl::layoutThumbs()
{
   if (mHBarActive) {
      const S32 track = mHTrackRect.extent.x;
      mHThumbLength = thumbLength(track, mContentExt.x, mChildExt.x, mMinThumbLength, mUseConstantHeightThumb);
      mHThumbPos = thumbEdge(mHTrackRect.point.x, track, mHThumbLength, mScrollPos.x,
                             mSubSaturate(mChildExt.x, mContentExt.x));
   }
   if (mVBarActive) {
      const S32 track = mVTrackRect.extent.y;
      mVThumbLength = thumbLength(track, mContentExt.y, mChildExt.y, mMinThumbLength, mUseConstantHeightThumb);
      mVThumbPos = thumbEdge(mVTrackRect.point.y, track, mVThumbLength, mScrollPos.y,
                             mSubSaturate(mChildExt.y, mContentExt.y));
   }
}

// ==========================================================================
// Scrolling
// ==========================================================================
void GuiScrollCtrl::scrollTo(S32 x, S32 y)
{
   if (!size())
      return;
   setUpdate();
   // The upper bound first, so content smaller than the area clamps to 0.
   x = std::min(x, mChildExt.x - mContentExt.x);
   y = std::min(y, mChildExt.y - mContentExt.y);
   x = std::max(x, 0);
   y = std::max(y, 0);
   // Clamping comes before the delta, so the children move by what is really possible: with
   // content 500 high in an area of 200, a request for 400 ends at 300. mScrollPos and mChildPos
   // change by opposite amounts because their sum has to stay equal to mContentPos.
   const Point2I delta(x - mScrollPos.x, y - mScrollPos.y);
   mScrollPos += delta;
   mChildPos -= delta;
   for (U32 i = 0; i < size(); i++) {
      GuiControl* child = childAt(i);
      child->setPosition(child->getPosition() - delta);
   }
   layoutThumbs();
}

// A part acts only on its own axis, and only while that axis is active. A horizontal part passes
// through the first switch untouched; thumbs and Nowhere match no case, so callers may pass them
// freely.
void GuiScrollCtrl::scrollByPart(ScrollPart part)
{
   setUpdate();
   if (!size())
      return;
   U32 rowHeight = 0, columnWidth = 0;
   childAt(0)->getScrollLineSizes(&rowHeight, &columnWidth);
   const S32 row = S32(rowHeight);
   const S32 column = S32(columnWidth);
   // A page is the area less one line, so one line stays in sight as a landmark: 200 high with
   // rows of 30 moves by 170. A line as large as the area would leave nothing, so the step is then
   // 1.
   const S32 pageHeight = row < mContentExt.y ? mContentExt.y - row : 1;
   const S32 pageWidth = column < mContentExt.x ? mContentExt.x - column : 1;
   if (mVBarActive) {
      switch (part) {
      case ArrowUp: scrollBy(0, -row); return;
      case ArrowDown: scrollBy(0, row); return;
      case PageUp: scrollBy(0, -pageHeight); return;
      case PageDown: scrollBy(0, pageHeight); return;
      default: break;
      }
   }
   if (mHBarActive) {
      switch (part) {
      case ArrowLeft: scrollBy(-column, 0); return;
      case ArrowRight: scrollBy(column, 0); return;
      case PageLeft: scrollBy(-pageWidth, 0); return;
      case PageRight: scrollBy(pageWidth, 0); return;
      default: break;
      }
   }
}

// The rectangle is given in the first child's own coordinates, the same scale as mScrollPos.
// Capping its size to the area makes the start win when it does not fit as a whole.
void GuiScrollCtrl::ensureRectVisible(S32 x, S32 y, S32 w, S32 h)
{
   w = std::min(w, mContentExt.x);
   h = std::min(h, mContentExt.y);
   auto delta = [](S32 start, S32 length, S32 scroll, S32 visible) {
      if (start < scroll)
         return start - scroll;
      if (start + length > scroll + visible)
         return start + length - (scroll + visible);
      return 0;
   };
   // With scroll 0 and 100 visible, a rectangle from 150 of length 30 gives 80, so 80 to 180 comes
   // into view. One from 50 of length 300 is capped to 100 and gives 50, which shows its start.
   const S32 dx = delta(x, w, mScrollPos.x, mContentExt.x);
   const S32 dy = delta(y, h, mScrollPos.y, mContentExt.y);
   if (dx != 0 || dy != 0)
      scrollBy(dx, dy);
}

// ==========================================================================
// Hit testing
// ==========================================================================
GuiScrollCtrl::ScrollPart GuiScrollCtrl::hitTestPart(const Point2I& p) const
{
   // Both flags are needed: the rectangles of a bar that is not shown are left from an earlier
   // layout, and an inactive bar has nothing to scroll.
   if (mVBarActive && mVBarShown) {
      if (inside(mUpArrowRect, p))
         return ArrowUp;
      if (inside(mDownArrowRect, p))
         return ArrowDown;
      if (inside(mVTrackRect, p)) {
         // The thumb splits the track in three. With the thumb at 40 and a length of 20, 39 pages
         // up, 40 to 59 grab the thumb, and 60 pages down.
         if (p.y < mVThumbPos)
            return PageUp;
         if (p.y < mVThumbPos + mVThumbLength)
            return ThumbVertical;
         return PageDown;
      }
   }
   if (mHBarActive && mHBarShown) {
      if (inside(mLeftArrowRect, p))
         return ArrowLeft;
      if (inside(mRightArrowRect, p))
         return ArrowRight;
      if (inside(mHTrackRect, p)) {
         if (p.x < mHThumbPos)
            return PageLeft;
         if (p.x < mHThumbPos + mHThumbLength)
            return ThumbHorizontal;
         return PageRight;
      }
   }
   return Nowhere;
}

// Points on the border or on a shown bar belong to this control. Children may extend beneath the
// bars, and without these tests they would take the clicks meant for the bars.
GuiControl* GuiScrollCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   const S32 b = borderWidth();
   if (point.x < b || point.y < b)
      return this;
   if (point.x >= mExtent.x - b - (mVBarShown ? mBarThickness : 0))
      return this;
   if (point.y >= mExtent.y - b - (mHBarShown ? mBarThickness : 0))
      return this;
   return Parent::findHitControl(point, initialLayer);
}

// ==========================================================================
// Mouse and keys
// ==========================================================================
void GuiScrollCtrl::onMouseDown(const GuiEvent& event)
{
   // The lock keeps drags and the release coming here after the pointer has left the control.
   mouseLock();
   setUpdate();
   const Point2I point = globalToLocalCoord(event.mousePoint);
   mActivePart = hitTestPart(point);
   mPressed = true;
   // Half a second is added before the first repeat, so a short click moves one step only.
   mNextRepeatTime = Platform::getVirtualMilliseconds() + 500;
   scrollByPart(mActivePart);
   if (mActivePart == ThumbVertical) {
      mDragStartScroll = mScrollPos;
      // Remembering where on the thumb the pointer took hold keeps the thumb from jumping to the
      // pointer on the first drag.
      mThumbGrabOffset = point.y - mVThumbPos;
   } else if (mActivePart == ThumbHorizontal) {
      mDragStartScroll = mScrollPos;
      mThumbGrabOffset = point.x - mHThumbPos;
   }
}

void GuiScrollCtrl::onMouseDragged(const GuiEvent& event)
{
   const Point2I point = globalToLocalCoord(event.mousePoint);
   setUpdate();
   if (mActivePart != ThumbVertical && mActivePart != ThumbHorizontal) {
      // Leaving the pressed arrow or page area pauses the repeat in onPreRender, and coming back
      // resumes it, because mActivePart is kept until the button goes up.
      mPressed = hitTestPart(point) == mActivePart;
      return;
   }
   const bool vertical = mActivePart == ThumbVertical;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const S32 s = kThumbDragSlack;
   if (point.x < track.point.x - s || point.x > track.point.x + track.extent.x + s - 1 ||
       point.y < track.point.y - s || point.y > track.point.y + track.extent.y + s - 1) {
      // Far off the track the content goes back to where the drag began.
      scrollTo(mDragStartScroll.x, mDragStartScroll.y);
      return;
   }
   // This is where the thumb's leading edge would have to be for the pointer to keep its hold.
   const S32 edge = (vertical ? point.y : point.x) - mThumbGrabOffset;
   if (edge == (vertical ? mVThumbPos : mHThumbPos))
      return;
   const S32 room = vertical ? track.extent.y - mVThumbLength : track.extent.x - mHThumbLength;
   // A track no longer than its thumb has nowhere to drag to.
   if (room <= 0)
      return;
   if (vertical) {
      // The inverse of thumbEdge: with a range of 400, a track from 17 of length 100 and a thumb
      // of 20, an edge at 57 gives 400 * 40 / 80 = 200. An edge beyond the track gives a value out
      // of range, which scrollTo clamps. The other axis is held where the drag began.
      const S32 range = mChildExt.y - mContentExt.y;
      scrollTo(mDragStartScroll.x, S32(S64(range) * (edge - track.point.y) / room));
   } else {
      const S32 range = mChildExt.x - mContentExt.x;
      scrollTo(S32(S64(range) * (edge - track.point.x) / room), mDragStartScroll.y);
   }
}

void GuiScrollCtrl::onMouseUp(const GuiEvent&)
{
   mouseUnlock();
   setUpdate();
   mActivePart = Nowhere;
   mPressed = false;
}

// Repeats the pressed arrow or page step while the button is held, driven by the frames. The
// comparisons rely on ScrollPart listing the arrows first and the page parts after them.
void GuiScrollCtrl::onPreRender()
{
   Parent::onPreRender();
   if (!mPressed)
      return;
   S32 delay;
   if (mActivePart <= ArrowRight)
      delay = 20;
   else if (mActivePart <= PageRight)
      delay = 200;
   else
      return;
   const U32 now = Platform::getVirtualMilliseconds();
   // The signed difference is negative while the due time set by the press lies ahead, so an arrow
   // first repeats more than 520 milliseconds after the press and a page step more than 700. From
   // then on mNextRepeatTime holds the time of the last repeat.
   const S32 since = S32(now - mNextRepeatTime);
   if (since > 0 && since > delay) {
      mNextRepeatTime = now;
      scrollByPart(mActivePart);
   }
}

// Wheel steps are vertical, by line or, with Ctrl, by page. The first child's position before and
// after tells whether anything moved.
bool GuiScrollCtrl::scrollWheel(const GuiEvent& event, bool up)
{
   if (!mAwake || !mVisible)
      return false;
   const Point2I before = mChildPos;
   const bool page = (event.modifier & SI_CTRL) != 0;
   scrollByPart(up ? (page ? PageUp : ArrowUp) : (page ? PageDown : ArrowDown));
   // Hover states follow the content that moved under the pointer.
   Vector<SimObject*> children;
   // A copy of the list is walked, and the group is checked again, because a child's handler may
   // change the tree.
   snapshot(children);
   for (SimObject* object : children)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->getGroup() == this)
         child->onMouseMove(event);
   GuiControl* parent = getParentControl();
   // At the end of the range, or with nothing to scroll, the event goes on to the parent, so an
   // outer scroll control takes over from an inner one.
   if (parent && before == mChildPos)
      return up ? parent->onMouseWheelUp(event) : parent->onMouseWheelDown(event);
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEvent& event)
{
   return scrollWheel(event, true);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEvent& event)
{
   return scrollWheel(event, false);
}

bool GuiScrollCtrl::onKeyDown(const GuiEvent& event)
{
   // These keys count as handled even when nothing moved, so they do not reach the base class
   // while the flag is set.
   if (mWillFirstRespond) {
      switch (event.keyCode) {
      case KEY_PAGE_DOWN: scrollByPart(PageDown); return true;
      case KEY_PAGE_UP: scrollByPart(PageUp); return true;
      case KEY_LEFT: scrollByPart(ArrowLeft); return true;
      case KEY_UP: scrollByPart(ArrowUp); return true;
      case KEY_RIGHT: scrollByPart(ArrowRight); return true;
      case KEY_DOWN: scrollByPart(ArrowDown); return true;
      default: break;
      }
   }
   return Parent::onKeyDown(event);
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   if (GuiControlProfile* profile = mProfile) {
      if (profile->mOpaque)
         xglDrawRectFill(bounds, profile->mFillColor);
      if (profile->mBorder)
         renderProfileBorder(bounds, profile);
   }
   if (mVBarShown)
      drawVerticalBar(offset);
   if (mHBarShown)
      drawHorizontalBar(offset);
   if (mVBarShown && mHBarShown)
      drawCorner(offset);

   // Children are clipped to the content area within the update rectangle; otherwise scrolled
   // content would paint over the border and the bars drawn before it.
   RectI content(mContentPos + offset, mContentExt);
   if (content.intersect(updateRect))
      renderChildControls(offset, content);
}

// Dereferences barPieces without a test, so the callers check hasSkin first.
void GuiScrollCtrl::drawPiece(S32 piece, const Point2I& at)
{
   xglDrawBitmapRegion(xglTextureOf(mBarTexture), at, barPieces()[piece]);
}

void GuiScrollCtrl::drawPieceStretched(S32 piece, const RectI& dest)
{
   // Nothing is left to stretch when the neighbouring pieces already meet or overlap.
   if (dest.extent.x > 0 && dest.extent.y > 0)
      xglDrawBitmapRegionStretched(xglTextureOf(mBarTexture), dest, barPieces()[piece]);
}

void GuiScrollCtrl::drawVerticalBar(Point2I offset)
{
   if (!hasSkin()) {
      drawFlatVerticalBar(offset);
      return;
   }
   xglResetModulationColor();
   const RectI* p = barPieces();
   Point2I pen = mUpArrowRect.point + offset;

   // Arrow and track pieces come in threes: normal, pressed, inactive. The up arrow uses 0 to 2,
   // the down arrow 3 to 5 and the track 15 to 17.
   drawPiece(!mVBarActive ? 2 : isPressed(ArrowUp) ? 1 : 0, pen);
   pen.y += mArrowLength;

   // An active bar is drawn up to the thumb first; an inactive one has no thumb, so a single
   // stretch reaches the down arrow.
   S32 end = mVBarActive ? mVThumbPos + offset.y : mDownArrowRect.point.y + offset.y;
   if (end > pen.y)
      drawPieceStretched(!mVBarActive ? 17 : isPressed(PageUp) ? 16 : 15,
                         RectI(pen.x, pen.y, p[15].extent.x, end - pen.y));
   pen.y = end;

   if (mVBarActive) {
      // An empty thumb (a bar with no track) is not drawn.
      if (mVThumbLength > 0)
         pen.y = drawThumb(pen, true, 6, isPressed(ThumbVertical), mVThumbPos + mVThumbLength + offset.y);
      end = mVTrackRect.point.y + mVTrackRect.extent.y - 1 + offset.y;
      if (end > pen.y)
         drawPieceStretched(isPressed(PageDown) ? 16 : 15, RectI(pen.x, pen.y, p[15].extent.x, end - pen.y));
      pen.y = end;
   }
   drawPiece(!mVBarActive ? 5 : isPressed(ArrowDown) ? 4 : 3, pen);
}

// Draws leading end, stretched middle and trailing end, and returns the coordinate just past the
// thumb, where the caller goes on. The pressed variant is one piece further: from 6 the pieces are
// 6, 9 and 12, pressed 7, 10 and 13. The pen is a copy, so the caller's moves only through the
// returned value.
S32 GuiScrollCtrl::drawThumb(Point2I pen, bool vertical, S32 first, bool pressed, S32 thumbEnd)
{
   const RectI* p = barPieces();
   const S32 leading = first + (pressed ? 1 : 0);
   const S32 middle = leading + 3;
   const S32 trailing = leading + 6;
   S32& along = vertical ? pen.y : pen.x;
   auto length = [&](S32 piece) { return vertical ? p[piece].extent.y : p[piece].extent.x; };
   drawPiece(leading, pen);
   along += length(leading);
   // Measured back from the thumb's end, so the trailing piece finishes exactly there. In a thumb
   // shorter than its two ends the middle is skipped and the ends overlap.
   const S32 end = thumbEnd - length(trailing);
   if (end > along)
      drawPieceStretched(middle, vertical ? RectI(pen.x, pen.y, p[middle].extent.x, end - pen.y)
                                          : RectI(pen.x, pen.y, end - pen.x, p[middle].extent.y));
   along = end;
   drawPiece(trailing, pen);
   return along + length(trailing);
}

// The vertical scheme turned on its side: the pen runs along x, the left arrow uses pieces 18 to
// 20, the right one 21 to 23, the thumb starts at 24 and the track uses 33 to 35.
void GuiScrollCtrl::drawHorizontalBar(Point2I offset)
{
   if (!hasSkin()) {
      drawFlatHorizontalBar(offset);
      return;
   }
   xglResetModulationColor();
   const RectI* p = barPieces();
   Point2I pen = mLeftArrowRect.point + offset;

   drawPiece(!mHBarActive ? 20 : isPressed(ArrowLeft) ? 19 : 18, pen);
   pen.x += mArrowLength;

   S32 end = mHBarActive ? mHThumbPos + offset.x : mRightArrowRect.point.x + offset.x;
   if (end > pen.x)
      drawPieceStretched(!mHBarActive ? 35 : isPressed(PageLeft) ? 34 : 33,
                         RectI(pen.x, pen.y, end - pen.x, p[33].extent.y));
   pen.x = end;

   if (mHBarActive) {
      if (mHThumbLength > 0)
         pen.x = drawThumb(pen, false, 24, isPressed(ThumbHorizontal), mHThumbPos + mHThumbLength + offset.x);
      end = mHTrackRect.point.x + mHTrackRect.extent.x - 1 + offset.x;
      if (end > pen.x)
         drawPieceStretched(isPressed(PageRight) ? 34 : 33, RectI(pen.x, pen.y, end - pen.x, p[33].extent.y));
      pen.x = end;
   }
   drawPiece(!mHBarActive ? 23 : isPressed(ArrowRight) ? 22 : 21, pen);
}

// Fills the square where the two bars would cross. It is located from the right arrow, which
// stands clear of the vertical bar only when both bars are shown, and onRender calls it just then.
void GuiScrollCtrl::drawCorner(Point2I offset)
{
   const Point2I at(mRightArrowRect.point.x + mRightArrowRect.extent.x, mRightArrowRect.point.y);
   if (hasSkin()) {
      xglResetModulationColor();
      drawPiece(36, at + offset);
   } else if (GuiControlProfile* profile = mProfile) {
      xglDrawRectFill(RectI(at + offset, Point2I(mBarThickness, mBarThickness)), profile->mFillColorNA);
   }
}

// Uses the same rectangles as hitTestPart, so the plain bar reacts exactly where it is drawn.
// Without a profile there are no colours, and nothing is drawn.
void GuiScrollCtrl::drawFlatVerticalBar(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const ColorI& arrow = mVBarActive ? profile->mBorderColor : profile->mBorderColorNA;
   xglDrawRectFill(RectI(mVTrackRect.point + offset, mVTrackRect.extent), profile->mFillColorNA);
   xglDrawRectFill(RectI(mUpArrowRect.point + offset, mUpArrowRect.extent),
                   isPressed(ArrowUp) ? profile->mBorderColorHL : arrow);
   xglDrawRectFill(RectI(mDownArrowRect.point + offset, mDownArrowRect.extent),
                   isPressed(ArrowDown) ? profile->mBorderColorHL : arrow);
   // Drawn after the track so that it lies on top; an inactive bar shows no thumb.
   if (mVBarActive)
      xglDrawRectFill(RectI(mVTrackRect.point.x + offset.x, mVThumbPos + offset.y, mBarThickness, mVThumbLength),
                      isPressed(ThumbVertical) ? profile->mBorderColorHL : profile->mBorderColor);
}

void GuiScrollCtrl::drawFlatHorizontalBar(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const ColorI& arrow = mHBarActive ? profile->mBorderColor : profile->mBorderColorNA;
   xglDrawRectFill(RectI(mHTrackRect.point + offset, mHTrackRect.extent), profile->mFillColorNA);
   xglDrawRectFill(RectI(mLeftArrowRect.point + offset, mLeftArrowRect.extent),
                   isPressed(ArrowLeft) ? profile->mBorderColorHL : arrow);
   xglDrawRectFill(RectI(mRightArrowRect.point + offset, mRightArrowRect.extent),
                   isPressed(ArrowRight) ? profile->mBorderColorHL : arrow);
   // The thumb's place along the bar comes from layoutThumbs, its place across from the track.
   if (mHBarActive)
      xglDrawRectFill(RectI(mHThumbPos + offset.x, mHTrackRect.point.y + offset.y, mHThumbLength, mBarThickness),
                      isPressed(ThumbHorizontal) ? profile->mBorderColorHL : profile->mBorderColor);
}
