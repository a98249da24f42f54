/*
 * Passes reads and writes of named settings to one installed store; the typed forms convert to and
 * from the text that get and set carry.
 */
#include "base/settings.h"

#include "base/str.h"

namespace
{
// Borrowed: replacing it deletes nothing.
Settings::Store* sStore = nullptr;
}

void Settings::setStore(Store* store)
{
   sStore = store;
}

const char* Settings::get(const char* name)
{
   return sStore ? sStore->get(name) : "";
}

bool Settings::getBool(const char* name, bool def)
{
   const char* value = get(name);
   // Only empty text gives def: a stored "0" reads as false even when def is true.
   return *value ? Str::toBool(value) : def;
}

S32 Settings::getInt(const char* name, S32 def)
{
   const char* value = get(name);
   return *value ? Str::toInt(value) : def;
}

F32 Settings::getFloat(const char* name, F32 def)
{
   const char* value = get(name);
   return *value ? Str::toFloat(value) : def;
}

void Settings::set(const char* name, const char* value)
{
   if (sStore)
      sStore->set(name, value);
}

void Settings::setBool(const char* name, bool value)
{
   set(name, value ? "1" : "0");
}

void Settings::setInt(const char* name, S32 value)
{
   char text[32];
   Str::format(text, sizeof(text), "%d", value);
   set(name, text);
}
