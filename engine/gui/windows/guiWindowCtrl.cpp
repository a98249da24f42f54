/*
 * Draws a framed window from the bitmap pieces of its profile and turns presses on its title bar,
 * buttons and edges into moving, resizing, closing, minimizing and maximizing. Waking fetches the
 * pieces and derives the title bar height, the grips and the button rectangles from them, so
 * drawing and hit tests depend on a successful wake. A press records the starting bounds and picks
 * an action, drags apply it, and the release carries out a button's action. Minimizing and
 * maximizing share one set of saved bounds. Keyboard focus stays among the window's own controls,
 * while Ctrl+Tab moves between sibling windows.
 */
#include "gui/windows/guiWindowCtrl.h"

#include <algorithm>

#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "platform/event.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiWindowCtrl);

namespace
{
// Each value is the index in mPieces where a group starts. For a button the first piece is the
// normal picture and the next the pressed one, so a pressed close button is piece 1 and a pressed
// restore button piece 7. A title group holds the left end, the right end and the stretched
// middle, in that order. The edges and bottom corners are single pieces.
enum Piece
{
   CloseButton = 0,
   MaximizeButton = 3,
   RestoreButton = 6,
   MinimizeButton = 9,
   FocusedTitleLeft = 12,
   UnfocusedTitleLeft = 15,
   LeftEdge = 18,
   RightEdge = 19,
   BottomLeft = 20,
   BottomEdge = 21,
   BottomRight = 22,
};

/// The source rectangle shrunk by one pixel at both ends of the stretch, so
/// the texture's filtering never reaches the separator around a piece.
RectI insetAlong(const RectI& source, bool alongX)
{
   // A piece at x 10 that is 8 wide is read from x 11 for 6 pixels; the other axis keeps its full
   // size because it is not stretched.
   if (alongX)
      return RectI(source.point.x + 1, source.point.y, source.extent.x - 2, source.extent.y);
   return RectI(source.point.x, source.point.y + 1, source.extent.x, source.extent.y - 2);
}
}

GuiWindowCtrl::GuiWindowCtrl()
{
   mExtent.set(100, 200);
   mActive = true;
   mCloseCommand = StringTable->insert("", false);
}

GuiWindowCtrl::~GuiWindowCtrl()
{
   mWindowTexture = TextureHandle();
}

void GuiWindowCtrl::declareFields()
{
   Parent::declareFields();
   addField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl));
   addField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl));
   addField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl));
   addField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl));
   addField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl));
   addField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl));
   // minSize limits the dragging of edges; minimizing sets its own smaller size regardless.
   addField("minSize", TypePoint2I, Offset(mMinSize, GuiWindowCtrl));
   addField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl));
}

// ==========================================================================
// Waking and layout
// ==========================================================================
bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // Emptied before anything can fail, since an empty list is what tells positionButtons and
   // onRender that there is no frame to work with.
   mPieces.clear();
   if (profile) {
      mWindowTexture = profile->getTexture();
      if (profile->constructBitmapArray() >= RequiredPieces)
         mPieces = profile->getBitmapArrayRects();
   }
   if (mPieces.size() < U32(RequiredPieces)) {
      // The frame cannot be drawn: the wake fails and the control goes.
      mPieces.clear();
      mWindowTexture = TextureHandle();
      return failWake("a GuiWindowCtrl draws its frame and buttons from its profile's bitmap, cut into " +
                      std::to_string(RequiredPieces) + " pieces or more, and " +
                      (profile ? profile->describeBitmapPieces() : "it has no profile"));
   }
   // The close button's piece sets the scale of the whole frame: a button 20 pixels high gives a
   // title bar of 24 and grips of 12.
   mTitleBarHeight = mPieces[CloseButton].extent.y + 4;
   mRightGripWidth = mTitleBarHeight / 2;
   mBottomGripHeight = mTitleBarHeight / 2;
   // Must come after the pieces are filled, as the button size is read from them.
   positionButtons();

   // The window's place in the Ctrl+Tab cycle: the number of earlier siblings that have a focused
   // control, or -1 when this window has none. With three siblings of which the second has no
   // focus, the numbers are 0, -1 and 1. They are taken at waking, so the reordering done by
   // selectWindow does not disturb the cycle.
   mCycleIndex = -1;
   GuiControl* parent = getParentControl();
   if (parent && mFirstResponder) {
      mCycleIndex = 0;
      for (U32 i = 0; i < parent->childCount() && parent->childAt(i) != this; i++) {
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->childAt(i));
         if (sibling && sibling->getFirstResponder())
            mCycleIndex++;
      }
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   mWindowTexture = TextureHandle();
   Parent::onSleep();
}

