#pragma once
// A bitmap file shown in a control, stretched over it or tiled from a
// scrollable offset; mouse presses are reported to script.
#include "gui/core/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBitmapCtrl();
   ~GuiBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapCtrl);
   static void declareFields();

   void afterFieldsApplied() override;
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;

   /// Loads the bitmap (an empty name lets it go); with `resize` the control
   /// takes the bitmap's size.
   void setBitmap(const char* name, bool resize = false);
   void setBitmap(const TextureHandle& handle, bool resize = false);
   /// The tiling offset: (x, y) plus half the bitmap, each remainder of 256.
   void setValue(S32 x, S32 y);

   const char* getBitmapName() const { return mBitmapName; }
   const Point2I& getStartPoint() const { return mStartPoint; }
   bool getWrap() const { return mWrap; }

protected:
   /// The bitmap's own size (0 0 without one).
   Point2I bitmapSize() const;

   InternedString mBitmapName;
   TextureHandle mTextureHandle;
   Point2I mStartPoint = Point2I(0, 0);
   bool mWrap = false;

private:
   static bool setBitmapField(void* object, const char* data);
   static const char* getBitmapField(void* object, const char* data);
};
