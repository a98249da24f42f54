#pragma once
// The resource manager's excluded directory names are a script global, which
// the platform's listings read through the settings the console provides.
#include "game/scriptLibraries.h"
#include "script/console.h"

inline void setExcludedDirectoriesPreference(const char* names)
{
   static const bool started = [] {
      Con::init();
      ScriptLibraries::registerAll();
      return true;
   }();
   (void)started;
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", names);
}