// Works out the button rectangles in the window's own coordinates. Drawing, presses and releases
// read these same rectangles, so they must be refreshed whenever the width changes. Before waking
// there are no pieces to measure and the call does nothing.
void GuiWindowCtrl::positionButtons()
{
   if (!mAwake || mPieces.size() < U32(RequiredPieces))
      return;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const Point2I size = mPieces[CloseButton].extent;
   // Two pixels of space between buttons: a button 16 wide gives a step of 18.
   const S32 step = size.x + 2;
   const S32 y = profile->mTextOffset.y;
   S32 closeX, minimizeX, maximizeX;
   if (profile->mAlignment == GuiControlProfile::LeftJustify) {
      // The title reads from the left: the buttons gather at the right end.
      closeX = mExtent.x - profile->mTextOffset.x - size.x;
      // From the right end the order is close, maximize, minimize. In a window 200 wide with a
      // text offset of 4 and buttons of 16, they start at 180, 162 and 144.
      maximizeX = closeX - step;
      minimizeX = maximizeX - step;
   } else {
      // For the other alignments the buttons start from the left as close, minimize, maximize:
      // with the same offset and size, at 4, 22 and 40.
      closeX = profile->mTextOffset.x;
      minimizeX = closeX + step;
      maximizeX = minimizeX + step;
   }
   mCloseRect = RectI(Point2I(closeX, y), size);
   mMinimizeRect = RectI(Point2I(minimizeX, y), size);
   mMaximizeRect = RectI(Point2I(maximizeX, y), size);
}

void GuiWindowCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   // The left-justified layout measures from the right edge, so this has to follow the parent's
   // change of extent.
   positionButtons();
}

