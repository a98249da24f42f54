/*
 * Keeps a control's text in a fixed buffer and draws it from there. Text given directly, looked up
 * by language id or read from the mirrored script global all ends in setText, which stores it,
 * resizes the control and writes the global back. Before a frame, onPreRender pulls in a global
 * that script has changed.
 */
#include "gui/controls/guiTextCtrl.h"

#include <algorithm>

#include "base/str.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTextCtrl);

namespace
{
/// Copies at most `limit` bytes of the text, backing off to the start of a
/// character so that no UTF-8 sequence is cut in two.
void copyBounded(char* out, const char* text, U32 limit)
{
   U32 length = 0;
   while (length < limit && text[length])
      length++;
   // Runs only when text was left over. With limit 4, "abc" plus a two-byte character stops inside
   // that character, so length drops to 3 and "abc" is copied.
   if (text[length])
      while (length > 0 && (U8(text[length]) & 0xC0) == 0x80)
         length--;
   Str::copyN(out, text, length);
   out[length] = 0;
}
}

GuiTextCtrl::GuiTextCtrl()
{
   mInitialText = StringTable->insert("", false);
   mInitialTextID = mInitialText;
   mText[0] = 0;
}

GuiTextCtrl::~GuiTextCtrl() = default;

void GuiTextCtrl::declareFields()
{
   Parent::declareFields();
   addAccessorField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextField, &getTextField);
   addField("textID", TypeString, Offset(mInitialTextID, GuiTextCtrl));
   addField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl));
}

bool GuiTextCtrl::setTextField(void* object, const char* data)
{
   static_cast<GuiTextCtrl*>(object)->setText(data);
   return true;
}

const char* GuiTextCtrl::getTextField(void* object, const char*)
{
   return static_cast<GuiTextCtrl*>(object)->mText;
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   copyBounded(mText, mInitialText ? mInitialText : "", MAX_STRING_LENGTH);
   return true;
}

void GuiTextCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   else
      setText(mInitialText);
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The id is applied first, so a mirrored global, when there is one, overrides its text.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   if (const char* value = getVariable()) {
      char cut[MAX_STRING_LENGTH + 1];
      // Clamps maxLength to what the buffer holds: 5000 gives 1024 and -3 gives 0.
      copyBounded(cut, value, U32(std::max(0, std::min<S32>(mMaxStrLen, MAX_STRING_LENGTH))));
      setScriptValue(cut);
   }
   autoResize();
   return true;
}

void GuiTextCtrl::setText(const char* text)
{
   // Text set before the control has a profile is kept; only the sizing,
   // which needs the profile's font, waits for the wake.
   if (text)
      copyBounded(mText, text, MAX_STRING_LENGTH);
   else
      mText[MAX_STRING_LENGTH] = 0;
   // The extra reference keeps this profile alive through the calls below, and the local pointer
   // ensures the same object is released even if mProfile changes meanwhile.
   GuiControlProfile* profile = mProfile;
   if (profile)
      profile->incRefCount();
   autoResize();
   // Passes on the stored copy, already cut to size, so that onPreRender finds global and text
   // equal.
   setVariable(mText);
   setUpdate();
   if (profile)
      profile->decRefCount();
}

void GuiTextCtrl::setTextID(const char* globalName)
{
   const S32 id = Con::getIntVariable(globalName, -1);
   // -1 doubles as the default for an unset global; text and stored name then stay as they were.
   if (id == -1)
      return;
   mInitialTextID = fieldText(globalName);
   setTextID(id);
}

void GuiTextCtrl::setTextID(S32 id)
{
   if (const char* text = getLangString(id))
      setText(text);
}

void GuiTextCtrl::autoResize()
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font)
      return;
   // Starts from the current extent so an axis without automatic sizing keeps its size. A font
   // height of 14 gives a control 18 high.
   Point2I extent = mExtent;
   if (profile->mAutoSizeWidth) {
      extent.x = S32(font->measureText(mText));
      if (profile->mAutoSizeHeight)
         extent.y = S32(font->getHeight()) + 4;
   } else if (profile->mAutoSizeHeight)
      extent.y = S32(font->getHeight()) + 4;
   else
      return;
   resizeControl(mPosition, extent);
}

void GuiTextCtrl::onPreRender()
{
   const char* value = getVariable();
   // An empty global is ignored here, so clearing it from script does not blank the text.
   if (value && value[0] && Str::compare(value, mText) != 0)
      setText(value);
}

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (GuiControlProfile* profile = mProfile) {
      xglSetModulationColor(profile->fontColor().toColorF());
      renderJustifiedText(offset, mExtent, mText);
   }
   renderChildControls(offset, updateRect);
}

const char* GuiTextCtrl::getScriptValue()
{
   return mText;
}

void GuiTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}
