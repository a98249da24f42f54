// The clipboard through SDL; without a display there is none.
#include <SDL.h>

#include <cstring>

#include "script/console.h"
#include "base/str.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxWindow.h"

const char* Platform::getClipboard()
{
   if (!gPlatformState.videoAvailable || !SDL_HasClipboardText())
      return "";
   char* text = SDL_GetClipboardText();
   if (!text)
      return "";
   const dsize_t length = Str::length(text);
   char* out = Con::getReturnBuffer(U32(length + 1));
   std::memcpy(out, text, length + 1);
   SDL_free(text);
   return out;
}

bool Platform::setClipboard(const char* text)
{
   if (!text || !gPlatformState.videoAvailable)
      return false;
   return SDL_SetClipboardText(text) == 0;
}
