#pragma once
// A movable, resizable window inside its parent: a title bar with the text
// and close, minimize and maximize buttons, a frame cut from the profile's
// bitmap array, resize strips along the right and bottom edges, Ctrl+Tab
// between sibling windows, and keyboard focus that stays inside it.
#include "gui/controls/guiTextCtrl.h"

class GuiWindowCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   enum
   {
      /// Pieces the frame needs from the profile's bitmap array.
      RequiredPieces = 23,
      /// Minimized windows take slots 0 to 31 along the parent's bottom edge.
      MinimizeSlots = 32,
   };

   GuiWindowCtrl();
   ~GuiWindowCtrl() override;
   DECLARE_CONOBJECT(GuiWindowCtrl);
   static void declareFields();

   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   GuiControl* findPrevTabable(GuiControl* current, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* current, bool firstCall = true) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// On top of its siblings, with the focus back on the control inside it
   /// that last had it.
   void selectWindow();
   /// True when minimized and visible; the slot it sits in.
   bool isMinimized(S32& slot) const;

   bool isMaximized() const { return mMaximized; }
   S32 getMinimizeSlot() const { return mMinimizeSlot; }
   S32 getCycleIndex() const { return mCycleIndex; }
   S32 getTitleBarHeight() const { return mTitleBarHeight; }
   const RectI& getCloseRect() const { return mCloseRect; }
   const RectI& getMinimizeRect() const { return mMinimizeRect; }
   const RectI& getMaximizeRect() const { return mMaximizeRect; }

protected:
   void positionButtons();
   /// Back to the bounds saved before minimizing or maximizing, kept inside
   /// the parent.
   void restoreWindow(GuiControl* parent);
   void minimizeWindow(GuiControl* parent);
   /// The five named cursors; false unless all of them exist.
   bool findCursors();

   bool mResizeWidth = true;
   bool mResizeHeight = true;
   bool mCanMove = true;
   bool mCanClose = true;
   bool mCanMinimize = true;
   bool mCanMaximize = true;
   Point2I mMinSize = Point2I(50, 50);
   InternedString mCloseCommand;

   S32 mTitleBarHeight = 20;
   S32 mRightGripWidth = 10;
   S32 mBottomGripHeight = 10;
   RectI mCloseRect = RectI(80, 2, 16, 16);
   RectI mMinimizeRect = RectI(44, 2, 16, 16);
   RectI mMaximizeRect = RectI(62, 2, 16, 16);

   bool mMovingWindow = false;
   bool mResizingWidth = false;
   bool mResizingHeight = false;
   bool mClosePressed = false;
   bool mMinimizePressed = false;
   bool mMaximizePressed = false;
   Point2I mPressPoint = Point2I(0, 0);
   RectI mBoundsAtPress;

   bool mMinimized = false;
   bool mMaximized = false;
   RectI mRestoreBounds;
   S32 mMinimizeSlot = -1;
   S32 mCycleIndex = -1;

   TextureHandle mWindowTexture;
   Vector<RectI> mPieces;

   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mNWSECursor;
   SimObjectPtr<GuiCursor> mNESWCursor;

private:
   /// A child that hands the press back up must not bring it back down.
   bool mPassingDown = false;
};
