// The script face of the response-curve editor.
#include "editors/controls/guiFilterCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Gives scripts the curve as text and takes it back. The space-separated text from getValue can be
// handed to setValue as a single argument.
DefineConsoleLibrary(guiFilterCtrlFunctions)

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "Return a tuple containing all the values in the filter.")
{
   const std::string text = object->getValueText();
   char* buffer = Con::getReturnBuffer(text.size() + 1);
   Str::copy(buffer, text.c_str());
   return buffer;
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 2 + GuiFilterCtrl::kMaxArgs,
              "(f1, f2, ...)Reset the filter to use the specified points, spread equidistantly across the domain.")
{
   Vector<F32> values;
   // A lone argument is split at white space, so "0 0.5 1" sets three points; this form is not
   // bound by kMaxArgs.
   if (argc == 3) {
      // Tokenizing takes a writable pointer, so a copy is split and not the script's argument.
      std::string text = argv[2];
      for (char* token = Str::tokenize(text.data(), " \t\n"); token; token = Str::tokenize(nullptr, " \t\n"))
         values.push_back(Str::toFloat(token));
   } else
      for (S32 i = 2; i < argc; i++)
         values.push_back(Str::toFloat(argv[i]));
   if (!object->set(values))
      Con::warnf("GuiFilterCtrl::setValue - a filter needs at least two points.");
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "Reset the filtering.")
{
   object->identity();
}
