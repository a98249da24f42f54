#pragma once
// The console's command line: a text edit that completes script names with
// Tab and hands Page Up and Page Down to the scroll control beside it.
#include "gui/editing/guiTextEditCtrl.h"

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   GuiConsoleEditCtrl();
   ~GuiConsoleEditCtrl() override;
   DECLARE_CONOBJECT(GuiConsoleEditCtrl);
   static void declareFields();

   bool onKeyDown(const GuiEvent& event) override;

   GuiControl* getSiblingScroller() const { return mSiblingScroller; }
   bool usesSiblingScroller() const { return mUseSiblingScroller; }

private:
   void tabComplete(bool forward);

   bool mUseSiblingScroller = true;
   SimObjectPtr<GuiControl> mSiblingScroller;
};
