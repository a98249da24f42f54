#pragma once
// A field of colours (a solid colour, hue and brightness bars, a blend square
// or an alpha ramp) with a selector the mouse moves. The colour under the
// selector is read back from the frame just drawn, so what is picked is
// exactly what the player saw.
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiColorPickerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum PickMode
   {
      pPallet = 0,
      pHorizColorRange,
      pVertColorRange,
      pHorizColorBrightnessRange,
      pVertColorBrightnessRange,
      pBlendColorRange,
      pHorizAlphaRange,
      pVertAlphaRange,
      pDropperBackground,
   };

   GuiColorPickerCtrl();
   ~GuiColorPickerCtrl() override;
   DECLARE_CONOBJECT(GuiColorPickerCtrl);
   static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// The base colour in Pallet mode, else the picked one.
   ColorF getValue() const { return mDisplayMode == pPallet ? mBaseColor : mPickColor; }
   void setValue(const ColorF& color) { mBaseColor = color; }
   void setSelectorPos(const Point2I& pos);
   Point2I getSelectorPos() const { return mSelectorPos; }
   void requestColorUpdate() { mUpdateColor = true; }

   bool isMouseOver() const { return mMouseOver; }

protected:
   void runAltCommand();

   ColorF mPickColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF mBaseColor = ColorF(1.0f, 0.0f, 1.0f, 1.0f);
   S32 mDisplayMode = pPallet;
   Point2I mSelectorPos = Point2I(0, 0);
   bool mUpdateColor = false;
   bool mMouseOver = false;
   bool mMouseDown = false;
   bool mActionOnMove = false;
   S32 mSelectorGap = 1;

   static char sValueBuffer[256];
};
