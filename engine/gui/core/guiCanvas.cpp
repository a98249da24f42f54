// The canvas's tree side: content and dialog layers, the accelerator table,
// update regions, the frame and the controls queued for deletion.
#include "gui/core/guiCanvas.h"

#include <algorithm>

#include "platform/platformGL.h"
#include "platform/platformTime.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"
#include "xgl/dynamicTexture.h"

IMPLEMENT_CONOBJECT(GuiCanvas);

GuiCanvas* Canvas = nullptr;

namespace
{
/// Controls waiting for the end of the GUI pass that asked to delete them.
std::vector<SimObjectPtr<GuiControl>>& pendingDeletes()
{
   static std::vector<SimObjectPtr<GuiControl>> queue;
   return queue;
}
U32 sPassDepth = 0;

U32 normaliseModifier(U32 modifier)
{
   U32 result = 0;
   if (modifier & SI_SHIFT)
      result |= SI_SHIFT;
   if (modifier & SI_CTRL)
      result |= SI_CTRL;
   if (modifier & SI_ALT)
      result |= SI_ALT;
   return result;
}

RectI unionOf(const RectI& a, const RectI& b)
{
   // Rectangles of controls a script placed may end past the 32-bit range.
   const S32 left = std::min(a.point.x, b.point.x);
   const S32 top = std::min(a.point.y, b.point.y);
   const S32 right = std::max(a.endPoint().x, b.endPoint().x);
   const S32 bottom = std::max(a.endPoint().y, b.endPoint().y);
   return RectI(left, top, mSubSaturate(right, left), mSubSaturate(bottom, top));
}
}

// ==========================================================================
// Construction
// ==========================================================================
GuiCanvas::GuiCanvas()
{
   // The canvas is the woken tree's root: everything added to it wakes.
   mAwake = true;
   mPosition.set(0, 0);
   mExtent.set(640, 480);
   mHoverControlStart = Platform::getRealMilliseconds();
   mHoverPosition = getCursorPosition();
   resetUpdateRegions();
}

GuiCanvas::~GuiCanvas()
{
   if (Canvas == this)
      Canvas = nullptr;
}

// ==========================================================================
// Deferred deletion
// ==========================================================================
GuiCanvas::DeferDeletes::DeferDeletes()
{
   sPassDepth++;
}

GuiCanvas::DeferDeletes::~DeferDeletes()
{
   if (--sPassDepth > 0)
      return;
   // Deleting may run script that queues more; each round takes what is there.
   while (!pendingDeletes().empty()) {
      std::vector<SimObjectPtr<GuiControl>> round;
      round.swap(pendingDeletes());
      sPassDepth++;
      for (GuiControl* control : round)
         if (control && !control->isDeleted())
            control->deleteObject();
      sPassDepth--;
   }
}

void GuiCanvas::deleteWhenSafe(GuiControl* control)
{
   if (!control || control->isDeleted())
      return;
   if (GuiCanvas* root = control->getRoot()) {
      GuiControl* captured = root->getMouseLockedControl();
      if (captured && control->controlIsChild(captured))
         root->mouseUnlock(captured);
   }
   if (sPassDepth == 0) {
      control->deleteObject();
      return;
   }
   for (GuiControl* queued : pendingDeletes())
      if (queued == control)
         return;
   pendingDeletes().push_back(control);
}

// ==========================================================================
// Focus and accelerators
// ==========================================================================
void GuiCanvas::setFirstResponderControl(GuiControl* firstResponder)
{
   GuiControl* previous = mFirstResponder;
   Parent::setFirstResponderControl(firstResponder);
   if (previous && previous != mFirstResponder.getObject())
      previous->onLoseFirstResponder();
}

void GuiCanvas::dropFirstResponder()
{
   GuiControl* previous = mFirstResponder;
   if (!previous)
      return;
   // Its dialog forgets it too: a dialog that comes back to the top gives
   // the keys to what the player last clicked there, and that took none.
   previous->clearFirstResponder();
   mFirstResponder = nullptr;
   previous->onLoseFirstResponder();
}

void GuiCanvas::addAcceleratorKey(GuiControl* control, U32 index, U32 keyCode, U32 modifier)
{
   if (!control || keyCode == 0)
      return;
   AccKeyMap entry;
   entry.control = control;
   entry.index = index;
   entry.keyCode = keyCode;
   entry.modifier = normaliseModifier(modifier);
   mAcceleratorMap.push_back(entry);
}

void GuiCanvas::rebuildAcceleratorMap(bool allChildren)
{
   mAcceleratorMap.clear();
   // From the top-most child down; a modal dialog hides the keys below it.
   for (S32 i = S32(size()) - 1; i >= 0; i--) {
      GuiControl* child = childAt(U32(i));
      child->buildAcceleratorMap();
      if (!allChildren)
         break;
      GuiControlProfile* profile = child->getControlProfile();
      if (profile && profile->mModal)
         break;
   }
}

// ==========================================================================
// Content and dialogs
// ==========================================================================
GuiControl* GuiCanvas::getContentControl()
{
   return size() ? childAt(0) : nullptr;
}