// Fills the cursor slots by name and tells whether all five are there. A filled slot is not
// searched again, while an empty one is retried on the next call, so cursors created later are
// still picked up.
bool GuiWindowCtrl::findCursors()
{
   auto lookUp = [](SimObjectPtr<GuiCursor>& slot, const char* name) {
      if (!slot) {
         GuiCursor* cursor = nullptr;
         if (Sim::findObject(name, cursor))
            slot = cursor;
      }
      return bool(slot);
   };
   // The results are kept apart rather than chained with &&, so one missing cursor does not stop
   // the search for the others.
   const bool a = lookUp(mDefaultCursor, "DefaultCursor");
   const bool b = lookUp(mLeftRightCursor, "LeftRightCursor");
   const bool c = lookUp(mUpDownCursor, "UpDownCursor");
   const bool d = lookUp(mNWSECursor, "NWSECursor");
   const bool e = lookUp(mNESWCursor, "NESWCursor");
   return a && b && c && d && e;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   GuiCanvas* root = getRoot();
   // Without a frame the window still shows its children, unless it is minimized.
   if (!profile || mPieces.size() < U32(RequiredPieces)) {
      if (!mMinimized)
         renderChildControls(offset, updateRect);
      return;
   }
   const RectI* p = mPieces.address();

   GuiControl* responder = root ? root->getFirstResponder() : nullptr;
   // The window looks focused when one of its controls holds the keyboard focus, and also when
   // nothing on the canvas does.
   const bool focused = !responder || controlIsChild(responder);
   const S32 title = focused ? FocusedTitleLeft : UnfocusedTitleLeft;
   const S32 w = mExtent.x, h = mExtent.y;
   // Pieces lie at a distance from the corner that the extent sets.
   auto at = [&](S32 dx, S32 dy) { return offset + Point2I(dx, dy); };

   // The client area, inside the edges and below the title bar.
   const Point2I clientStart = at(p[LeftEdge].extent.x, p[title + 2].extent.y);
   // In a window of 200 by 150 with side and bottom edges of 4 and a title bar of 24, the client
   // area starts at (4, 24) and measures 192 by 122.
   const Point2I clientEnd = at(w - p[RightEdge].extent.x, h - p[BottomEdge].extent.y);
   const RectI client(clientStart, clientEnd - clientStart);
   // A window smaller than its own frame has no client area to fill.
   if (client.isValidRect())
      xglDrawRectFill(client, profile->mFillColor);

   // The frame.
   const XglTexture texture = xglTextureOf(mWindowTexture);
   xglResetModulationColor();
   xglDrawBitmapRegion(texture, offset, p[title]);
   xglDrawBitmapRegion(texture, at(w - p[title + 1].extent.x, 0), p[title + 1]);
   // The corners keep their natural size and only the middle stretches: with ends of 12 each, a
   // window 200 wide leaves 176 for it.
   xglDrawBitmapRegionStretched(texture,
                                RectI(at(p[title].extent.x, 0), Point2I(w - p[title].extent.x - p[title + 1].extent.x,
                                                                        p[title + 2].extent.y)),
                                insetAlong(p[title + 2], true));
   // The side edges run from below the title corner to above the bottom corner, so they never
   // overlap the corner pieces.
   xglDrawBitmapRegionStretched(texture,
                                RectI(at(0, p[title].extent.y),
                                      Point2I(p[LeftEdge].extent.x, h - p[title].extent.y - p[BottomLeft].extent.y)),
                                insetAlong(p[LeftEdge], false));
   xglDrawBitmapRegionStretched(texture,
                                RectI(at(w - p[RightEdge].extent.x, p[title + 1].extent.y),
                                      Point2I(p[RightEdge].extent.x,
                                              h - p[title + 1].extent.y - p[BottomRight].extent.y)),
                                insetAlong(p[RightEdge], false));
   xglDrawBitmapRegion(texture, at(0, h - p[BottomLeft].extent.y), p[BottomLeft]);
   xglDrawBitmapRegion(texture, at(w - p[BottomRight].extent.x, h - p[BottomRight].extent.y), p[BottomRight]);
   xglDrawBitmapRegionStretched(texture,
                                RectI(at(p[BottomLeft].extent.x, h - p[BottomEdge].extent.y),
                                      Point2I(w - p[BottomLeft].extent.x - p[BottomRight].extent.x,
                                              p[BottomEdge].extent.y)),
                                insetAlong(p[BottomEdge], true));

   // The title.
   if (GFont* font = profile->getFont()) {
      // Alignment works within the client width, and the shift is added to the profile's text
      // offset. A text of 60 in a client width of 192 moves by 132 when right-justified and by 66
      // when centred. A text that does not fit is not shifted, so its beginning stays in place.
      const S32 clientWidth = client.extent.x;
      const S32 textWidth = S32(font->measureText(mText));
      S32 shift = 0;
      if (textWidth < clientWidth) {
         if (profile->mAlignment == GuiControlProfile::RightJustify)
            shift = clientWidth - textWidth;
         else if (profile->mAlignment == GuiControlProfile::CenterJustify)
            shift = (clientWidth - textWidth) / 2;
      }
      xglSetModulationColor(profile->fontColor().toColorF());
      xglDrawText(font, offset + profile->mTextOffset + Point2I(shift, 0), mText, profile->mFontColors, 9);
      // Back to neutral, or the buttons drawn next would be tinted with the font colour.
      xglResetModulationColor();
   }

   // The buttons, by state and by whether the cursor is over them.
   const Point2I cursor = root ? globalToLocalCoord(root->getCursorPosition()) : Point2I(-1, -1);
   if (mCanClose) {
      // The pressed picture shows only while the cursor is over the button. Sliding off shows it
      // released, which matches onMouseUp, where a release outside the button does nothing.
      const bool pressed = mClosePressed && mCloseRect.pointInRect(cursor);
      xglDrawBitmapRegion(texture, offset + mCloseRect.point, p[pressed ? CloseButton + 1 : CloseButton]);
   }
   if (mCanMaximize) {
      // A maximized window offers the restore picture here, since the same button then undoes the
      // maximizing. Away from the cursor the button is drawn unpressed even while it is held.
      S32 piece;
      if (mMaximizeRect.pointInRect(cursor)) {
         if (mMaximized)
            piece = mMaximizePressed ? RestoreButton + 1 : RestoreButton;
         else
            piece = mMaximizePressed ? MaximizeButton + 1 : MaximizeButton;
      } else
         piece = mMaximized ? RestoreButton : MaximizeButton;
      xglDrawBitmapRegion(texture, offset + mMaximizeRect.point, p[piece]);
   }
   if (mCanMinimize) {
      // Same choice as for maximizing, with the restore picture standing for a minimized window.
      S32 piece;
      if (mMinimizeRect.pointInRect(cursor)) {
         if (mMinimized)
            piece = mMinimizePressed ? RestoreButton + 1 : RestoreButton;
         else
            piece = mMinimizePressed ? MinimizeButton + 1 : MinimizeButton;
      } else
         piece = mMinimized ? RestoreButton : MinimizeButton;
      xglDrawBitmapRegion(texture, offset + mMinimizeRect.point, p[piece]);
   }

   if (!mMinimized)
      renderChildControls(offset, updateRect);
}

