#pragma once
// A line of text that opens a small bubble with the same text, as rich text,
// where it is clicked; the next click anywhere closes the bubble.
#include "gui/controls/guiTextCtrl.h"
#include "sim/simObject.h"

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiBubbleTextCtrl();
   ~GuiBubbleTextCtrl() override;
   DECLARE_CONOBJECT(GuiBubbleTextCtrl);

   void onRemove() override;
   void onMouseDown(const GuiEvent& event) override;

   bool isBubbleShown() const { return mBubbleShown; }
   GuiControl* getBubbleDialog() const { return mBubbleDialog; }
   GuiControl* getBubblePopup() const { return mBubblePopup; }
   GuiControl* getBubbleText() const { return mBubbleText; }

protected:
   void openBubble(const GuiEvent& event);
   void closeBubble();

   bool mBubbleShown = false;
   SimObjectPtr<GuiControl> mBubbleDialog;
   SimObjectPtr<GuiControl> mBubblePopup;
   SimObjectPtr<GuiControl> mBubbleText;
};
