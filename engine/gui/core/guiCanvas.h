#pragma once
// The root of the control tree and the program's one window. Its children
// are the content control (the bottom-most) and the dialogs pushed above it by
// layer; every one of them covers the whole window. The canvas draws a full
// frame on each call of renderFrame, routes the platform's input events to
// the controls (focus, mouse capture, the control under the cursor,
// accelerator keys, Tab) and draws the cursor and tooltips.
#include <vector>

#include "gui/core/guiControl.h"
#include "gui/core/guiCursor.h"
#include "sim/simDictionary.h"

class GuiCanvas : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct AccKeyMap
   {
      SimObjectPtr<GuiControl> control;
      U32 index = 0;
      U32 keyCode = 0;
      /// Shift, Ctrl and Alt pairs, both bits of a pair set when either is.
      U32 modifier = 0;
   };

   GuiCanvas();
   ~GuiCanvas() override;
   DECLARE_CONOBJECT(GuiCanvas);

   /// What a canvas needs before it is made: this game's single-instance
   /// guard and the window on an active display device. False when either is
   /// refused; "$Canvas::failReason" then says which ("instanceGuard" or
   /// "noDisplay", and "" once both are had). A refused guard also asks the
   /// program to quit when `quitWhenGuarded`.
   static bool openWindow(const char* title, bool quitWhenGuarded);

   void setFirstResponderControl(GuiControl* firstResponder) override;
   /// No control has the keyboard afterwards; the one that had it is told
   /// it lost it.
   void dropFirstResponder();

   // ---- Content, dialogs and the frame ----
   virtual void findMouseControl(const GuiEvent& event);
   virtual void refreshMouseControl();
   virtual void renderFrame(bool preRenderOnly, bool bufferSwap = true);
   virtual void paint();
   virtual void addUpdateRegion(Point2I position, Point2I extent);
   virtual void resetUpdateRegions();
   virtual RectI buildUpdateUnion();
   virtual void swapBuffers();
   virtual void setContentControl(GuiControl* control);
   virtual GuiControl* getContentControl();
   virtual void pushDialogControl(GuiControl* control, S32 layer = 0);
   virtual void popDialogControl(GuiControl* control = nullptr);
   virtual void popDialogLayer(S32 layer = 0);
   virtual void setRenderFront(bool front) { mRenderFront = front; }
   virtual void setDefaultCursor(GuiCursor* cursor) { mDefaultCursor = cursor; }
   /// Draws the frame once more into the back buffer without showing it, for
   /// a screen shot to read there what the window shows: a double-buffered
   /// window need not keep its picture in the front buffer after the swap (a
   /// compositor or a software renderer drops it). False, with nothing
   /// drawn, while the canvas draws to the front buffer itself.
   bool drawUnshownFrame();
   GuiCursor* getDefaultCursor() const { return mDefaultCursor; }

   // ---- Input ----
   virtual bool isCursorEnabled() { return mCursorEnabled; }
   virtual void setCursorEnabled(bool enabled);
   virtual void setCursorPosition(const Point2I& point);
   virtual Point2I getCursorPosition() { return Point2I(S32(mCursorPt.x), S32(mCursorPt.y)); }
   virtual void setCursorShown(bool shown) { mShowCursor = shown; }
   virtual bool isCursorShown() { return mShowCursor; }
   virtual bool processInputEvent(const InputEvent* event);
   virtual void processMouseMoveEvent(const MouseMoveEvent* event);
   virtual void mouseLock(GuiControl* lockingControl);
   virtual void mouseUnlock(GuiControl* lockingControl);
   virtual GuiControl* getMouseOverControl() { return mMouseControl; }
   virtual GuiControl* getMouseLockedControl() { return mMouseCapturedControl; }
   virtual bool isLeftMouseDown() { return mLeftMouseDown; }
   virtual bool isRightMouseDown() { return mRightMouseDown; }
   virtual void checkLockMouseMove(const GuiEvent& event);
   virtual void rootMouseUp(const GuiEvent& event);
   virtual void rootMouseDown(const GuiEvent& event);
   virtual void rootMouseMove(const GuiEvent& event);
   virtual void rootMouseDragged(const GuiEvent& event);
   virtual void rootRightMouseDown(const GuiEvent& event);
   virtual void rootRightMouseUp(const GuiEvent& event);
   virtual void rootRightMouseDragged(const GuiEvent& event);
   virtual void rootMiddleMouseDown(const GuiEvent& event);
   virtual void rootMiddleMouseUp(const GuiEvent& event);
   virtual void rootMiddleMouseDragged(const GuiEvent& event);
   virtual void rootMouseWheelUp(const GuiEvent& event);
   virtual void rootMouseWheelDown(const GuiEvent& event);
   virtual bool tabNext();
   virtual bool tabPrev();
   virtual void addAcceleratorKey(GuiControl* control, U32 index, U32 keyCode, U32 modifier);

   const std::vector<AccKeyMap>& getAcceleratorMap() const { return mAcceleratorMap; }
   const GuiEvent& getLastEvent() const { return mLastEvent; }
   F32 getMouseSensitivity() const { return mMouseSensitivity; }
   void setMouseSensitivity(F32 value) { mMouseSensitivity = value; }
   bool isRenderFront() const { return mRenderFront; }
   GuiControl* getHoverControl() const { return mHoverControl; }

   // ---- Deletion while handlers run ----
   /// Deletes the control once no GUI pass is running (at once when none
   /// is). A control that holds the mouse capture releases it first.
   static void deleteWhenSafe(GuiControl* control);
   /// A GUI pass (input dispatch, frame, wake walk, content swap): controls
   /// queued by deleteWhenSafe while any pass runs are deleted when the
   /// outermost ends, and objects that script deletes meanwhile stay
   /// allocated (unregistered) until then.
   class DeferDeletes
   {
   public:
      DeferDeletes();
      ~DeferDeletes();
      DeferDeletes(const DeferDeletes&) = delete;
      DeferDeletes& operator=(const DeferDeletes&) = delete;

   private:
      Sim::DeleteGuard mScriptDeletes;
   };

private:
   /// Keeps every top-level child sized to the window.
   void maintainSizing();
   void rebuildAcceleratorMap(bool allChildren);
   void dispatchMove(const GuiEvent& event);
   void updateTooltip(S32 cx, S32 cy);

   RectI mOlderUpdateRect;
   RectI mOldUpdateRect;
   RectI mCurUpdateRect;
   F32 mMouseSensitivity = 1.0f;
   bool mCursorEnabled = true;
   bool mShowCursor = true;
   bool mRenderFront = false;
   /// Set while a frame is drawn for a screen shot: it is not shown.
   bool mHoldSwap = false;
   Point2F mCursorPt = Point2F(0.0f, 0.0f);
   Point2I mLastCursorPt = Point2I(0, 0);
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLastCursor;
   bool mLastCursorEnabled = false;
   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   bool mMouseControlClicked = false;
   bool mLeftMouseDown = false;
   bool mRightMouseDown = false;
   bool mMiddleMouseDown = false;
   GuiEvent mLastEvent;
   U8 mLastMouseClickCount = 0;
   U32 mLastMouseDownTime = 0;
   bool mLeftMouseLast = false;
   std::vector<AccKeyMap> mAcceleratorMap;
   SimObjectPtr<GuiControl> mHoverControl;
   U32 mHoverControlStart = 0;
   Point2I mHoverPosition = Point2I(0, 0);
   bool mHoverPositionSet = false;
   U32 mHoverLeftControlTime = 0;
};

/// The one canvas: set by createCanvas, cleared when the canvas goes.
extern GuiCanvas* Canvas;
