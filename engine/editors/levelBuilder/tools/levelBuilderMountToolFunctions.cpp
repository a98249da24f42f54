// The script face of the mount tool.
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/tools/levelBuilderMountTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

// Lets scripts start and end carrying an object and dismount one. The first two calls act on the
// tool instance, while dismounting goes to a static method and so works on whatever scene edit and
// object the script names.
DefineConsoleLibrary(levelBuilderMountToolFunctions)

ConsoleMethod(LevelBuilderMountTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   const char* refusal = "Invalid object past to LevelBuilderMountTool::editObject";
   if (plxSceneObject* target = LevelBuilderToolView::namedSceneObject(argv[2], refusal))
      object->editObject(target);
}

ConsoleMethod(LevelBuilderMountTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}

ConsoleMethod(LevelBuilderMountTool, dismountObject, void, 4, 4, "Dismounts an object.")
{
   LevelBuilderSceneEdit* edit = dynamic_cast<LevelBuilderSceneEdit*>(Sim::findObject(argv[2]));
   plxSceneObject* target = dynamic_cast<plxSceneObject*>(Sim::findObject(argv[3]));
   // Both arguments must resolve to the right class; if either cast gives null, nothing is
   // dismounted.
   if (edit && target)
      LevelBuilderMountTool::dismountObject(edit, target);
}
