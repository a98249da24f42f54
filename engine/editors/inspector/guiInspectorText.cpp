/*
 * Builds printf-style text of whatever length the result needs, and writes such text to an
 * object's field by name.
 */
#include "editors/inspector/guiInspectorText.h"

#include <cstdarg>
#include <cstdio>

#include "base/stringTable.h"
#include "sim/simObject.h"

std::string GuiInspectorText::format(const char* pattern, ...)
{
   va_list args;
   va_start(args, pattern);
   // Measuring uses up an argument list, so it runs on a copy and leaves args for the writing
   // pass.
   va_list copy;
   va_copy(copy, args);
   const int needed = std::vsnprintf(nullptr, 0, pattern, copy);
   va_end(copy);
   std::string out(needed > 0 ? size_t(needed) : 0, '\0');
   if (needed > 0)
      std::vsnprintf(out.data(), out.size() + 1, pattern, args);
   va_end(args);
   return out;
}

void GuiInspectorText::assignField(SimObject* object, const char* name, const std::string& value)
{
   object->setDataField(StringTable->insert(name), nullptr, value.c_str());
}
