#pragma once
// One page of a tab book: a plain container whose text is its tab's label.
// Keyboard focus travels only among the controls on the page.
#include "gui/controls/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiTabPageCtrl();
   ~GuiTabPageCtrl() override;
   DECLARE_CONOBJECT(GuiTabPageCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;
   GuiControl* findPrevTabable(GuiControl* current, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* current, bool firstCall = true) override;
   GuiControl* findFirstTabable() override;
   GuiControl* findLastTabable(bool firstCall = true) override;
   void setFirstResponderControl(GuiControl* firstResponder) override;
   /// The label changes: the book lays its tabs out again.
   void setText(const char* text) override;

private:
   friend class GuiTabBookCtrl;
   /// Tells the book when the page's focus lands on one of its children,
   /// which hiding the page would take away.
   void noteFocus();
   /// The page's place among the book's tabs, and whether the book holds it
   /// among the pages touched since a selection.
   size_t mTabIndex = 0;
   bool mTouched = false;

   /// A child that hands the press back up must not bring it back down.
   bool mPassingDown = false;
};
