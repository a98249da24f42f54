// The script face of the path edit tool.
#include "editors/levelBuilder/tools/levelBuilderPathEditTool.h"
#include "script/consoleConstructor.h"

// Forwards script calls to the path edit tool, which receives an object only if it is a plxPath.
DefineConsoleLibrary(levelBuilderPathEditToolFunctions)

ConsoleMethod(LevelBuilderPathEditTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // A null lookup and an object of another class both end up as null here, so one warning serves
   // both.
   plxPath* path = dynamic_cast<plxPath*>(Sim::findObject(argv[2]));
   if (!path) {
      Con::warnf("Invalid object passed to LevelBuilderPathedTool::editObject");
      return;
   }
   object->editObject(path);
}

ConsoleMethod(LevelBuilderPathEditTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}
