// The clipboard through SDL; without a display there is none.
#include <SDL.h>

#include <string>

#include "platform/platformWindow.h"
#include "platformLinux/linuxWindow.h"

const char* Platform::getClipboard()
{
   // The static copy keeps the returned pointer usable after SDL's own buffer is freed. The next
   // call clears it, so a caller copies any text it wants to keep.
   static std::string sText;
   sText.clear();
   if (!LinuxWindow::startVideo() || !SDL_HasClipboardText())
      return "";
   char* text = SDL_GetClipboardText();
   if (!text)
      return "";
   sText = text;
   SDL_free(text);
   return sText.c_str();
}

bool Platform::setClipboard(const char* text)
{
   if (!text || !LinuxWindow::startVideo())
      return false;
   return SDL_SetClipboardText(text) == 0;
}
