// The script face of the level builder's text edit tool.
#include "editors/levelBuilder/tools/levelBuilderTextEditTool.h"
#include "plx/content/plxTextObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderTextEditToolFunctions)

ConsoleMethod(LevelBuilderTextEditTool, editObject, void, 3, 3,
              "( plxTextObject object ) Selects an object for editing.\n"
              "@param object The text object to edit.")
{
   // A name that finds nothing and an object outside the scene classes both give null here and
   // draw the warning.
   plxSceneObject* target = dynamic_cast<plxSceneObject*>(Sim::findObject(argv[2]));
   if (!target) {
      Con::warnf("LevelBuilderTextEditTool::editObject - Object %s is not a plxSceneObject.", argv[2]);
      return;
   }
   // A scene object that is not a text object is ignored without a warning, and an edit that is
   // already open stays open.
   if (plxTextObject* text = dynamic_cast<plxTextObject*>(target))
      object->editObject(text);
}

ConsoleMethod(LevelBuilderTextEditTool, finishEdit, void, 2, 2, "() Applies changes and ends editing of an object.")
{
   // Does nothing when no edit is open, so scripts may call it at any time.
   object->finishEdit();
}

ConsoleMethod(LevelBuilderTextEditTool, cancelEdit, void, 2, 2, "() Cancels editing of an object.")
{
   object->finishEdit();
}
