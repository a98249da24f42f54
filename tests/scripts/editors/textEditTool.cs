// The level builder's text tool in a window, fed mouse and key input from
// gui/journals/textEditToolInput.txt: a click on nothing asks the scripts for
// a text object, a click on one begins its edit, typed characters go in and
// ctrl+z takes one back, and finishing leaves one "Text Changed" step.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function LevelBuilderSceneEdit::createTextObject(%this, %point) { $TT::created = %point; }

function textEditToolTest()
{
   new plxSceneGraph(TextScene);
   new plxTextObject(Label) { scenegraph = TextScene; };
   Label.font = "Arial";
   Label.addFontSize(16);
   Label.text = "ab";
   Label.setPosition(0, 0);

   new LevelBuilderSceneEdit(TextEdit);
   new LevelBuilderTextEditTool(TextTool);
   levelBuilderScene(Screen, TextWindow, TextScene, TextEdit, true);
   TextWindow.setCurrentCameraPosition(0, 0, 100, 75);
   check("the text tool activates", levelBuilderActivate(TextEdit, TextTool));
   checkEq("its name", TextTool.getToolName(), "Text Edit Tool");

   %out = captureOutput("TextTool.editObject(NoSuchObject);");
   check("a name of nothing warns",
         strstr(%out, "LevelBuilderTextEditTool::editObject - Object NoSuchObject is not a plxSceneObject.") >= 0);
   guiAfterFrame("playJournal(\"gui/journals/textEditToolInput.jrn\");");
}

function textAfterEmptyClick()
{
   check("the click asked for a text object where it was", near($TT::created, -40, -30));
}

function textAfterClick()
{
   check("the clicked text object is acquired", TextEdit.isAcquired(Label));
}

function textAfterTyping()
{
   checkEq("typed at the end", Label.text, "abxy");
}

function textAfterUndo()
{
   checkEq("ctrl+z took one character back", Label.text, "abx");
}

function textDone()
{
   TextTool.finishEdit();
   %history = LevelBuilderUndoManager;
   checkEq("one step in the editor's history", %history.getUndoCount(), 1);
   checkEq("named", %history.getNextUndoName(), "Text Changed");
   %history.undo();
   checkEq("undone to the text before the edit", Label.text, "ab");
   %history.redo();
   checkEq("and redone", Label.text, "abx");
   TextTool.cancelEdit();
   checkEq("cancelling without an edit adds nothing", %history.getUndoCount(), 1);
   Screen.delete();
   TextEdit.delete();
   TextTool.delete();
   checkDone();
}

if (guiOpenCanvas("text edit tool by input"))
   textEditToolTest();
else
   checkDone();
