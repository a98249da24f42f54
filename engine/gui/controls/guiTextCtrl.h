#pragma once
// One line of text in the font and colours of the control's profile; the
// base of the text edits, pop-up menus, windows and other text controls. The
// text may come from a language table by id, may mirror a script global, and
// may size the control to itself.
#include "gui/core/guiControl.h"

class GuiTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum
   {
      MAX_STRING_LENGTH = 1024,
   };

   GuiTextCtrl();
   ~GuiTextCtrl() override;
   DECLARE_CONOBJECT(GuiTextCtrl);
   static void declareFields();

   bool onAdd() override;
   void afterFieldsApplied() override;
   bool onWake() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   /// At most 1,024 bytes of the text, never a character cut in two.
   virtual void setText(const char* text);
   /// The text of the language-table id held by the script global of that name.
   virtual void setTextID(const char* globalName);
   virtual void setTextID(S32 id);

   const char* getText() const { return mText; }
   S32 getMaxLength() const { return mMaxStrLen; }

protected:
   /// The profile's automatic sizing, when it has a font.
   void autoResize();

   InternedString mInitialText;
   InternedString mInitialTextID;
   char mText[MAX_STRING_LENGTH + 1];
   S32 mMaxStrLen = MAX_STRING_LENGTH;

private:
   static bool setTextField(void* object, const char* data);
   static const char* getTextField(void* object, const char* data);
};
