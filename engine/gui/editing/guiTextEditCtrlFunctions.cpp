// The script face of the text edits and sliders.
#include "gui/editing/guiSliderCtrl.h"
#include "gui/editing/guiTextEditCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Gives scripts a thin layer over the text edit and the slider: each method passes its call to the
// object, and what the call does to cursor, selection or text is decided there.
DefineConsoleLibrary(guiTextEditCtrlFunctions)

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2, "textEditCtrl.getText()")
{
   // The UTF-8 copy lives only inside this method, so the bytes move to a script return buffer. It
   // is one byte longer than the text, for the closing zero written below.
   const std::string text = object->getTextUTF8();
   char* out = Con::getReturnBuffer(text.size() + 1);
   Str::copyN(out, text.c_str(), text.size());
   out[text.size()] = 0;
   return out;
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2, "textEditCtrl.getCursorPos()")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3, "textEditCtrl.setCursorPos( newPos )")
{
   object->setCursorPos(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "textEditCtrl.selectAllText()")
{
   object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "textEditCtrl.forceValidateText()")
{
   object->forceValidateText();
}

ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2, "Get the position of the slider.")
{
   return object->getValue();
}
