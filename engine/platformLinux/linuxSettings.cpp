/*
 * Finds the settings file through the environment and reads whole numbers from its name=value
 * lines. QUESSA_SETTINGS goes before XDG_CONFIG_HOME, and that before HOME; an empty variable
 * counts as unset. Each number asked for opens and searches the file anew.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/platformSettings.h"
#include "base/str.h"

bool Platform::getSettingsPath(char* path, U32 size)
{
   if (size == 0)
      return false;
   path[0] = '\0';
   const char* overridden = std::getenv("QUESSA_SETTINGS");
   if (overridden && *overridden) {
      Str::format(path, size, "%s", overridden);
      // A path too long for the buffer was cut by format, so it is reported as a failure.
      return Str::length(overridden) < size;
   }
   const char* config = std::getenv("XDG_CONFIG_HOME");
   // The suffix takes 16 characters and the terminator one, hence 17; format returns the buffer,
   // which counts as true.
   if (config && *config)
      return Str::length(config) + 17 < size && Str::format(path, size, "%s/quessa/settings", config);
   const char* home = std::getenv("HOME");
   if (home && *home)
      return Str::length(home) + 25 < size && Str::format(path, size, "%s/.config/quessa/settings", home);
   return false;
}

namespace
{
// Trims in place; the result points into the caller's buffer.
char* trim(char* text)
{
   while (Str::isSpace(*text))
      ++text;
   char* end = text + Str::length(text);
   while (end > text && Str::isSpace(end[-1]))
      *--end = '\0';
   return text;
}
}

bool Platform::readSettingInt(const char* name, S32& value)
{
   char path[4096];
   if (!getSettingsPath(path, sizeof(path)))
      return false;
   FILE* file = std::fopen(path, "r");
   if (!file)
      return false;

   bool found = false;
   char line[1024];
   while (!found && std::fgets(line, sizeof(line), file)) {
      char* equals = const_cast<char*>(Str::findChar(line, '='));
      if (!equals)
         continue;
      *equals = '\0';
      if (Str::compareNoCase(trim(line), name) != 0)
         continue;
      // A 32-bit value, as signed or unsigned decimal; anything else is absent.
      const char* text = trim(equals + 1);
      char* end = nullptr;
      errno = 0;
      const long long parsed = std::strtoll(text, &end, 10);
      // The casts keep the low 32 bits, so 4294967295 is stored as -1. A bad value ends the
      // search: later lines of the same name are not tried.
      if (end != text && *end == '\0' && errno == 0 && parsed >= -2147483648LL && parsed <= 4294967295LL) {
         value = S32(U32(parsed));
         found = true;
      }
      else
         break;
   }
   std::fclose(file);
   return found;
}
