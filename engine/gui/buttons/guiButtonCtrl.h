#pragma once
// The plain push button drawn from its profile: a filled border, or a
// nine-piece bitmap skin when the profile's bitmap array holds four states.
#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiButtonCtrl();
   ~GuiButtonCtrl() override;
   DECLARE_CONOBJECT(GuiButtonCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;

   bool usesBitmapSkin() const { return mUseBitmapSkin; }

protected:
   bool mUseBitmapSkin = false;
};
