#pragma once
// Stands where a video control once was: it plays nothing and reads done
// from the start, so scripts waiting for the end of a clip move on at once.
#include "gui/core/guiControl.h"

class GuiAviBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiAviBitmapCtrl() = default;
   ~GuiAviBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiAviBitmapCtrl);
   static void declareFields();

protected:
   bool mDone = true;
};
