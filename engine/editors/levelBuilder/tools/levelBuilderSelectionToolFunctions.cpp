// The script face of the selection tool and its widgets.
#include "base/str.h"
#include "editors/levelBuilder/tools/levelBuilderSelectionTool.h"
#include "script/consoleConstructor.h"

// Exposes the selection tool and its widgets to script. Each binding forwards to one C++ call on
// the object, so state and rules stay in those classes. Argument counts include the method name
// and the object, so a count of 3 means one script argument, found in argv[2].
DefineConsoleLibrary(levelBuilderSelectionToolFunctions)

// ==========================================================================
// SelectionToolWidget
// ==========================================================================
ConsoleMethod(SelectionToolWidget, addClass, void, 3, 3, "%widget.addClass(className)")
{
   object->addClass(argv[2]);
}

ConsoleMethod(SelectionToolWidget, setTexture, void, 3, 3, "%widget.setTexture(textureName)")
{
   object->setTexture(argv[2]);
}

ConsoleMethod(SelectionToolWidget, setDisplayRule, void, 3, 3, "%widget.setDisplayRule(\"Rule\")")
{
   // The script name says set, but the rule is passed to addDisplayRule.
   object->addDisplayRule(argv[2]);
}

// ==========================================================================
// LevelBuilderSelectionTool
// ==========================================================================
ConsoleMethod(LevelBuilderSelectionTool, RefreshWidgets, void, 2, 2, "%tool.refreshWidgets")
{
   // Takes the overload without a host, since script passes none.
   object->refreshWidgets();
}

ConsoleMethod(LevelBuilderSelectionTool, addWidget, void, 3, 3, "%tool.addWidget(widget)")
{
   // The cast gives null both for an unknown name and for an object of another class, so one test
   // covers both and addWidget gets a real widget.
   SelectionToolWidget* widget = dynamic_cast<SelectionToolWidget*>(Sim::findObject(argv[2]));
   if (!widget) {
      Con::warnf("Invalid widget past to LevelBuilderSelectionTool::addWidget");
      return;
   }
   object->addWidget(widget);
}

ConsoleMethod(LevelBuilderSelectionTool, setFullContainSelect, void, 3, 3, "%tool.setFullContainSelect(true/false)")
{
   object->setFullContainSelect(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderSelectionTool, getFullContainSelect, bool, 2, 2, "%tool.getFullContainSelect()")
{
   return object->getFullContainSelect();
}

ConsoleMethod(LevelBuilderSelectionTool, setUndoSelections, void, 3, 3, "%tool.setUndoSelections(true/false)")
{
   object->setUndoSelections(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderSelectionTool, getUndoSelections, bool, 2, 2, "%tool.getUndoSelections()")
{
   return object->getUndoSelections();
}
