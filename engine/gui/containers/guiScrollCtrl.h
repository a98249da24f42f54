#pragma once
// A window onto a larger child: the first child is the scrolled content, and
// the control shows it through an area of its own size with a vertical and a
// horizontal bar cut from the profile's bitmap array. Scrolling moves the
// children; lists, trees and text views inside one ask it to keep a cell, a
// line or an item in view.
#include "gui/core/guiControl.h"

class GuiScrollCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum BarBehavior
   {
      ScrollBarAlwaysOn = 0,
      ScrollBarAlwaysOff = 1,
      ScrollBarDynamic = 2,
   };
   enum ScrollPart
   {
      ArrowUp = 0,
      ArrowDown = 1,
      ArrowLeft = 2,
      ArrowRight = 3,
      PageUp = 4,
      PageDown = 5,
      PageLeft = 6,
      PageRight = 7,
      ThumbVertical = 8,
      ThumbHorizontal = 9,
      Nowhere = 10,
   };
   /// The pieces a skin must hold; with fewer the bars are drawn flat.
   static constexpr S32 kBarPieceCount = 37;
   /// How far the pointer may leave the track while a thumb is dragged.
   static constexpr S32 kThumbDragSlack = 130;

   GuiScrollCtrl();
   ~GuiScrollCtrl() override;
   DECLARE_CONOBJECT(GuiScrollCtrl);
   static void declareFields();

   using GuiControl::addObject;
   void addObject(SimObject* object) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Copies the first child's position and extent; false without children.
   virtual bool measureContent();
   virtual void layoutBarParts();
   virtual void drawVerticalBar(Point2I offset);
   virtual void drawHorizontalBar(Point2I offset);
   virtual void drawCorner(Point2I offset);

   // ---- Scrolling, in local coordinates ----
   void scrollTo(S32 x, S32 y);
   void scrollBy(S32 dx, S32 dy) { scrollTo(mScrollPos.x + dx, mScrollPos.y + dy); }
   void scrollByPart(ScrollPart part);
   void ensureRectVisible(S32 x, S32 y, S32 w, S32 h);
   void computeLayout();
   void layoutThumbs();
   /// The bottom edge of the content lies within the visible area.
   bool showsContentBottom() const { return mChildPos.y + mChildExt.y <= mContentPos.y + mContentExt.y; }
   ScrollPart hitTestPart(const Point2I& localPoint) const;

   const Point2I& getScrollPosition() const { return mScrollPos; }
   const Point2I& getContentPos() const { return mContentPos; }
   const Point2I& getContentExtent() const { return mContentExt; }
   bool isHBarShown() const { return mHBarShown; }
   bool isVBarShown() const { return mVBarShown; }
   bool isHBarActive() const { return mHBarActive; }
   bool isVBarActive() const { return mVBarActive; }
   S32 getBarThickness() const { return mBarThickness; }
   S32 getArrowLength() const { return mArrowLength; }
   S32 getVThumbPos() const { return mVThumbPos; }
   S32 getVThumbLength() const { return mVThumbLength; }
   S32 getHThumbPos() const { return mHThumbPos; }
   S32 getHThumbLength() const { return mHThumbLength; }
   const RectI& getVTrackRect() const { return mVTrackRect; }
   const RectI& getHTrackRect() const { return mHTrackRect; }
   const RectI& getUpArrowRect() const { return mUpArrowRect; }
   const RectI& getDownArrowRect() const { return mDownArrowRect; }
   const RectI& getLeftArrowRect() const { return mLeftArrowRect; }
   const RectI& getRightArrowRect() const { return mRightArrowRect; }
   ScrollPart getActivePart() const { return mActivePart; }
   bool isPressed() const { return mPressed; }

protected:
   /// The profile's border thickness, 1 without a profile.
   S32 borderWidth() const;
   /// The skin's pieces, read from the profile each time (a deleted or
   /// replaced profile leaves nothing behind here); null without a full skin.
   const RectI* barPieces() const;
   bool hasSkin() const { return barPieces() != nullptr; }
   /// One piece of the skin at a point, or stretched into a rectangle.
   void drawPiece(S32 piece, const Point2I& at);
   void drawPieceStretched(S32 piece, const RectI& dest);
   /// Draws a thumb from `pen` along its bar: the leading end (piece
   /// `first`, or the pressed piece after it), the middle stretched up to
   /// the trailing end, which ends at `thumbEnd`; gives the pen's place
   /// along the bar after it.
   S32 drawThumb(Point2I pen, bool vertical, S32 first, bool pressed, S32 thumbEnd);
   /// The bars of a profile without a full skin: flat rectangles.
   void drawFlatVerticalBar(Point2I offset);
   void drawFlatHorizontalBar(Point2I offset);
   bool isPressed(ScrollPart part) const { return mPressed && mActivePart == part; }
   bool scrollWheel(const GuiEvent& event, bool up);

   // Persistent fields.
   bool mWillFirstRespond = true;
   S32 mForceHScrollBar = ScrollBarAlwaysOn;
   S32 mForceVScrollBar = ScrollBarAlwaysOn;
   bool mUseConstantHeightThumb = false;
   Point2I mChildMargin = Point2I(0, 0);

   // The skin's texture and metrics, taken on wake.
   TextureHandle mBarTexture;
   S32 mBarThickness = 16;
   S32 mArrowLength = 16;
   S32 mMinThumbLength = 16;

   bool mHBarActive = false;
   bool mVBarActive = false;
   bool mHBarShown = false;
   bool mVBarShown = false;

   Point2I mContentPos = Point2I(0, 0);
   Point2I mContentExt = Point2I(0, 0);
   Point2I mChildPos = Point2I(0, 0);
   Point2I mChildExt = Point2I(0, 0);
   Point2I mScrollPos = Point2I(0, 0);

   Point2I mDragStartScroll = Point2I(0, 0);
   S32 mThumbGrabOffset = 0;
   U32 mNextRepeatTime = 0;

   S32 mHThumbLength = 0;
   S32 mHThumbPos = 0;
   S32 mVThumbLength = 0;
   S32 mVThumbPos = 0;

   RectI mUpArrowRect = RectI(0, 0, 0, 0);
   RectI mDownArrowRect = RectI(0, 0, 0, 0);
   RectI mLeftArrowRect = RectI(0, 0, 0, 0);
   RectI mRightArrowRect = RectI(0, 0, 0, 0);
   RectI mHTrackRect = RectI(0, 0, 0, 0);
   RectI mVTrackRect = RectI(0, 0, 0, 0);

   bool mPressed = false;
   ScrollPart mActivePart = Nowhere;
};
