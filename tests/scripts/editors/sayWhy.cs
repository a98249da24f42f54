// What goes wrong while levels and menus are made says so, and where: a tile
// layer given a LayerFile once its scene's tile map is gone, a scene file cut
// short inside its tile map, a profile without a font face, and an inspector
// whose object is deleted (its sheet empties rather than keep rows that
// write nowhere).

exec("gui/support/guiCheck.cs");

function sayWhyTest()
{
   // A scene's own tile map goes with clearScene; a layer file then has no
   // map to load into.
   new plxSceneGraph(WhyScene);
   check("a scene starts with its own tile map", isObject(WhyScene.getGlobalTileMap()));
   WhyScene.clearScene();
   checkEq("clearScene deletes it", WhyScene.getGlobalTileMap(), 0);
   %out = captureOutput("$Why::layer = new plxTileLayer() { scenegraph = WhyScene; LayerFile = \"plx/records/wholeLayer.lyr\"; };");
   check("a layer file with no tile map to load into says so", strstr(%out,
      "plxTileLayer - LayerFile 'plx/records/wholeLayer.lyr' loads no tiles: there is no tile map to hold the layer " @
      "(its scene's getGlobalTileMap() answers 0, as it does once clearScene or loadScene has deleted the scene's " @
      "own tile map). The name is kept.\n") >= 0);
   checkEq("and loads no tiles", $Why::layer.getTileCount(), "0 0");
   checkEq("the name is kept", $Why::layer.LayerFile, "plx/records/wholeLayer.lyr");
   %out = captureOutput("$Why::layer.LayerFile = \"-\";");
   checkEq("\"-\" clears the name without a word", %out, "");

   // A scene file cut short inside its tile map's record.
   %out = captureOutput("$Why::loaded = WhyScene.loadScene(\"plx/records/cutInTileMap.scn\");");
   checkEq("a cut scene file does not load", $Why::loaded, 0);
   check("the object whose record was cut is named", strstr(%out,
      "plxSceneGraph::loadScene() - Could not read object-class 'plxTileMap' for Scene-Load.\n" @
      "plxSceneGraph::loadScene() - The file ends early: its 655 bytes stop inside the record of this " @
      "'plxTileMap', so it was cut short.\n") >= 0);

   // A profile without a face: the error names the profile and the field.
   new GuiControlProfile(NoFaceProfile) { fontType = ""; fontSize = 0; };
   new GuiControl(WhyScreen) { profile = GuiDefaultProfile; extent = "800 600"; };
   Canvas.setContent(WhyScreen);
   %out = captureOutput("WhyScreen.add(new GuiTextCtrl() { profile = NoFaceProfile; text = \"x\"; });");
   check("the missing face is named with its profile", strstr(%out,
      "Failed to load/create profile font (/0)\n" @
      "Profile NoFaceProfile has no font: its fontType field is empty (set it to a face, as fontType = \"Arial\";) " @
      "and its fontSize field is 0 (set it above 0, as fontSize = 14;).\n") >= 0);

   // An inspector whose object goes empties.
   new GuiInspector(WhySheet) { extent = "300 10"; };
   WhyScreen.add(WhySheet);
   %thing = new ScriptObject(WhyThing) { colour = "red"; };
   WhySheet.inspect(%thing);
   check("the inspector shows the object", WhySheet.getCount() > 0);
   %thing.delete();
   checkEq("once it is deleted the sheet empties", WhySheet.getCount(), 0);
   checkEq("and inspects nothing", WhySheet.getInspectObject(), "");
   checkDone();
}

if (guiOpenCanvas("Say why"))
   sayWhyTest();
else
   checkDone();
