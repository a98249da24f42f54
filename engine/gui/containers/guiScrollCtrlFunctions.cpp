// The script face of scroll controls.
#include "gui/containers/guiScrollCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Lets scripts move a scroll control through scrollTo and read back the offset it keeps.
DefineConsoleLibrary(guiScrollCtrlFunctions)

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2, "()")
{
   object->scrollTo(0, 0);
}

// Passes the largest S32 as y, so the content's height need not be known here.
ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2, "()")
{
   // The bottom, and back to the left edge.
   object->scrollTo(0, 0x7fffffff);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4,
              "(x, y) - scrolls the scroll control to the specified position.")
{
   // Script arguments start at argv[2], so two values make the count 4.
   object->scrollTo(Str::toInt(argv[2]), Str::toInt(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2, "()")
{
   return object->getScrollPosition().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2, "()")
{
   return object->getScrollPosition().y;
}
