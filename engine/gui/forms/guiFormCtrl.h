#pragma once
// A docked editor panel: a caption bar cut from the profile's bitmap array
// (the caption shortened with "..." when it does not fit), an optional menu
// bar, and exactly one content child. A movable form is dragged by its
// caption bar within its parent.
#include <string>

#include "gui/core/guiControl.h"

class GuiFormCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiFormCtrl();
   ~GuiFormCtrl() override;
   DECLARE_CONOBJECT(GuiFormCtrl);
   static void declareFields();

   bool onAdd() override;
   using GuiControl::addObject;
   void addObject(SimObject* object) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   void setCaption(const char* caption);
   S32 getMenuID() const;
   const char* getCaption() const { return mCaption; }
   bool isCaptionShortened() const { return mCaptionShortened; }
   const char* getShortCaption() const { return mShortCaption.c_str(); }
   const Point2I& getCaptionPieceSize() const { return mCaptionPieceSize; }
   bool isMovingForm() const { return mMovingForm; }
   bool isCaptionHover() const { return mCaptionHover; }

protected:
   /// The children besides the menu bar: one at most.
   U32 contentCount() const;

   InternedString mCaption;
   InternedString mContentLibrary;
   InternedString mContent;
   bool mMovable = false;
   bool mHasMenu = false;

   Point2I mCaptionPieceSize = Point2I(20, 20);
   bool mCaptionShortened = false;
   std::string mShortCaption;
   SimObjectPtr<GuiControl> mMenuBar;
   bool mMovingForm = false;
   Point2I mPressPoint = Point2I(0, 0);
   RectI mBoundsAtPress;
   bool mCaptionHover = false;
   bool mForwardingPress = false;
};
