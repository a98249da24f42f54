// The script face of the undo manager and its actions.
#include "editors/util/undo.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Lets scripts drive an undo manager by forwarding calls to the engine object, with an empty
// string standing in for a missing name. Names fetched by index are the action's own pointer,
// while the next undo and redo names are copied into the console's return buffer.
DefineConsoleLibrary(undoFunctions)

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "Clears the undo manager.")
{
   object->clearAllActions();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "() The number of steps that can be undone.")
{
   return S32(object->getUndoCount());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3, "(index)")
{
   UndoAction* action = object->getUndoAction(Str::toInt(argv[2]));
   // A null action and an action with a null name both give an empty string.
   return action && action->getActionName() ? action->getActionName() : "";
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "() The number of steps that can be redone.")
{
   return S32(object->getRedoCount());
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3, "(index)")
{
   UndoAction* action = object->getRedoAction(Str::toInt(argv[2]));
   return action && action->getActionName() ? action->getActionName() : "";
}

ConsoleMethod(UndoManager, undo, void, 2, 2, "UndoManager.undo();")
{
   object->undoLast();
}

ConsoleMethod(UndoManager, redo, void, 2, 2, "UndoManager.redo();")
{
   object->redoLast();
}

namespace
{
const char* copyName(InternedString name)
{
   if (!name)
      return "";
   // The extra byte holds the terminator: a four-character name asks for 5 bytes.
   const U32 size = U32(Str::length(name)) + 1;
   char* out = Con::getReturnBuffer(size);
   Str::copy(out, name);
   return out;
}
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2, "UndoManager.getNextUndoName();")
{
   return copyName(object->getNextUndoName());
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2, "UndoManager.getNextRedoName();")
{
   return copyName(object->getNextRedoName());
}

ConsoleMethod(UndoAction, addToManager, void, 2, 3, "action.addToManager([undoManager])")
{
   UndoManager* manager = nullptr;
   // Without the optional argument, or when the lookup finds nothing or an object that is not an
   // UndoManager, the action receives a null manager.
   if (argc > 2)
      manager = dynamic_cast<UndoManager*>(Sim::findObject(argv[2]));
   object->addToManager(manager);
}
