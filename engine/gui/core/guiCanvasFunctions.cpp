// The script face of the canvas: creating the window and its canvas, the
// window title, content and dialogs, and the cursor.
#include "gui/core/guiCanvas.h"

#include "base/platformAssert.h"
#include "base/str.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"

// Turns script calls, whose arguments arrive as strings, into calls on the one canvas object.
// createCanvas has to succeed first, since it makes and registers the object the methods run on. A
// function's first script argument is argv[1], a method's is argv[2]. Names are looked up through
// Sim::findObject, and a name that finds nothing prints a line and leaves the canvas as it was.
DefineConsoleLibrary(guiCanvasFunctions)

namespace
{
/// The control a script names, or null after the line naming the method.
GuiControl* namedControl(const char* method, const char* name)
{
   // A failed lookup must come back as null, since each caller tests the result before handing it
   // to the canvas.
   GuiControl* control = nullptr;
   if (!Sim::findObject(name, control))
      Con::printf("%s(): Invalid control: %s", method, name);
   return control;
}
}

ConsoleFunction(createCanvas, bool, 2, 2,
                "(string windowTitle)Create the game window/canvas, with the specified window title.")
{
   if (Canvas) {
      PlatformAssert::raise(PlatformAssert::Fatal, "gui/core/guiCanvas", 201,
                            "CreateCanvas: canvas has already been instantiated");
      return false;
   }
   // The window comes before the object: when it can't be opened, Canvas is still unset and script
   // may call createCanvas again.
   if (!GuiCanvas::openWindow(argv[1], true))
      return false;
   GuiCanvas* canvas = new GuiCanvas;
   // Set before registerObject, so that whatever runs during registration already finds the canvas
   // through the global.
   Canvas = canvas;
   if (!canvas->registerObject("Canvas")) {
      delete canvas;
      return false;
   }
   return true;
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string windowTitle)")
{
   Platform::setWindowTitle(argv[1]);
}

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "Get the GuiControl which is being used as the content.")
{
   GuiControl* content = object->getContentControl();
   // No content gives -1, whereas getMouseControl answers 0 when there is no control.
   return content ? S32(content->getId()) : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(GuiControl ctrl)Set the content of the canvas.")
{
   // An empty name is a silent no-op: the current content stays and no line is printed.
   if (!argv[2][0])
      return;
   if (GuiControl* control = namedControl(argv[0], argv[2]))
      object->setContentControl(control);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(GuiControl ctrl, int layer)")
{
   if (GuiControl* control = namedControl(argv[0], argv[2]))
      object->pushDialogControl(control, argc > 3 ? Str::toInt(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "(GuiControl ctrl=NULL)")
{
   // Without an argument layer 0 is popped. A name that finds no control pops nothing and doesn't
   // fall back to the layer.
   if (argc > 2) {
      if (GuiControl* control = namedControl(argv[0], argv[2]))
         object->popDialogControl(control);
   } else
      object->popDialogLayer(0);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "(int layer)")
{
   object->popDialogLayer(argc > 2 ? Str::toInt(argv[2]) : 0);
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2,
              "() Turns the cursor on: controls get the mouse (and Tab moves the keyboard between them), and the cursor "
              "is drawn while shown.")
{
   object->setCursorEnabled(true);
}

ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2,
              "() Turns the cursor off: the mouse goes past the controls to the action maps, and no cursor is drawn.")
{
   object->setCursorEnabled(false);
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(bool visible)")
{
   // The argument names a cursor object. An empty name clears the default cursor, while an unknown
   // name keeps the present one.
   if (!argv[2][0]) {
      object->setDefaultCursor(nullptr);
      return;
   }
   GuiCursor* cursor = nullptr;
   if (Sim::findObject(argv[2], cursor))
      object->setDefaultCursor(cursor);
   else
      Con::printf("%s is not a valid cursor.", argv[2]);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool enable)")
{
   object->setRenderFront(Str::toBool(argv[2]));
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "() Shows the mouse cursor.")
{
   object->setCursorShown(true);
}

ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "() Hides the mouse cursor.")
{
   object->setCursorShown(false);
}

ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2,
              "() Whether the cursor is on (see cursorOn and cursorOff; showCursor and hideCursor only show or hide its "
              "picture).")
{
   return object->isCursorEnabled();
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "Force canvas to redraw.")
{
   object->paint();
}

ConsoleMethod(GuiCanvas, reset, void, 2, 2, "Reset the update regions for the canvas.")
{
   object->resetUpdateRegions();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "Get the current position of the cursor.")
{
   const Point2I at = object->getCursorPosition();
   // 32 bytes are enough for two S32 values: 11 characters each at most, the space and the
   // terminator make 24.
   return Con::formatReturnBuffer(32, "%d %d", at.x, at.y);
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(Point2I pos)")
{
   // Takes either two numbers or one string holding both, so (10, 20) and ("10 20") reach the same
   // point. Starting from zero gives a coordinate that the string lacks a defined value.
   Point2I at(0, 0);
   if (argc == 4)
      at.set(Str::toInt(argv[2]), Str::toInt(argv[3]));
   else
      Str::scan(argv[2], "%d %d", &at.x, &at.y);
   object->setCursorPosition(at);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "Gets the gui control under the mouse.")
{
   GuiControl* over = object->getMouseOverControl();
   return over ? S32(over->getId()) : 0;
}
