// The script face of the world limit tool.
#include "editors/levelBuilder/tools/levelBuilderWorldLimitTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderWorldLimitToolFunctions)

ConsoleMethod(LevelBuilderWorldLimitTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   const char* refusal = "Invalid object past to LevelBuilderWorldLimitTool::editObject";
   // argv[2] is the first argument after the method name and the object. A name that does not
   // resolve only warns, and an edit already running goes on.
   if (plxSceneObject* target = LevelBuilderToolView::namedSceneObject(argv[2], refusal))
      object->editObject(target);
}

ConsoleMethod(LevelBuilderWorldLimitTool, cancelEdit, void, 2, 2, "Cancels editing of an object.")
{
   object->cancelEdit();
}

ConsoleMethod(LevelBuilderWorldLimitTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   // Like cancelEdit, this returns without effect when no object is being edited.
   object->finishEdit();
}
