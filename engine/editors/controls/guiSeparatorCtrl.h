#pragma once
// A bevelled bar that divides a panel, vertical or horizontal; a horizontal
// one may carry a caption at its start.
#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum SeparatorType
   {
      separatorTypeVertical = 0,
      separatorTypeHorizontal = 1,
   };

   GuiSeparatorCtrl();
   DECLARE_CONOBJECT(GuiSeparatorCtrl);
   static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;

protected:
   /// A bar of the profile's bevel frame.
   void renderBar(const RectI& bounds);

   InternedString mText;
   S32 mSeparatorType = separatorTypeVertical;
   S32 mMargin = 2;
   bool mInvisible = false;
   S32 mLeftMargin = 0;
};
