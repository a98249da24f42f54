#pragma once
// A bitmap button that writes its caption over its picture.
#include "gui/buttons/guiBitmapButtonCtrl.h"

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   typedef GuiBitmapButtonCtrl Parent;

public:
   GuiBitmapButtonTextCtrl();
   ~GuiBitmapButtonTextCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
};
