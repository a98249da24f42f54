#pragma once
// The second drop-down list class: the same entries, drawing, list and keys
// as GuiPopUpMenuCtrl, with its own list and background classes; choosing
// an unknown id from script always raises "onCancel".
#include "gui/menus/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   GuiPopUpMenuCtrlEx();
   ~GuiPopUpMenuCtrlEx() override;
   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);

   void createListControls() override;
   /// Chooses the first entry with the id, always notifying.
   void setSelectedAlwaysNotify(S32 id);
};
