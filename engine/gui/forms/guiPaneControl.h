#pragma once
// A collapsible section: a caption bar above one content child; a click on
// the bar hides the content and shrinks the pane to the bar, another brings
// both back at the size the pane had.
#include "gui/core/guiControl.h"

class GuiPaneControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPaneControl();
   ~GuiPaneControl() override;
   DECLARE_CONOBJECT(GuiPaneControl);
   static void declareFields();

   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// The caption from the language table, through the script global `name`
   /// that holds the string's id.
   virtual void setCaptionID(const char* name);
   virtual void setCaptionID(S32 id);

   void setCollapsed(bool collapse);
   bool isCollapsed() const { return mCollapsed; }
   const char* getCaption() const { return mCaption; }
   const Point2I& getSavedExtent() const { return mSavedExtent; }
   const Point2I& getCaptionPieceSize() const { return mCaptionPieceSize; }
   bool isCaptionHover() const { return mCaptionHover; }
   bool isCaptionPressed() const { return mCaptionPressed; }

protected:
   bool inCaption(const Point2I& canvasPoint) const;

   InternedString mCaption;
   InternedString mCaptionID;
   bool mCollapsable = true;
   bool mBarBehindText = true;

   Point2I mCaptionPieceSize = Point2I(20, 20);
   bool mCollapsed = false;
   Point2I mSavedExtent = Point2I(10, 10);
   bool mCaptionHover = false;
   bool mCaptionPressed = false;
};
