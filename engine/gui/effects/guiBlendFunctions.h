#pragma once
// The constant-colour blend and the blend equation of the screen effects.
// They came as extensions before GL 1.4 made them core, so a context may
// offer them under either name, or not at all; an effect that needs them is
// skipped when they are missing.
#include "platform/platformGL.h"

struct GuiBlendFunctions
{
   glBlendColorEXT_fn blendColor = nullptr;
   glBlendEquationEXT_fn blendEquation = nullptr;

   bool haveColor() const { return blendColor != nullptr; }
   bool haveBoth() const { return blendColor && blendEquation; }

   /// The functions the current context offers, under the extension name
   /// when its extension is listed, else under the core name from GL 1.4.
   static GuiBlendFunctions find();
};
