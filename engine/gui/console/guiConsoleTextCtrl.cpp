/*
 * Runs its expression as script in onPreRender, keeps the value as text in mResult and draws it in
 * onRender. Sizing follows the evaluation in the same step, so an auto-sized box is fitted to the
 * new value before it is drawn. The script value of the control is the expression, not its result.
 */
#include "gui/console/guiConsoleTextCtrl.h"

#include <string>

#include "script/console.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

GuiConsoleTextCtrl::GuiConsoleTextCtrl() = default;
GuiConsoleTextCtrl::~GuiConsoleTextCtrl() = default;

void GuiConsoleTextCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addField("expression", TypeCaseString, Offset(mConsoleExpression, GuiConsoleTextCtrl));
   endGroup("Misc");
}

void GuiConsoleTextCtrl::setText(const char* expression)
{
   // Null clears the expression, and onPreRender then evaluates nothing.
   mConsoleExpression = expression ? StringTable->insert(expression, true) : nullptr;
   // The local pointer makes sure the reference is dropped from the profile it was added to, even
   // if mProfile changes in between.
   GuiControlProfile* profile = mProfile;
   if (profile)
      profile->incRefCount();
   setUpdate();
   if (profile)
      profile->decRefCount();
}

const char* GuiConsoleTextCtrl::getScriptValue()
{
   return mConsoleExpression;
}

void GuiConsoleTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

bool GuiConsoleTextCtrl::onWake()
{
   return Parent::onWake();
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
}

void GuiConsoleTextCtrl::onPreRender()
{
   if (mConsoleExpression && mConsoleExpression[0]) {
      // The statement itself yields nothing; its value is what it stored.
      evaluateField((std::string("$temp = ") + mConsoleExpression + ";").c_str(), "expression");
      // The expression 1 + 2 runs as "$temp = 1 + 2;". The value is copied at once, since $temp is
      // a script global that other code can overwrite.
      mResult = Con::getVariable("$temp");
      mHasResult = true;
   }
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!mHasResult || !font)
      return;
   Point2I extent = mExtent;
   if (profile->mAutoSizeWidth) {
      // The 4 pixels are a 2 pixel margin on both sides: text 30 wide gives a box of 34, and left,
      // right and centre alignment then all start it at 2.
      extent.x = S32(font->measureText(mResult.c_str())) + 4;
      if (profile->mAutoSizeHeight)
         extent.y = S32(font->getHeight()) + 4;
   } else if (profile->mAutoSizeHeight)
      extent.y = S32(font->getHeight()) + 4;
   if (extent != mExtent)
      resizeControl(mPosition, extent);
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI rect(offset, mExtent);
   xglDrawRectFill(rect, ColorI(255, 255, 255, 255));
   xglDrawRect(rect, ColorI(0, 0, 0, 0));
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (mHasResult && font) {
      const S32 width = S32(font->measureText(mResult.c_str()));
      S32 x = 2;
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         x = mExtent.x - width - 2;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         x = (mExtent.x - width) / 2;
      xglSetModulationColor(profile->fontColor().toColorF());
      xglDrawText(font, Point2I(offset.x + x, offset.y), mResult.c_str(), profile->mFontColors);
   }
   renderChildControls(offset, updateRect);
}
