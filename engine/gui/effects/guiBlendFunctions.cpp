/*
 * Looks up each blend function on its own, first by extension name and then by core name, so one
 * may be found without the other. A GL context must be current, since both the version and the
 * addresses are asked of it.
 */
#include "gui/effects/guiBlendFunctions.h"

#include "base/str.h"

namespace
{
/// True when the context's version is at least 1.4; the version text starts
/// "<major>.<minor>".
bool coreHasBlendFunctions()
{
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   // The parts are compared as numbers, so "1.10" counts as later than 1.4.
   S32 major = 0, minor = 0;
   if (!version || Str::scan(version, "%d.%d", &major, &minor) != 2)
      return false;
   return major > 1 || (major == 1 && minor >= 4);
}

void* lookUp(bool extensionListed, const char* extensionName, bool core, const char* coreName)
{
   // An extension that is listed but yields no address still falls through to the core name.
   if (extensionListed)
      if (void* address = wglGetProcAddress(extensionName))
         return address;
   return core ? wglGetProcAddress(coreName) : nullptr;
}
}

GuiBlendFunctions GuiBlendFunctions::find()
{
   GuiBlendFunctions found;
   const bool core = coreHasBlendFunctions();
   found.blendColor = reinterpret_cast<glBlendColorEXT_fn>(
      lookUp(gGLState.extBlendColor, "glBlendColorEXT", core, "glBlendColor"));
   found.blendEquation = reinterpret_cast<glBlendEquationEXT_fn>(
      lookUp(gGLState.extBlendMinmax, "glBlendEquationEXT", core, "glBlendEquation"));
   return found;
}