void GuiCanvas::setContentControl(GuiControl* control)
{
   if (!control)
      return;
   DeferDeletes pass;
   SimObjectPtr<GuiControl> content = control;
   SimGroup* guiGroup = dynamic_cast<SimGroup*>(Sim::findRootGroup("GuiGroup"));
   // Every other layer-0 child goes back to the free controls, asleep.
   for (S32 i = S32(size()) - 1; i >= 0; i--) {
      if (U32(i) >= size())
         continue;
      GuiControl* child = childAt(U32(i));
      if (child == control || child->getLayer() != 0)
         continue;
      if (guiGroup)
         guiGroup->addObject(child);
      else
         removeObject(child);
   }
   // The old content's "onSleep" may have deleted the new one.
   if (!content)
      return;
   if (GuiControl* responder = control->findFirstTabable())
      responder->takeFirstResponder();
   if (!size() || childAt(0) != control) {
      addObject(control);
      if (!content)
         return;
      if (size() >= 2)
         reOrder(control, childAt(0));
   }
   resetUpdateRegions();
   rebuildAcceleratorMap(true);
   refreshMouseControl();
   maintainSizing();
}

void GuiCanvas::pushDialogControl(GuiControl* control, S32 layer)
{
   if (!control)
      return;
   DeferDeletes pass;
   SimObjectPtr<GuiControl> dialog = control;
   control->setLayer(layer);
   addObject(control);
   if (!dialog || control->getGroup() != this)
      return;
   for (U32 i = 0; i < size(); i++)
      if (childAt(i)->getLayer() > layer) {
         reOrder(control, childAt(i));
         break;
      }
   control->onDialogPush();
   if (!dialog)
      return;
   if (GuiControl* responder = control->findFirstTabable())
      responder->takeFirstResponder();
   resetUpdateRegions();
   rebuildAcceleratorMap(false);
   refreshMouseControl();
}

void GuiCanvas::popDialogControl(GuiControl* control)
{
   if (!size())
      return;
   DeferDeletes pass;
   if (control) {
      if (control->getGroup() != this)
         return;
   } else
      control = childAt(size() - 1);
   SimObjectPtr<GuiControl> dialog = control;
   control->onDialogPop();
   if (dialog && dialog->getGroup() == this) {
      if (SimGroup* guiGroup = dynamic_cast<SimGroup*>(Sim::findRootGroup("GuiGroup")))
         guiGroup->addObject(control);
      else
         removeObject(control);
   }
   if (size()) {
      // Focus returns to where it was in the dialog now on top.
      if (GuiControl* responder = childAt(size() - 1)->getFirstResponder())
         responder->takeFirstResponder();
   } else
      setFirstResponderControl(nullptr);
   resetUpdateRegions();
   rebuildAcceleratorMap(false);
   refreshMouseControl();
}

void GuiCanvas::popDialogLayer(S32 layer)
{
   for (S32 i = S32(size()) - 1; i >= 0; i--)
      if (childAt(U32(i))->getLayer() == layer) {
         popDialogControl(childAt(U32(i)));
         return;
      }
}

void GuiCanvas::maintainSizing()
{
   U32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   if (width == 0 || height == 0)
      return;
   const Point2I windowExtent{S32(width), S32(height)};
   mPosition.set(0, 0);
   mExtent = windowExtent;
   for (U32 i = 0; i < size(); i++) {
      GuiControl* child = childAt(i);
      if (child->getPosition() != Point2I(0, 0) || child->getExtent() != windowExtent) {
         child->resizeControl(Point2I(0, 0), windowExtent);
         resetUpdateRegions();
      }
   }
}

// ==========================================================================
// Update regions
// ==========================================================================
void GuiCanvas::addUpdateRegion(Point2I position, Point2I extent)
{
   if (mCurUpdateRect.extent.x == 0)
      mCurUpdateRect = RectI(position, extent);
   else
      mCurUpdateRect = unionOf(mCurUpdateRect, RectI(position, extent));
}

void GuiCanvas::resetUpdateRegions()
{
   mOlderUpdateRect = getBounds();
   mOldUpdateRect = mOlderUpdateRect;
   mCurUpdateRect = mOlderUpdateRect;
}

RectI GuiCanvas::buildUpdateUnion()
{
   const RectI result = unionOf(unionOf(mOlderUpdateRect, mOldUpdateRect), mCurUpdateRect);
   mOlderUpdateRect = mOldUpdateRect;
   mOldUpdateRect = mCurUpdateRect;
   mCurUpdateRect = RectI(0, 0, 0, 0);
   return result;
}

// ==========================================================================
// The frame
// ==========================================================================
void GuiCanvas::swapBuffers()
{
   PROFILE_SCOPE(SwapBuffers);
   if (!mRenderFront && !mHoldSwap)
      Video::swapBuffers();
}

bool GuiCanvas::drawUnshownFrame()
{
   if (mRenderFront)
      return false;
   if (TextureManager::isActive()) {
      mHoldSwap = true;
      renderFrame(false, false);
      mHoldSwap = false;
   }
   return true;
}

