#pragma once
// A plain container that draws its children and nothing of its own.
#include "gui/core/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBackgroundCtrl() = default;
   DECLARE_CONOBJECT(GuiBackgroundCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
};
