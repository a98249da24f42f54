/*
 * Keeps a header, an open and a content rectangle measured from the skin, the margin and the first
 * child, and takes its heights from them. The instant calls set the state and go straight through
 * resizeControl, which measures again and lays the child out. The animated calls only record a
 * target and a step, and processTick then moves the height and tells the parent. A notice from the
 * child refreshes the rectangles, except while the rollout itself is placing that child. The
 * expanded flag follows the end of a move, not its start, and drawing goes by that flag.
 */
#include "gui/forms/guiRolloutCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "gui/core/guiProfileRender.h"
#include "base/str.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "script/lib/mathTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

GuiRolloutCtrl::GuiRolloutCtrl()
{
   mCaption = StringTable->insert("");
   mExtent = Point2I(200, 20);
   mPosition = Point2I(0, 0);
   mCanSave = false;
   // Ticks stay on for good; processTick returns at once while nothing is moving.
   setProcessTicks(true);
}

GuiRolloutCtrl::~GuiRolloutCtrl() = default;

void GuiRolloutCtrl::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeCaseString, Offset(mCaption, GuiRolloutCtrl));
   addField("Margin", TypePoint2I, Offset(mMargin, GuiRolloutCtrl));
   addField("DefaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl));
   // This field goes through accessors because writing it has to resize the control, and reading
   // it has to reflect mExpanded.
   addAccessorField("Collapsed", TypeBool, Offset(mCollapsedField, GuiRolloutCtrl), &setCollapsedField,
                    &getCollapsedField);
   addField("ClickCollapse", TypeBool, Offset(mClickCollapse, GuiRolloutCtrl));
}

bool GuiRolloutCtrl::setCollapsedField(void* object, const char* data)
{
   GuiRolloutCtrl* rollout = static_cast<GuiRolloutCtrl*>(object);
   if (Str::toBool(data))
      rollout->instantCollapse();
   else
      rollout->instantExpand();
   return false;
}

const char* GuiRolloutCtrl::getCollapsedField(void* object, const char*)
{
   // During an animation this still answers with the old state, since mExpanded changes only on
   // the tick that ends the move.
   return static_cast<GuiRolloutCtrl*>(object)->mExpanded ? "0" : "1";
}

// ==========================================================================
// Measuring and sizing
// ==========================================================================
void GuiRolloutCtrl::measureRollout()
{
   GuiControlProfile* profile = mProfile;
   S32 frameHeight = 40;
   // The piece count is checked before pieces 1, 3, 6 and 9 are indexed; a skin with fewer than
   // twelve falls back to a 20 high header and a frame height of 40.
   if (mUseRolloutBitmaps && profile && S32(profile->getBitmapArrayRects().size()) >= kPieceCount) {
      const Vector<RectI>& pieces = profile->getBitmapArrayRects();
      mHeaderRect = RectI(0, 0, mExtent.x, pieces[1].extent.y);
      frameHeight = pieces[3].extent.y + pieces[6].extent.y + pieces[9].extent.y;
   }
   else
      mHeaderRect = RectI(0, 0, mExtent.x, 20);
   GuiControl* child = content();
   // Sizes a script gave may lie at the range's ends: the sums stop there.
   const S32 contentHeight =
      child ? mClampToS32(S64(child->getExtent().y) + 2 * S64(mMargin.y)) : mDefaultHeight;
   // With the fallback frame of 40, a child 50 high and a margin of 2, the content takes 54 and
   // the open height is 94. With no child it is 40 plus the default height.
   mOpenRect = RectI(0, 0, mExtent.x, mAddSaturate(frameHeight, contentHeight));
   // A header of 20 and a margin of 2 put the content at y 22, and a rollout 200 wide leaves it
   // 196.
   mContentRect = RectI(mMargin.x, mAddSaturate(mHeaderRect.extent.y, mMargin.y),
                        mClampToS32(S64(mExtent.x) - 2 * S64(mMargin.x)), child ? child->getExtent().y : mDefaultHeight);
}

void GuiRolloutCtrl::sizeToContents()
{
   measureRollout();
   // This sets the state as well as the size: an empty rollout ends up collapsed, and one with
   // children ends up expanded even if it was collapsed before.
   if (!size())
      instantCollapse();
   else
      instantExpand();
}

void GuiRolloutCtrl::instantExpand()
{
   // Any running animation is dropped and the state settled before the resize, so whatever the
   // resize sets off already sees the final values.
   mAnimating = false;
   mTargetHeight = mOpenRect.extent.y;
   mShrinking = false;
   mExpanded = true;
   resizeControl(mPosition + mOpenRect.point, mOpenRect.extent);
}

void GuiRolloutCtrl::instantCollapse()
{
   mAnimating = false;
   mTargetHeight = mHeaderRect.extent.y;
   mShrinking = false;
   mExpanded = false;
   resizeControl(mPosition + mHeaderRect.point, mHeaderRect.extent);
}

void GuiRolloutCtrl::collapse()
{
   // The height goes in as a plain number, so measuring again during the move does not shift the
   // target.
   startHeightAnimation(mHeaderRect.extent.y, false);
}

void GuiRolloutCtrl::expand()
{
   startHeightAnimation(mOpenRect.extent.y, true);
}

void GuiRolloutCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   // The instant calls pass the extent of mOpenRect or mHeaderRect by reference, and measuring
   // rewrites those, so newExtent must not be read after this point.
   measureRollout();
   // The content keeps its own height: a child that is not a self-sizing
   // stack would otherwise shrink by the margins at every resize.
   // Content already in place is left alone: a rollout's resize lays out its
   // own content, so laying out what had not moved would lay out every
   // rollout nested below it again.
   GuiControl* child = content();
   // The width is compared with the child's minimum as well. If the content area is 196 and the
   // child cannot go below 250, comparing with 196 would never match and the child would be laid
   // out at every resize.
   if (child && (child->getPosition() != mContentRect.point ||
                 child->getExtent().x != std::max(mContentRect.extent.x, child->getMinExtent().x))) {
      mLayingOut = true;
      child->resizeControl(mContentRect.point, Point2I(mContentRect.extent.x, child->getExtent().y));
      mLayingOut = false;
      // A new width can change the child's height, as with wrapped text, so the open height is
      // taken again.
      measureRollout();
   }
}

void GuiRolloutCtrl::childResized(GuiControl* child)
{
   // Only the rectangles follow the child here; the rollout's own extent stays as it is.
   Parent::childResized(child);
   if (!mLayingOut)
      measureRollout();
}

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   GuiControlProfile* profile = mProfile;
   mUseRolloutBitmaps = profile && profile->constructBitmapArray() > 0;
   measureRollout();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The profile's bitmap is loaded only while something holds the profile,
   // so the skin is looked at again now that this control does.
   GuiControlProfile* profile = mProfile;
   mUseRolloutBitmaps = profile && profile->constructBitmapArray() > 0;
   // A collapsed or moving rollout keeps its height on waking; only one at rest and open is fitted
   // again, using the skin just looked up.
   if (mExpanded && !mAnimating)
      sizeToContents();
   return true;
}

void GuiRolloutCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   // Adding a child therefore opens the rollout at once, without animation.
   sizeToContents();
}

void GuiRolloutCtrl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   // Removal refreshes the measurements but leaves the height and the expanded state alone.
   measureRollout();
}

// ==========================================================================
// Animation
// ==========================================================================
void GuiRolloutCtrl::startHeightAnimation(S32 height, bool expanding)
{
   // A request made during a move is ignored, not queued.
   if (mAnimating)
      return;
   if (mExtent.y == height) {
      // Already there: the state says which end this is.
      mExpanded = expanding;
      return;
   }
   mTargetHeight = height;
   mShrinking = mExtent.y > height;
   // The step is half the distance, so going from 100 to 20 uses 40: two ticks reach 60 and 20,
   // and the third finds the target met and ends the move.
   mHeightStep = S32(F32(std::abs(mExtent.y - height)) * 0.5f);
   mAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
   if (!mAnimating)
      return;
   // A distance of 1 halves to 0, which would never arrive.
   if (mHeightStep == 0)
      mHeightStep = 1;
   bool ended = false;
   if (mShrinking) {
      // A step that would overshoot lands on the target instead, and the test below then ends the
      // move within the same tick.
      if (mExtent.y < mTargetHeight || mExtent.y - mHeightStep < mTargetHeight)
         mExtent.y = mTargetHeight;
      if (mExtent.y == mTargetHeight) {
         mAnimating = false;
         mExpanded = false;
         ended = true;
      }
      else
         mExtent.y -= mHeightStep;
   }
   else {
      if (mExtent.y > mTargetHeight || mExtent.y + mHeightStep > mTargetHeight)
         mExtent.y = mTargetHeight;
      if (mExtent.y == mTargetHeight) {
         mAnimating = false;
         mExpanded = true;
         ended = true;
      }
      else
         mExtent.y += mHeightStep;
   }
   setUpdate();
   if (ended) {
      // The callback may delete the rollout: it is freed once we are out.
      Sim::DeleteGuard guard;
      // mShrinking still holds the direction of the move just finished, so it picks the callback.
      callIfDefined(mShrinking ? "onCollapsed" : "onExpanded");
      if (isRemoved())
         return;
      // The script may have changed the content or the margin in the callback.
      measureRollout();
   }
   // The height was written directly, without resizeControl, so the parent has to be told here on
   // each moving tick.
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiRolloutCtrl::onMouseDown(const GuiEvent&)
{
   // The lock brings the release back here even when the pointer has left the control.
   mouseLock();
}

void GuiRolloutCtrl::onMouseUp(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // A click counts only if the press was taken here, the release falls on the header and no move
   // is running.
   if (mClickCollapse && mHeaderRect.pointInRect(local) && !mAnimating && isMouseLocked()) {
      if (mExpanded)
         collapse();
      else
         expand();
   }
   mouseUnlock();
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || S32(profile->getBitmapArrayRects().size()) < kPieceCount)
      return;
   xglResetModulationColor();
   const RectI bounds(offset, mExtent);
   if (mExpanded)
      renderBitmapArrayFrameAt(bounds, 3, profile);
   else
      renderBitmapArrayBar(bounds, 1, profile);
   if (profile->getFont()) {
      xglSetModulationColor(profile->fontColor().toColorF());
      renderJustifiedText(offset + mHeaderRect.point + profile->mTextOffset, mHeaderRect.extent, mCaption);
   }
   xglResetModulationColor();
   // A collapsed rollout keeps its content but does not draw it; the child's
   // own visibility is left alone (hiding it would take its focus).
   GuiControl* hidden = mExpanded ? nullptr : content();
   for (U32 i = 0; i < size(); i++) {
      GuiControl* child = childAt(i);
      if (child == hidden || !child->isVisible() || !child->isAwake())
         continue;
      const Point2I childPosition = offset + child->getPosition();
      RectI childClip(childPosition, child->getExtent());
      // The intersection also narrows childClip, so a child draws only within the area being
      // updated and is skipped when wholly outside it.
      if (childClip.intersect(updateRect)) {
         xglSetClipRect(childClip);
         child->onRender(childPosition, childClip);
      }
   }
}
