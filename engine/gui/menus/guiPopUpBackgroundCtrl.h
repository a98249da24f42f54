#pragma once
// The invisible layer under an open drop-down list that covers the whole
// canvas: a press anywhere off the list closes the list, keeping the row
// already selected as the choice. It reports GuiControl's class
// representation.
#include "gui/core/guiControl.h"

class GuiPopUpMenuBase;
class GuiPopupTextListCtrl;

class GuiPopUpBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* owner = nullptr, GuiPopupTextListCtrl* list = nullptr);
   ~GuiPopUpBackgroundCtrl() override;

   void onMouseDown(const GuiEvent& event) override;

protected:
   SimObjectPtr<GuiPopUpMenuBase> mOwner;
   SimObjectPtr<GuiPopupTextListCtrl> mList;
};

/// The background of GuiPopUpMenuCtrlEx; it behaves exactly like the other.
class GuiPopUpBackgroundCtrlEx : public GuiPopUpBackgroundCtrl
{
public:
   GuiPopUpBackgroundCtrlEx(GuiPopUpMenuBase* owner = nullptr, GuiPopupTextListCtrl* list = nullptr)
      : GuiPopUpBackgroundCtrl(owner, list)
   {
   }
};
