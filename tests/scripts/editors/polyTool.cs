// The collision polygon tool in a level-builder window, fed mouse input from
// gui/journals/polyTool.txt: a double click starts an edit, clicks place
// vertices only where the polygon stays convex, undo steps the vertex edits
// while the tool is active, and a double click outside writes the polygon as
// one step of the scene edit's history.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

// The class chain a script sees, from the object's class up.
function classChain(%object)
{
   return trim(strreplace(captureOutput(%object @ ".dumpClassHierarchy();"), " ->\n", " "));
}

function polyToolTest()
{
   // The tools that edit one object in place share code that scripts do not
   // see: each keeps the parents it names.
   %chains = "LevelBuilderLinkPointTool LevelBuilderBaseTool" TAB
             "LevelBuilderSortPointTool LevelBuilderBaseTool" TAB
             "LevelBuilderPolyTool LevelBuilderBaseTool" TAB
             "LevelBuilderWorldLimitTool LevelBuilderBaseEditTool LevelBuilderBaseTool";
   for (%i = 0; %i < getFieldCount(%chains); %i++) {
      %chain = getField(%chains, %i);
      %tool = eval("return new " @ getWord(%chain, 0) @ "();");
      checkEq(getWord(%chain, 0) @ "'s parents", classChain(%tool), %chain SPC "SimObject");
      check("it is a base tool", %tool.isMemberOfClass("LevelBuilderBaseTool"));
      %tool.delete();
   }

   new plxSceneGraph(PolyScene);
   new plxSceneObject(Box) { scenegraph = PolyScene; };
   PolyScene.addToScene(Box);
   Box.setSize(20, 20);
   Box.setRotation(45);

   new LevelBuilderSceneEdit(PolyEdit);
   new LevelBuilderPolyTool(PolyTool);
   new LevelBuilderBaseTool(PolyPointer);
   levelBuilderScene(PolyScreen, PolyWindow, PolyScene, PolyEdit);
   PolyWindow.setCurrentCameraPosition(0, 0, 22, 22);

   checkEq("the tool's name", PolyTool.getToolName(), "Collision Polygon Tool");
   %out = captureOutput("PolyTool.editObject(PolyScreen);");
   check("only scene objects are edited", strstr(%out, "Invalid object past to LevelBuilderPolyTool::editObject") >= 0);
   check("convex points pass", PolyTool.checkConvexPoly("-1 -1 1 -1 1 1 -1 1"));
   check("a dent fails", !PolyTool.checkConvexPoly("-1 -1 0 -0.5 1 -1 1 1 -1 1"));
   PolyTool.setPolyPrimitive(3);
   %script = PolyTool.getScript();
   check("a triangle's script", near(%script, -1, 0) && near(getWords(%script, 2), 0.5, -0.866)
                                && near(getWords(%script, 4), 0.5, 0.866) && getWordCount(%script) == 6);
   %out = captureOutput("PolyTool.setPolyPrimitive(65);");
   check("too many edges", strstr(%out, "Cannot generate a 65 edged collision polygon.  Maximum is 64!") >= 0);
   PolyTool.setPolyPrimitive(0);
   PolyEdit.addTool(PolyPointer, true);
   PolyEdit.addTool(PolyTool, false);
   check("the tool activates", PolyEdit.setActiveTool(PolyTool));
   checkEq("activating starts no edit", PolyTool.getVertexCount(), 3);
   PolyTool.cancelEdit();
   checkEq("cancelling empties the list", PolyTool.getVertexCount(), 0);
   guiAfterFrame("playJournal(\"gui/journals/polyTool.jrn\");");
}

function polyAfterAcquire()
{
   check("the double click acquired the object", PolyEdit.isAcquired(Box));
   checkEq("its default box starts an empty list", PolyTool.getVertexCount(), 0);
   check("it is shown unrotated", mAbs(Box.getRotation()) < 0.001);
}

function polyAfterClicks()
{
   checkEq("three corners and no dent", PolyTool.getVertexCount(), 3);
   // The view framing the object is widened to the window's aspect, so
   // only the symmetry of the clicks is certain.
   %mouse = PolyTool.getLocalMousePosition();
   check("the local mouse point", mAbs(getWord(%mouse, 0)) < 0.05 && getWord(%mouse, 1) < 0 && getWord(%mouse, 1) > -0.2);
   %script = PolyTool.getScript();
   check("the first corner", getWord(%script, 0) < -0.3 && mAbs(getWord(%script, 0) - getWord(%script, 1)) < 0.01);
   check("the second mirrors it", mAbs(getWord(%script, 2) + getWord(%script, 0)) < 0.05 && getWord(%script, 3) == getWord(%script, 1));
   PolyEdit.undo();
   checkEq("undo takes the last vertex", PolyTool.getVertexCount(), 2);
   PolyEdit.redo();
   checkEq("redo brings it back", PolyTool.getVertexCount(), 3);
   checkEq("the scene's history waits for the whole edit", LevelBuilderUndoManager.getUndoCount(), 0);
}

function polyDone()
{
   checkEq("finishing wrote the polygon", Box.getCollisionPolyCount(), 3);
   check("and restored the rotation", mAbs(Box.getRotation() - 45) < 0.001);
   checkEq("as one step", LevelBuilderUndoManager.getNextUndoName(), "Collision Poly");
   PolyEdit.setActiveTool(PolyPointer);
   PolyEdit.undo();
   checkEq("undone outside the tool", Box.getCollisionPolyCount(), 4);
   PolyEdit.redo();
   Box.delete();
   checkEq("deleting the object takes its step", LevelBuilderUndoManager.getUndoCount(), 0);
   PolyScreen.delete();
   PolyEdit.delete();
   PolyTool.delete();
   PolyPointer.delete();
   checkDone();
}

if (guiOpenCanvas("collision polygon tool by input"))
   polyToolTest();
else
   checkDone();
