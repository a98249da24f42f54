#pragma once
// A text edit holding a number, with an up/down arrow box at its right end
// that steps the number (faster the longer an arrow is held); dragging the
// mouse above or below the box also changes the number.
#include "gui/editing/guiTextEditCtrl.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   enum TextAreaHit
   {
      None = 0,
      TextArea = 1,
      ArrowUp = 2,
      ArrowDown = 3,
   };

   GuiTextEditSliderCtrl();
   ~GuiTextEditSliderCtrl() override;
   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);
   static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void setText(const char* text) override;

   /// Clamps to the range and shows the number in the format.
   void setValue();
   F32 getValue() const { return mValue; }
   F32 getMulInc() const { return mMulInc; }
   S32 getTextAreaHit() const { return mTextAreaHit; }

   /// The format when it holds exactly one float conversion (and any
   /// number of "%%"), else "%3.2f": the field is script text.
   static const char* safeFormat(const char* format);

private:
   Point2F mRange = Point2F(0.0f, 1.0f);
   F32 mIncAmount = 1.0f;
   F32 mValue = 0.0f;
   F32 mIncCounter = 0.0f;
   F32 mMulInc = 0.0f;
   InternedString mFormat;
   U32 mMouseDownTime = 0;
   S32 mTextAreaHit = None;
};
