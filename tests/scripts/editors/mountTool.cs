// The mount tool in a level-builder window, fed mouse input from
// gui/journals/mountTool.txt: a carried object is half transparent and snaps
// to a link point near the pointer; a click mounts it ("Mount Object"),
// raises onFinishEdit and restores its alpha; dismountObject lands it ten
// units right of and below its mount ("Dismount Object"); the tool's
// warning keeps its wording.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function MountTool::onFinishEdit(%this, %object)
{
   $Mount::finished = $Mount::finished @ %object @ " ";
}

function mountToolTest()
{
   new plxSceneGraph(MountScene);
   new plxSceneObject(Base) { scenegraph = MountScene; };
   new plxSceneObject(Crate) { scenegraph = MountScene; };
   MountScene.addToScene(Base);
   MountScene.addToScene(Crate);
   Base.setSize(20, 10);
   Base.setPosition(0, 0);
   Base.addLinkPoint(0.5, 0);
   Crate.setSize(4, 4);
   Crate.setPosition(-20, 0);
   Crate.setBlendAlpha(0.8);

   new LevelBuilderSceneEdit(MountEdit);
   new LevelBuilderMountTool(MountTool);
   levelBuilderScene(Screen, EditWindow, MountScene, MountEdit);
   EditWindow.setCurrentCameraPosition(0, 0, 100, 75);
   check("the tool activates", levelBuilderActivate(MountEdit, MountTool));
   checkEq("named", MountTool.getToolName(), "Mount Tool");

   %out = captureOutput("MountTool.editObject(NoSuchCrate);");
   check("a name that is no scene object is refused",
         strstr(%out, "Invalid object past to LevelBuilderMountTool::editObject") >= 0);
   MountTool.dismountObject(MountEdit, NoSuchCrate);
   checkEq("dismounting nothing records nothing", LevelBuilderUndoManager.getUndoCount(), 0);

   $Mount::finished = "";
   MountTool.editObject(Crate);
   checkEq("the carried object is half transparent", Crate.getBlendAlpha(), 0.5);
   guiAfterFrame("playJournal(\"gui/journals/mountTool.jrn\");");
}

function mountAfterMove()
{
   check("the crate snapped to the link point", near(Crate.getPosition(), 5, 0));
}

function mountAfterClick()
{
   check("the click mounted the crate", Crate.getIsMounted());
   checkEq("to the base", Crate.getMountedParent(), Base.getId());
   checkEq("as one step", LevelBuilderUndoManager.getNextUndoName(), "Mount Object");
   checkEq("carrying ended with onFinishEdit", $Mount::finished, Crate.getId() @ " ");
   checkEq("and the alpha came back", Crate.getBlendAlpha(), 0.8);

   MountTool.dismountObject(MountEdit, Crate);
   check("dismounted", !Crate.getIsMounted());
   check("ten units right and below", near(Crate.getPosition(), 15, 10));
   checkEq("recorded", LevelBuilderUndoManager.getNextUndoName(), "Dismount Object");
   MountEdit.undo();
   check("undo mounts it again", Crate.getIsMounted());
   MountEdit.undo();
   check("and the mount's undo puts it back where carrying began",
         !Crate.getIsMounted() && near(Crate.getPosition(), -20, 0));

   EditWindow.delete();
   MountEdit.delete();
   MountTool.delete();
   checkDone();
}

if (guiOpenCanvas("mount tool by input"))
   mountToolTest();
else
   checkDone();
