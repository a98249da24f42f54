// The script face of the rich text controls and the markup stripper.
#include "gui/richText/guiMLTextCtrl.h"
#include "gui/richText/stripMLControlChars.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiMLTextCtrlFunctions)

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3, "(string text)Set the text contained in the control.")
{
   // The argument counts of a method include two entries ahead of the script's own arguments, so a
   // count of 3 means one argument, found in argv[2]. The plain function at the end has one such
   // entry and starts at argv[1].
   object->setText(argv[2], Str::length(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2, "Returns the text from the control, including ML.")
{
   return object->getScriptValue();
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4, "(string text, bool reformat)")
{
   object->addText(argv[2], Str::length(argv[2]), Str::toBool(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3,
              "(int newPos)Offset in characters to set cursor's position to.")
{
   return object->setCursorPosition(Str::toInt(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3, "(int tagID)Scroll down to a specified tag.")
{
   // The number is parsed as signed and then reinterpreted as unsigned, so a script passing -1
   // asks for tag 4294967295.
   object->scrollToTag(U32(Str::toInt(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2, "Scroll to the top of the text.")
{
   object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2,
              "() Scrolls the enclosing GuiScrollCtrl to the end of the text.")
{
   object->scrollToBottom();
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2,
              "forces the text control to reflow the text after new text is added, possibly resizing the control.")
{
   // A control that is not awake keeps its layout as it is: the script gets a console error, not a
   // reflow.
   if (!object->isAwake())
      Con::errorf("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
   else
      object->reflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3,
              "(alpha) Multiplies the opacity of all the text and its shadows, 0 to 1.")
{
   object->setAlpha(Str::toFloat(argv[2]));
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2,
                "(string val)Strip QuessaML control characters from the specified string, returning a 'clean' "
                "version.")
{
   // The script's answer keeps its 63 bytes; cut on a character boundary.
   const std::string clean = stripMLControlChars(argv[1], 63);
   // 64 bytes are the 63 the stripper may keep plus the terminating zero. The two numbers must
   // change together, because the copy below is given no limit of its own. The text has to be
   // copied at all because the string it comes from ends with this function.
   char* out = Con::getReturnBuffer(64);
   Str::copy(out, clean.c_str());
   return out;
}