// ==========================================================================
// Hits and cursors
// ==========================================================================
GuiControl* GuiWindowCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // A minimized window is its title bar alone.
   if (mMinimized)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

// Picks the resize cursor for the grips along the right and bottom edges. The point is taken in
// the parent's coordinates because mPosition is measured there.
void GuiWindowCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event)
{
   showCursor = true;
   // With any cursor missing, the caller's cursor is left as it was.
   if (!findCursors())
      return;
   GuiControl* parent = getParentControl();
   const Point2I point = parent ? parent->globalToLocalCoord(event.mousePoint) : event.mousePoint;
   const S32 right = mPosition.x + mExtent.x, bottom = mPosition.y + mExtent.y;
   // For a window at x 50, 200 wide, with a grip of 12, this covers x 238 to 249.
   const bool inRight = point.x >= right - mRightGripWidth && point.x < right;
   const bool inBottom = point.y >= bottom - mBottomGripHeight && point.y < bottom;
   // The corner comes first because it also lies in both edge strips. When only one direction can
   // be resized, the corner falls through to that direction's cursor.
   if (inRight && inBottom && mResizeWidth && mResizeHeight)
      cursor = mNWSECursor;
   else if (inBottom && mResizeHeight)
      cursor = mUpDownCursor;
   else if (inRight && mResizeWidth)
      cursor = mLeftRightCursor;
   else
      cursor = nullptr;
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiWindowCtrl::selectWindow()
{
   if (GuiControl* parent = getParentControl())
      parent->reOrder(this);
   // The control that last had the focus in this window gets it back.
   if (GuiControl* responder = mFirstResponder)
      responder->takeFirstResponder();
}

bool GuiWindowCtrl::isMinimized(S32& slot) const
{
   // The slot is written even when the result is false, so callers must check the result before
   // using it. A hidden minimized window reports false, which frees its place for others.
   slot = mMinimizeSlot;
   return mMinimized && mVisible;
}

void GuiWindowCtrl::onMouseDown(const GuiEvent& event)
{
   // A child that hands the press back up reaches this window again while it is still passing the
   // press down; returning here breaks the loop.
   if (mPassingDown)
      return;
   setUpdate();
   // Drags are computed from these starting values and not from the previous drag. A window held
   // at the parent's border therefore picks up the cursor again at the same spot when the cursor
   // comes back.
   mBoundsAtPress = getBounds();
   mPressPoint = event.mousePoint;
   selectWindow();

   mMovingWindow = mResizingWidth = mResizingHeight = false;
   mClosePressed = mMinimizePressed = mMaximizePressed = false;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Below the title bar a press can only resize, and in the corner both directions may be set at
   // once. Inside the title bar the buttons are tried first, and whatever is left over moves the
   // window.
   if (local.y >= mTitleBarHeight) {
      mResizingWidth = mResizeWidth && local.x > mExtent.x - mRightGripWidth;
      mResizingHeight = mResizeHeight && local.y > mExtent.y - mBottomGripHeight;
   } else if (mCanClose && mCloseRect.pointInRect(local))
      mClosePressed = true;
   else if (mCanMaximize && mMaximizeRect.pointInRect(local))
      mMaximizePressed = true;
   else if (mCanMinimize && mMinimizeRect.pointInRect(local))
      mMinimizePressed = true;
   else
      mMovingWindow = mCanMove;

   // The lock keeps the drags and the release coming to this window even when the cursor leaves
   // it. A press that starts no action goes on to the child under it instead.
   if (mMovingWindow || mResizingWidth || mResizingHeight || mClosePressed || mMinimizePressed || mMaximizePressed) {
      mouseLock();
      return;
   }
   GuiControl* hit = findHitControl(local);
   if (hit && hit != this) {
      mPassingDown = true;
      hit->onMouseDown(event);
      mPassingDown = false;
   }
}

void GuiWindowCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   GuiControl* parent = getParentControl();
   // Without a parent control the canvas sets the limits.
   const Point2I parentExtent = parent ? parent->getExtent() : root->getExtent();
   const Point2I delta = event.mousePoint - mPressPoint;
   Point2I position = mPosition;
   Point2I extent = mExtent;
   if (mMovingWindow) {
      position = mBoundsAtPress.point + delta;
      // In a parent 800 wide, a window of 200 can start anywhere from 0 to 600, so a drag to -30
      // gives 0. For a window wider than the parent the upper limit is negative and the outer max
      // brings it to 0, keeping its top left corner in view.
      position.x = std::max(0, std::min(position.x, parentExtent.x - mExtent.x));
      position.y = std::max(0, std::min(position.y, parentExtent.y - mExtent.y));
   } else if (mClosePressed || mMinimizePressed || mMaximizePressed) {
      // The button's picture depends on where the cursor is, so it is drawn again although nothing
      // moves.
      setUpdate();
      return;
   } else if (mResizingWidth || mResizingHeight) {
      // The parent's extent caps the size first and minSize is applied after it, so minSize wins
      // if the two conflict. From a width of 200 with a minimum of 100, a drag of -180 gives 100
      // rather than 20.
      if (mResizingWidth)
         extent.x = std::max(0, std::max(mMinSize.x, std::min(mBoundsAtPress.extent.x + delta.x, parentExtent.x)));
      if (mResizingHeight)
         extent.y = std::max(0, std::max(mMinSize.y, std::min(mBoundsAtPress.extent.y + delta.y, parentExtent.y)));
   } else
      return;
   // Marks the old area for redrawing, so it has to come before the bounds change.
   root->addUpdateRegion(localToGlobalCoord(Point2I(0, 0)), mExtent);
   resizeControl(position, extent);
}

