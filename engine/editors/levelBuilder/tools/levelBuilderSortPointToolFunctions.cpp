// The script face of the sort point tool.
#include "editors/levelBuilder/tools/levelBuilderSortPointTool.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderSortPointToolFunctions)

ConsoleMethod(LevelBuilderSortPointTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   plxSceneObject* target = dynamic_cast<plxSceneObject*>(Sim::findObject(argv[2]));
   if (!target) {
      Con::warnf("Invalid object passed to LevelBuilderSortPointTool::editObject");
      return;
   }
   object->editObject(target);
}

ConsoleMethod(LevelBuilderSortPointTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}
