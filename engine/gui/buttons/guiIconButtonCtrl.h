#pragma once
// A button drawn with the profile's frame, an icon placed at its left or
// right side (or stretched over it) and a caption placed by a setting.
#include "gui/buttons/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   enum IconLocation
   {
      IconLocLeft = 0,
      IconLocRight = 1,
      IconLocNone = 2,
   };
   enum TextLocation
   {
      TextLocNone = 0,
      TextLocBottom = 1,
      TextLocRight = 2,
      TextLocTop = 3,
      TextLocLeft = 4,
      TextLocCenter = 5,
   };

   GuiIconButtonCtrl();
   ~GuiIconButtonCtrl() override;
   DECLARE_CONOBJECT(GuiIconButtonCtrl);
   static void declareFields();

   void afterFieldsApplied() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   /// Stores the icon's name; while awake the picture loads from it.
   void setBitmap(const char* name);
   const char* getBitmapName() const { return mIconBitmapName; }

protected:
   void renderCaption(Point2I offset, bool iconDrawn, const Point2I& iconSize);

   Point2I mButtonMargin = Point2I(4, 4);
   InternedString mIconBitmapName;
   S32 mIconLocation = IconLocLeft;
   bool mFitBitmapToButton = false;
   S32 mTextLocation = TextLocLeft;
   S32 mTextMargin = 4;
   TextureHandle mTextureNormal;
};