void GuiWindowCtrl::onMouseUp(const GuiEvent& event)
{
   // The presses are copied and cleared before any action runs, because the close command may
   // delete the window and leave no chance to reset them afterwards.
   const bool closing = mClosePressed, maximizing = mMaximizePressed, minimizing = mMinimizePressed;
   mClosePressed = mMaximizePressed = mMinimizePressed = false;
   mouseUnlock();
   mMovingWindow = mResizingWidth = mResizingHeight = false;

   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Releasing away from the pressed button cancels it; the same holds for the other two.
   if (closing && mCloseRect.pointInRect(local)) {
      // The command often deletes this window: the object stays allocated
      // until the guard ends, and nothing of it is touched after the call.
      Sim::DeleteGuard guard;
      GuiCanvas::DeferDeletes pass;
      // Closing is left entirely to the command: the window does not hide or delete itself.
      if (mCloseCommand && mCloseCommand[0])
         evaluateField(mCloseCommand, "closeCommand");
      return;
   }
   if (maximizing && mMaximizeRect.pointInRect(local)) {
      if (mMaximized) {
         restoreWindow(parent);
         mMaximized = false;
         return;
      }
      // Saving the bounds at this point would record the small title strip as the size to restore.
      if (mMinimized)
         mMinimized = false; // its bounds before minimizing stay saved
      else
         mRestoreBounds = getBounds();
      resizeControl(Point2I(0, 0), parent->getExtent());
      mMaximized = true;
      return;
   }
   if (minimizing && mMinimizeRect.pointInRect(local)) {
      if (mMinimized) {
         restoreWindow(parent);
         mMinimized = false;
         return;
      }
      minimizeWindow(parent);
   }
}