void GuiCanvas::paint()
{
   resetUpdateRegions();
   if (TextureManager::isActive())
      renderFrame(false, true);
}

bool GuiCanvas::openWindow(const char* title, bool quitWhenGuarded)
{
   // Both refusals look alike to a game; the reason lets it say the right one.
   Con::setVariable("$Canvas::failReason", "");
   if (!Platform::excludeOtherInstances("QuessaTest")) {
      Con::setVariable("$Canvas::failReason", "instanceGuard");
      if (quitWhenGuarded)
         Platform::postQuitMessage(0);
      return false;
   }
   // Without an active display device there is nothing to draw a canvas on;
   // a device that was found but could not open the window is no better.
   const bool opened = Platform::initVideo(800, 600, title);
   if (!opened || !Video::getResolutionList()[0]) {
      if (Video::getResolutionList()[0])
         Con::errorf("createCanvas - no display device could open the game window (the lines above say why), so "
                     "there is no canvas.");
      Con::setVariable("$Canvas::failReason", "noDisplay");
      return false;
   }
   return true;
}

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   DeferDeletes pass;
   Sim::DeleteGuard guard;

   PROFILE_START(CanvasPreRender);
   glDrawBuffer(mRenderFront ? GL_FRONT : GL_BACK);
   U32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   if (width == 0 || height == 0) {
      PROFILE_END();
      return;
   }
   // Controls are drawn where a layout done at once would have put them;
   // what the controls do before a frame may change layouts again.
   settleLayouts();
   maintainSizing();
   preRender();
   settleLayouts();
   PROFILE_END();
   if (preRenderOnly)
      return;

   resetUpdateRegions();

   PROFILE_START(CanvasRenderControls);
   GuiCursor* cursor = nullptr;
   bool cursorVisible = true;
   if (GuiControl* over = mMouseCapturedControl ? mMouseCapturedControl.getObject() : mMouseControl.getObject())
      over->getCursor(cursor, cursorVisible, mLastEvent);
   if (!cursor)
      cursor = mDefaultCursor;

   const S32 cx = S32(mCursorPt.x), cy = S32(mCursorPt.y);
   if (mLastCursorEnabled && mLastCursor) {
      const Point2I spot = mLastCursor->getHotSpot();
      const Point2I cursorExtent = mLastCursor->getExtent();
      addUpdateRegion(Point2I(mLastCursorPt.x - spot.x - 2, mLastCursorPt.y - spot.y - 2),
                      Point2I(cursorExtent.x + 4, cursorExtent.y + 4));
   }
   if (cursorVisible && cursor) {
      const Point2I spot = cursor->getHotSpot();
      const Point2I cursorExtent = cursor->getExtent();
      addUpdateRegion(Point2I(cx - spot.x - 2, cy - spot.y - 2), Point2I(cursorExtent.x + 4, cursorExtent.y + 4));
   }
   mLastCursorPt.set(cx, cy);
   mLastCursorEnabled = cursorVisible;
   mLastCursor = cursor;
   // A game that gives no cursor picture gets the system's arrow, which the
   // player knows, rather than a mark of the engine's own.
   Platform::useSystemCursor(mCursorEnabled && mShowCursor && !cursor);

   RectI updateUnion = buildUpdateUnion();
   if (updateUnion.intersect(RectI(0, 0, S32(width), S32(height)))) {
      for (U32 i = 0; i < size(); i++) {
         GuiControl* child = childAt(i);
         if (!child->isVisible() || !child->isAwake())
            continue;
         xglSetClipRect(updateUnion);
         glDisable(GL_CULL_FACE);
         child->onRender(child->getPosition(), updateUnion);
      }
      updateTooltip(cx, cy);
      xglSetClipRect(updateUnion);
      if (mCursorEnabled && mShowCursor && cursor)
         cursor->render(Point2I(cx - cursor->getHotSpot().x, cy - cursor->getHotSpot().y));
   }
   // Textures queued for one copy of the screen take it now the frame is drawn.
   DynamicTexture::updateAllOneShot();
   PROFILE_END();

   if (bufferSwap)
      swapBuffers();

   PROFILE_START(glFinish);
   glFinish();
   PROFILE_END();
}

void GuiCanvas::updateTooltip(S32 cx, S32 cy)
{
   GuiControl* over = mMouseControl;
   if (!over)
      return;
   const U32 now = Platform::getRealMilliseconds();
   if (over == mHoverControl.getObject()) {
      const U32 hoverTime = U32(std::max(over->getTipHoverTime(), 0));
      if (!mHoverPositionSet &&
          (now - mHoverControlStart >= hoverTime || now - mHoverLeftControlTime <= hoverTime)) {
         mHoverPosition.set(cx, cy);
         mHoverPositionSet = true;
      }
      if (mHoverPositionSet)
         mHoverPositionSet = over->renderTooltip(mHoverPosition);
   } else {
      if (mHoverPositionSet) {
         mHoverLeftControlTime = now;
         mHoverPositionSet = false;
      }
      mHoverControl = over;
      mHoverControlStart = now;
   }
}
