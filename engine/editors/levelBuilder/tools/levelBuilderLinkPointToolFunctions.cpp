// The script face of the link point tool.
#include "editors/levelBuilder/tools/levelBuilderLinkPointTool.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderLinkPointToolFunctions)

ConsoleMethod(LevelBuilderLinkPointTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // One test covers both failures: a name that finds nothing gives null, and so does the cast
   // when the object found is of another type. The edit in progress is then left as it was.
   plxSceneObject* target = dynamic_cast<plxSceneObject*>(Sim::findObject(argv[2]));
   if (!target) {
      Con::warnf("Invalid object passed to LevelBuilderLinkPointTool::editObject");
      return;
   }
   object->editObject(target);
}

ConsoleMethod(LevelBuilderLinkPointTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}