void GuiWindowCtrl::minimizeWindow(GuiControl* parent)
{
   const Point2I parentExtent = parent->getExtent();
   // The parent must have room for one slot: 100 pixels across and, with a title bar of 24, 27
   // down. Otherwise the window stays as it is.
   if (parentExtent.x < 100 || parentExtent.y < mTitleBarHeight + 3)
      return;
   if (mMaximized)
      mMaximized = false; // its bounds before maximizing stay saved
   else
      mRestoreBounds = getBounds();

   // Marks the places taken by visible minimized siblings, so that the lowest free one can be
   // reused.
   bool used[MinimizeSlots] = {};
   for (U32 i = 0; i < parent->childCount() && i < U32(MinimizeSlots); i++) {
      GuiWindowCtrl* window = dynamic_cast<GuiWindowCtrl*>(parent->childAt(i));
      S32 slot = -1;
      if (window && window->isMinimized(slot) && slot >= 0 && slot < MinimizeSlots)
         used[slot] = true;
   }
   // When every slot is taken this ends at MinimizeSlots. The window still gets a position from
   // that number, but the range check above keeps it from marking a slot later.
   S32 slot = 0;
   while (slot < MinimizeSlots && used[slot])
      slot++;
   // A 100-pixel step per slot: as many columns as fit the parent's width,
   // so no slot lands outside it.
   const S32 columns = std::max(1, parentExtent.x / 100);
   // Slots fill the bottom row from the left and then stack upwards. In a parent of 800 by 600
   // with a title bar of 24 there are 8 columns: slot 0 lands at (2, 572) and slot 9, second in
   // the second row, at (102, 546).
   const Point2I position((slot % columns) * 100 + 2,
                          parentExtent.y - (slot / columns + 1) * (mTitleBarHeight + 2) - 2);
   resizeControl(position, Point2I(98, mTitleBarHeight));
   mMinimizeSlot = slot;
   mMinimized = true;
}

// Returns to the saved bounds with their size unchanged. The position is fitted to the parent's
// present extent, which may have changed since: a window of 200 saved at x 700 comes back at 600
// in a parent 800 wide. The callers clear the minimized or maximized flag.
void GuiWindowCtrl::restoreWindow(GuiControl* parent)
{
   const Point2I parentExtent = parent->getExtent();
   Point2I position = mRestoreBounds.point;
   position.x = std::max(0, std::min(position.x, parentExtent.x - mRestoreBounds.extent.x));
   position.y = std::max(0, std::min(position.y, parentExtent.y - mRestoreBounds.extent.y));
   resizeControl(position, mRestoreBounds.extent);
}

// ==========================================================================
// Keys and focus
// ==========================================================================
bool GuiWindowCtrl::onKeyDown(const GuiEvent& event)
{
   // The key is reported as handled and goes no further.
   if (!mVisible || !mActive || !mAwake)
      return true;
   GuiControl* parent = getParentControl();
   // Ctrl+Tab goes to the sibling whose cycle number is one higher and wraps to number 0. With
   // numbers 0, 1 and 2, the window numbered 2 finds no 3 and goes to 0. A window numbered -1
   // looks for 0, so it enters the cycle at its start.
   if (event.keyCode == KEY_TAB && (event.modifier & SI_CTRL) && parent) {
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* first = nullptr;
      for (U32 i = 0; i < parent->childCount(); i++) {
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->childAt(i));
         if (!sibling)
            continue;
         if (!next && sibling->mCycleIndex == mCycleIndex + 1)
            next = sibling;
         if (!first && sibling->mCycleIndex == 0)
            first = sibling;
      }
      // If this window is itself number 0 and has no successor, there is nowhere to go and the key
      // is handled as an ordinary one.
      if (!next && first != this)
         next = first;
      if (next) {
         next->selectWindow();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

GuiControl* GuiWindowCtrl::findNextTabable(GuiControl* current, bool firstCall)
{
   // Tab travels only inside the window holding the focus, and wraps there.
   if (!current || !controlIsChild(current))
      return nullptr;
   // The walk starts afresh here: nothing met outside the window counts.
   (void)firstCall;
   GuiControl* found = Parent::findNextTabable(current, true);
   if (!found)
      found = findFirstTabable();
   // Remembered as the window's focus, so that selectWindow can return to it. It becomes null when
   // the window holds nothing that Tab can reach.
   mFirstResponder = found;
   return found;
}

GuiControl* GuiWindowCtrl::findPrevTabable(GuiControl* current, bool firstCall)
{
   if (!current || !controlIsChild(current))
      return nullptr;
   (void)firstCall;
   // The mirror of findNextTabable: stepping back past the first control wraps to the last one.
   GuiControl* found = Parent::findPrevTabable(current, true);
   if (!found)
      found = findLastTabable(true);
   mFirstResponder = found;
   return found;
}
