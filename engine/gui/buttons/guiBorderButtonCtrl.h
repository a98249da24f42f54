#pragma once
// A button that draws only outline frames around its children, in the
// profile's highlight text colour: one while hovered, a double one while
// pressed or on.
#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiBorderButtonCtrl();
   ~GuiBorderButtonCtrl() override;
   DECLARE_CONOBJECT(GuiBorderButtonCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
};
