// The script face of the sort point tool.
#include "editors/levelBuilder/tools/levelBuilderSortPointTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

// Lets script start and end a sort point edit; the mouse work between the two calls is done by the
// tool itself.
DefineConsoleLibrary(levelBuilderSortPointToolFunctions)

ConsoleMethod(LevelBuilderSortPointTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   const char* refusal = "Invalid object passed to LevelBuilderSortPointTool::editObject";
   if (plxSceneObject* target = LevelBuilderToolView::namedSceneObject(argv[2], refusal))
      object->editObject(target);
}

ConsoleMethod(LevelBuilderSortPointTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   // Discards only the step of a press still in progress; steps committed on mouse up already
   // belong to the undo manager.
   object->finishEdit();
}
