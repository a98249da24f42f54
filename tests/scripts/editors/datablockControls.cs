// The level builder's datablock drop-down and scene-object button as its
// property screens and object library use them: the drop-down lists the 2D
// datablocks of a class by name, follows its filter and skips unnamed ones;
// the button shows a scene object (never anything else), forgets a deleted
// one, and reports the mouse to script (gui/journals/datablockControls.txt).
exec("gui/support/guiCheck.cs");

function logCall(%text) { $log = $log $= "" ? %text : $log @ ";" @ %text; }
function takeLog() { %text = $log; $log = ""; return %text; }

function dropDownChecks()
{
   datablock plxSceneObjectDatablock(ZedConfig) { Layer = 1; };
   new plxSceneObjectDatablock() { Layer = 2; };
   datablock plxSceneObjectDatablock(AlphaConfig) { Layer = 3; };
   datablock plxCollisionMaterialDatablock(MidMaterial) { friction = 0.5; };
   datablock plxImageMapDatablock(CellsMap) { imageName = "plx/images/cells"; imageMode = FULL; };

   new PLXDatablockDropDownCtrl(Blocks);
   checkEq("the default extent", Blocks.extent, "125 20");
   checkEq("the default filter", Blocks.DatablockFilter, "plxBaseDatablock");
   checkEq("every named 2D datablock", Blocks.size(), 4);
   checkEq("sorted, the first one shown", Blocks.getText(), "AlphaConfig");
   checkEq("sorted by name", Blocks.getTextById(Blocks.findText("MidMaterial")), "MidMaterial");
   // Ids follow the set's order; the unnamed datablock takes id 2 unseen.
   checkEq("ids in set order", Blocks.findText("ZedConfig") SPC Blocks.findText("AlphaConfig"), "1 3");

   Blocks.setFilter("plxSceneObjectDatablock");
   checkEq("one class", Blocks.size() SPC Blocks.getText(), "2 AlphaConfig");
   Blocks.setFilter("PLXIMAGEMAPDATABLOCK");
   checkEq("letter case does not matter", Blocks.size() SPC Blocks.getText(), "1 CellsMap");
   Blocks.setFilter("GuiControl");
   checkEq("a class no datablock has", Blocks.size() SPC "[" @ Blocks.getText() @ "]", "0 []");
   Blocks.setFilter("");
   checkEq("an empty filter lists them all", Blocks.size() SPC Blocks.DatablockFilter, "4 plxBaseDatablock");
   Blocks.setFilter("plxCollisionMaterialDatablock");
   Blocks.setFilter();
   checkEq("no filter lists them all too", Blocks.size(), 4);
   Blocks.DatablockFilter = "plxCollisionMaterialDatablock";
   checkEq("the field rebuilds the list", Blocks.size() SPC Blocks.getText(), "1 MidMaterial");

   new PLXDatablockDropDownCtrl(ImageMaps) { DatablockFilter = "plxImageMapDatablock"; };
   checkEq("a filter given at creation", ImageMaps.size() SPC ImageMaps.getText(), "1 CellsMap");
   Blocks.delete();
   ImageMaps.delete();
}

function Button::onMouseEnter(%this) { logCall("enter"); }
function Button::onMouseLeave(%this) { logCall("leave"); }
function Button::onMouseDragged(%this) { logCall("drag"); }
function Button::onMouseDown(%this) { logCall("down"); }
function Button::onDoubleClick(%this) { logCall("double"); }
function Button::onClick(%this) { logCall("click"); }

function buttonTest()
{
   new plxSceneGraph(LibraryScene);
   new plxShapeVector(Crate) { scenegraph = LibraryScene; Size = "4 2"; };
   new ScriptObject(NotShown);
   new GuiControlProfile(FaceProfile) { opaque = true; fillColor = "64 64 64"; fillColorHL = "96 96 96"; };
   new GuiControl(Screen) {
      extent = "800 600";
      new guiPLXObjectCtrl(Button) { profile = FaceProfile; position = "300 300"; extent = "100 100";
         sceneObject = "Crate"; renderMargin = 4; };
      new guiPLXObjectCtrl(Other) { profile = FaceProfile; position = "500 300"; extent = "100 100"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $log = "";

   checkEq("a radio button", Button.buttonType, "RadioButton");
   checkEq("the object given as a field", Button.getSceneObject(), Crate.getId());
   checkEq("none given", Other.getSceneObject(), "");
   Other.setSceneObject(Crate.getId());
   checkEq("set by id", Other.getSceneObject(), Crate.getId());
   Other.setSceneObject("NotShown");
   checkEq("a non-scene object is not shown", Other.getSceneObject(), "");
   checkEq("its name stays until the next frame", Other.sceneObject, "NotShown");
   Other.setCaption("Crate");
   guiAfterFrame("afterFirstFrame();");
}

function afterFirstFrame()
{
   checkEq("the frame cleared the name", Other.sceneObject, "");
   checkEq("the shown object's name stays", Button.sceneObject, "Crate");
   playJournal("gui/journals/datablockControls.jrn");
}

function entered()
{
   checkEq("enter reported twice", takeLog(), "enter;enter");
}

function clickedOnce()
{
   checkEq("press, drag and a click", takeLog(), "down;drag;click");
   check("the radio button is on", Button.getValue());
}

function doubleClicked()
{
   checkEq("the second release reports the double click first", takeLog(), "down;click;down;double;click");
}

function left()
{
   checkEq("leave reported twice", takeLog(), "leave;leave");
   Crate.delete();
   checkEq("a deleted object is no longer shown", Button.getSceneObject(), "");
   guiAfterFrame("afterDelete();");
}

function afterDelete()
{
   checkEq("and its name goes at the next frame", Button.sceneObject, "");
   checkDone();
}

if (guiOpenCanvas("Datablock and scene-object controls")) {
   dropDownChecks();
   buttonTest();
} else
   checkDone();
