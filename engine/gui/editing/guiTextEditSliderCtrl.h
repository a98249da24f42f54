#pragma once
// A text edit holding a number, with an up/down arrow box at its right end
// that steps the number (faster the longer an arrow is held); dragging the
// mouse above or below the box also changes the number.
#include <string>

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

   /// What became of a format: used as it is, used with its width or
   /// precision held to what a number can show, or refused.
   enum class FormatUse
   {
      Kept,
      Clamped,
      Refused,
   };
   /// The widest field and the most digits a format may ask for. The number
   /// shown is a float: its exact decimal value ends within 149 digits of
   /// the point, so more only adds zeros, and the text shown holds its first
   /// 63 bytes, which a field wider than 256 fills with padding alone, as
   /// one of 256 does.
   static constexpr S32 MaxFormatWidth = 256;
   static constexpr S32 MaxFormatPrecision = 149;
   /// The format when it holds exactly one float conversion (and any
   /// number of "%%"), its width and precision held to the limits above;
   /// else "%3.2f": the field is script text.
   static std::string safeFormat(const char* format, FormatUse* use = nullptr);

private:
   Point2F mRange = Point2F(0.0f, 1.0f);
   F32 mIncAmount = 1.0f;
   F32 mValue = 0.0f;
   F32 mIncCounter = 0.0f;
   F32 mMulInc = 0.0f;
   InternedString mFormat;
   /// The format last checked, and what is used for it (each format is
   /// checked, and reported, once).
   InternedString mCheckedFormat = nullptr;
   std::string mUsedFormat;
   U32 mMouseDownTime = 0;
   S32 mTextAreaHit = None;
};
