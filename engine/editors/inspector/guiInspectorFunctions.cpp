// The script face of the inspector and its rows.
#include "editors/inspector/guiInspector.h"

#include "script/consoleConstructor.h"

// These methods forward to the C++ objects. The argument counts include the method name and the
// object, so a count of 3 means one script argument, found in argv[2].
DefineConsoleLibrary(guiInspectorFunctions)

ConsoleMethod(GuiInspector, inspect, void, 3, 3, "Inspect(Object)")
{
   object->inspect(argv[2]);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2,
              "getInspectObject() - Returns currently inspected object")
{
   SimObject* target = object->getInspectObject();
   // Gives the numeric id as text, not the object's name; without a target the script gets an
   // empty string.
   return target ? target->getIdString() : "";
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "setName(NewObjectName)")
{
   object->setObjectName(argv[2]);
}

ConsoleMethod(GuiInspectorField, apply, void, 3, 3, "apply(newValue);")
{
   // Commands built by the rows call this by row id. setData is virtual, so a row type's own
   // override does the storing.
   object->setData(argv[2]);
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "obj.addDynamicField();")
{
   object->addDynamicField();
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "field.renameField(newDynamicFieldName);")
{
   object->renameField(argv[2]);
}
