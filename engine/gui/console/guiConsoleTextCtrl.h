#pragma once
// The value of a script expression, evaluated every frame, on a white box.
// For debugging screens: the expression is evaluated as script, so it must
// only ever come from the game's own scripts.
#include <string>

#include "gui/core/guiControl.h"

class GuiConsoleTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiConsoleTextCtrl();
   ~GuiConsoleTextCtrl() override;
   DECLARE_CONOBJECT(GuiConsoleTextCtrl);
   static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   virtual void setText(const char* expression);

   const char* getResult() const { return mHasResult ? mResult.c_str() : nullptr; }

private:
   InternedString mConsoleExpression = nullptr;
   std::string mResult;
   bool mHasResult = false;
};
