#pragma once
// The square button of a tool palette: a centred icon over a lowered picture
// while pressed or on and a hover picture while hovered. A radio button by
// default, so one tool of a palette is on at a time.
#include "gui/buttons/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiToolboxButtonCtrl();
   ~GuiToolboxButtonCtrl() override;
   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);
   static void declareFields();

   void afterFieldsApplied() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   // Each stores its name; while awake the picture loads from it.
   void setNormalBitmap(const char* name);
   void setLoweredBitmap(const char* name);
   void setHoverBitmap(const char* name);

protected:
   /// Stores the name in `field` and, while awake, loads `texture` from it.
   void setPicture(InternedString& field, TextureHandle& texture, const char* name);

   InternedString mNormalBitmapName;
   InternedString mLoweredBitmapName;
   InternedString mHoverBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureLowered;
   TextureHandle mTextureHover;
};
