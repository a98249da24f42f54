// The selection tool in a level-builder window, fed mouse and key input from
// gui/journals/selectionToolInput.txt: a click selects, a drag moves one grid
// step as one undo step, an arrow nudges, a rubber band selects both boxes, a
// widget above the object under the pointer calls back, delete removes the
// selection; and the tool's script methods with their refusals.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function LevelBuilderSceneEdit::widgetClicked(%this, %object) { $Sel::clicked = %object; }
function refreshTreeView() {}

function selectionToolTest()
{
   new plxSceneGraph(SelectScene);
   new plxSceneObject(BoxA) { scenegraph = SelectScene; };
   new plxSceneObject(BoxB) { scenegraph = SelectScene; };
   SelectScene.addToScene(BoxA);
   SelectScene.addToScene(BoxB);
   BoxA.setPosition("0 0");
   BoxA.setSize("10 10");
   BoxB.setPosition("25 0");
   BoxB.setSize("10 10");

   new LevelBuilderSceneEdit(SelectEdit);
   new LevelBuilderSelectionTool(SelectTool);
   new SelectionToolWidget(InfoWidget) { tooltip = "Info"; callback = "widgetClicked"; showClasses = false; };
   new SelectionToolWidget(HiddenWidget) { showClasses = true; };
   HiddenWidget.addClass("plxTextObject");
   SelectTool.addWidget(HiddenWidget);
   SelectTool.addWidget(InfoWidget);

   // The script methods: flags, and a widget that is not one.
   checkEq("full containment is off at first", SelectTool.getFullContainSelect(), 0);
   SelectTool.setFullContainSelect(true);
   checkEq("and can be turned on", SelectTool.getFullContainSelect(), 1);
   SelectTool.setFullContainSelect(false);
   checkEq("selection steps are off at first", SelectTool.getUndoSelections(), 0);
   SelectTool.setUndoSelections("1");
   checkEq("and can be turned on", SelectTool.getUndoSelections(), 1);
   SelectTool.setUndoSelections(false);
   %out = captureOutput("SelectTool.addWidget(SelectScene);");
   check("a scene is no widget", strstr(%out, "Invalid widget past to LevelBuilderSelectionTool::addWidget") >= 0);
   %out = captureOutput("SelectTool.addWidget(NoSuchWidget);");
   check("nor is a missing name", strstr(%out, "Invalid widget past to LevelBuilderSelectionTool::addWidget") >= 0);
   %out = captureOutput("SelectTool.refreshWidgets(1);");
   check("refreshWidgets takes no argument", strstr(%out, "%tool.refreshWidgets") >= 0);

   levelBuilderScene(SelectScreen, SelectWindow, SelectScene, SelectEdit, true);
   SelectWindow.setCurrentCameraPosition(0, 0, 100, 75);
   check("the selection tool activates", levelBuilderActivate(SelectEdit, SelectTool));
   guiAfterFrame("playJournal(\"gui/journals/selectionToolInput.jrn\");");
}

function selAfterClick()
{
   checkEq("a click selects the box under the pointer", SelectEdit.isAcquired(BoxA), 1);
   checkEq("only that box", SelectEdit.getAcquiredObjectCount(), 1);
}

function selAfterMove()
{
   check("the drag moved the box one grid step", near(BoxA.getPosition(), 10, 0));
   checkEq("as the editor's next undo step", LevelBuilderUndoManager.getNextUndoName(), "Move Objects");
   checkEq("one step for the whole drag", LevelBuilderUndoManager.getUndoCount(), 1);
}

function selAfterNudge()
{
   check("the arrow nudged it one unit", near(BoxA.getPosition(), 11, 0));
   checkEq("as a nudge step", LevelBuilderUndoManager.getNextUndoName(), "Nudge Objects");
   SelectEdit.undo();
   check("whose undo puts it back", near(BoxA.getPosition(), 10, 0));
}

function selAfterBand()
{
   checkEq("the rubber band took both boxes", SelectEdit.getAcquiredObjectCount(), 2);
   checkEq("without a step (selection steps are off)", LevelBuilderUndoManager.getNextUndoName(), "Move Objects");
}

function selAfterWidget()
{
   checkEq("the widget called back with the box's id", $Sel::clicked, BoxA.getId());
}

function selAfterDelete()
{
   checkEq("delete removed the selection", SelectEdit.getAcquiredObjectCount(), 0);
   checkEq("into the recycle bin", SelectEdit.getRecycledObjectCount(), 2);
   checkEq("as one step", LevelBuilderUndoManager.getNextUndoName(), "Delete Objects");
   SelectWindow.delete();
   SelectEdit.delete();
   SelectTool.delete();
   checkDone();
}

if (guiOpenCanvas("selection tool by input"))
   selectionToolTest();
else
   checkDone();
